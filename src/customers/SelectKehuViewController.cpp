#include "customers/SelectKehuViewController.h"

#include "core/ContactApi.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "customers/RelationCells.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/ViewColors.h"

namespace {
const QString kNetworkError = QStringLiteral("网络错误");
constexpr int kSearchBar = 44;
const QColor kGrouped(239, 239, 244);
} // namespace

SelectKehuViewController::SelectKehuViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("选择客户"));
}

SelectKehuViewController::~SelectKehuViewController() {
    if (m_searchDisplay) {
        m_searchDisplay->setSearchResultsDataSource(nullptr);
        m_searchDisplay->setSearchResultsDelegate(nullptr);
    }
    if (m_tableView)
        m_tableView->setDataSource(nullptr), m_tableView->setDelegate(nullptr);
}

void SelectKehuViewController::setDelegate(SelectKeHuTabelDelegate* delegate, QObject* lifetime) {
    m_delegate = delegate;
    m_delegateLife = lifetime;
    m_delegateWatched = lifetime != nullptr;
}

SelectKeHuTabelDelegate* SelectKehuViewController::delegate() const {
    return m_delegateWatched && !m_delegateLife ? nullptr : m_delegate;
}

void SelectKehuViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Qt::white);
    m_tableView = new TableView(this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->registerClass<KeHuTableViewCell>(KeHuTableViewCell::reuseId());

    m_header = new QWidget;
    m_header->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(m_header, kGrouped);
    m_header->resize(width(), kSearchBar);
    m_searchBar = new SearchBar(m_header);
    m_tableView->setTableHeaderView(m_header);
    m_refresh = new PullToRefresh(m_tableView, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &SelectKehuViewController::reload);
    connect(m_tableView, &TableView::scrolledToEndAfterDrag, this, &SelectKehuViewController::loadMore);

    m_searchDisplay = new SearchDisplayController(m_searchBar, this);
    m_searchDisplay->searchResultsTableView()->registerClass<KeHuTableViewCell>(KeHuTableViewCell::reuseId());
    m_searchDisplay->setSearchResultsDataSource(this);
    m_searchDisplay->setSearchResultsDelegate(this);
    connect(m_searchBar, &SearchBar::textDidChange, this, &SelectKehuViewController::searchTextDidChange);
    connect(m_searchBar, &SearchBar::searchButtonClicked, this, [this] { m_searchDisplay->setActive(false); });
    connect(m_searchDisplay, &SearchDisplayController::didEndSearch, this, [this] {
        ++m_searchSerial;
        m_searchContactsResult.clear();
        m_searchDisplay->searchResultsTableView()->reloadData();
    });
    m_tableView->setGeometry(rect());
    m_searchBar->setGeometry(0, 0, width(), kSearchBar);
    reload();
}

void SelectKehuViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (!m_tableView)
        return;
    m_tableView->setGeometry(rect());
    m_header->resize(width(), kSearchBar);
    m_searchBar->setGeometry(0, 0, width(), kSearchBar);
}

void SelectKehuViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    Hud::dismiss(m_hud);
}

void SelectKehuViewController::reload() {
    m_dataSouce.clear();
    m_tableView->reloadData();
    requestPage(m_pager.reset());
}

void SelectKehuViewController::loadMore() {
    if (const auto ticket = m_pager.requestPage())
        requestPage(*ticket);
}

void SelectKehuViewController::requestPage(const Pager::Ticket& ticket) {
    m_hud = Hud::showWorking(QStringLiteral("加载数据"));
    QPointer<SelectKehuViewController> self(this);
    NetApi::defaultNetApi().postMykehu(
        {{QStringLiteral("status"), QStringLiteral("0")},
         {QStringLiteral("per_page"), QString::number(kPageSize)},
         {QStringLiteral("page_num"), QString::number(ticket.page)}},
        [self, ticket](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_pager.isCurrent(ticket))
                return;
            Hud::dismiss(self->m_hud);
            self->m_refresh->endRefreshing();
            if (!Envelope::acceptOrShowError(self, ok, reply, kNetworkError, Envelope::Code)) {
                self->m_pager.fail(ticket);
                return;
            }
            const QJsonValue data = Envelope::data(reply);
            if (ticket.page == self->m_pager.firstPage())
                self->m_dataSouce.clear();
            self->m_dataSouce.append(ContactApi::getKeHuData(data));
            const qint64 total = ns::integerValue(data.toObject().value(QStringLiteral("total")));
            self->m_pager.accept(ticket, total > self->m_dataSouce.size());
            self->m_tableView->reloadData();
        });
}

void SelectKehuViewController::searchTextDidChange(const QString& text) {
    const quint64 serial = ++m_searchSerial;
    QPointer<SelectKehuViewController> self(this);
    NetApi::defaultNetApi().postMykehu(
        {{QStringLiteral("status"), QStringLiteral("0")},
         {QStringLiteral("per_page"), QString::number(kSearchSize)},
         {QStringLiteral("page_num"), QStringLiteral("1")},
         {QStringLiteral("consignee"), text}},
        [self, serial](bool ok, const QJsonObject& reply) {
            if (!self || serial != self->m_searchSerial)
                return; // only the latest text counts
            self->m_refresh->endRefreshing();
            if (!Envelope::acceptOrShowError(self, ok, reply, kNetworkError, Envelope::Code))
                return;
            self->m_searchContactsResult = ContactApi::getKeHuData(Envelope::data(reply));
            self->m_searchDisplay->searchResultsTableView()->reloadData();
        });
}

const QList<KehuHolder>& SelectKehuViewController::rowsOf(TableView* table) const {
    return m_searchDisplay && table == m_searchDisplay->searchResultsTableView() ? m_searchContactsResult
                                                                                 : m_dataSouce;
}

int SelectKehuViewController::numberOfRows(TableView* table, int) {
    return int(rowsOf(table).size());
}

TableViewCell* SelectKehuViewController::cellForRow(TableView* table, const IndexPath& ip) {
    auto* cell = qobject_cast<KeHuTableViewCell*>(table->dequeueReusableCell(KeHuTableViewCell::reuseId()));
    const QList<KehuHolder>& rows = rowsOf(table);
    if (!cell || ip.row >= rows.size())
        return cell;
    cell->setDescribeLeading(70);
    cell->setDataWith(rows.at(ip.row));
    cell->mark->hide();
    cell->time->hide();
    return cell;
}

void SelectKehuViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    const QList<KehuHolder>& rows = rowsOf(table);
    if (ip.row < 0 || ip.row >= rows.size())
        return;
    m_kehu = rows.at(ip.row);
    if (SelectKeHuTabelDelegate* d = delegate())
        d->passKehu(m_kehu);
    if (navigationController())
        navigationController()->popViewController(true);
}
