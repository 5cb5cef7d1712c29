#include "customers/SelectContatcViewController.h"

#include "core/Envelope.h"
#include "customers/ContatcsTableViewCell.h"
#include "customers/CustomerRules.h"
#include "customers/MemberQuery.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

namespace {
const QString kNetworkError = QStringLiteral("网络错误");
constexpr int kSearchBar = 44;
} // namespace

SelectContatcViewController::SelectContatcViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("全部"));
}

SelectContatcViewController::~SelectContatcViewController() {
    if (m_searchDisplay) {
        m_searchDisplay->setSearchResultsDataSource(nullptr);
        m_searchDisplay->setSearchResultsDelegate(nullptr);
    }
    if (m_tableView)
        m_tableView->setDataSource(nullptr), m_tableView->setDelegate(nullptr);
}

void SelectContatcViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Qt::white);
    m_tableView = new TableView(this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setEditing(true);
    m_tableView->setAllowsMultipleSelectionDuringEditing(true);
    m_tableView->registerClass<ContatcsTableViewCell>(ContatcsTableViewCell::reuseId());

    m_importItem = new BarButtonItem(QStringLiteral("导入"), this);
    connect(m_importItem, &BarButtonItem::triggered, this, &SelectContatcViewController::rightBtnClicked);
    setRightBarButtonItem(m_importItem);

    m_header = new QWidget;
    m_header->resize(width(), kSearchBar);
    m_searchBar = new SearchBar(m_header);
    m_searchBar->setPlaceholder(QStringLiteral("输入姓名或电话"));
    m_tableView->setTableHeaderView(m_header);
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_tableView->setTableFooterView(footer);

    m_refresh = new PullToRefresh(m_tableView, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &SelectContatcViewController::HandleData);

    m_searchDisplay = new SearchDisplayController(m_searchBar, this);
    TableView* results = m_searchDisplay->searchResultsTableView();
    results->registerClass<ContatcsTableViewCell>(ContatcsTableViewCell::reuseId());
    results->setEditing(true);
    results->setAllowsMultipleSelectionDuringEditing(true);
    m_searchDisplay->setSearchResultsDataSource(this);
    m_searchDisplay->setSearchResultsDelegate(this);
    connect(m_searchBar, &SearchBar::textDidChange, this, &SelectContatcViewController::searchTextDidChange);
    connect(m_searchDisplay, &SearchDisplayController::didEndSearch, this, [this] {
        ++m_searchSerial;
        m_resultData.clear();
        m_searchDisplay->searchResultsTableView()->reloadData();
        m_tableView->reloadData(); // ticks made in the results show in the list
    });
    m_tableView->setGeometry(rect());
    m_searchBar->setGeometry(0, 0, width(), kSearchBar);
    HandleData();
}

void SelectContatcViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (!m_tableView)
        return;
    m_tableView->setGeometry(rect());
    m_header->resize(width(), kSearchBar);
    m_searchBar->setGeometry(0, 0, width(), kSearchBar);
}

void SelectContatcViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    Hud::dismiss(m_hud);
}

void SelectContatcViewController::HandleData() {
    const quint64 serial = ++m_loadSerial;
    m_dataSource.clear();
    m_tableView->reloadData();
    m_isLoadingMore = true;
    m_hud = Hud::showWorking(QStringLiteral("加载数据"));
    QPointer<SelectContatcViewController> self(this);
    MemberQuery::send(CustomerRules::listAction(m_contype), {}, [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_loadSerial)
            return;
        Hud::dismiss(self->m_hud);
        if (Envelope::acceptOrShowError(self, ok, reply, kNetworkError, Envelope::Error)) {
            self->m_dataSource = Contacts::setData(reply);
            self->m_tableView->reloadData();
        }
        self->m_isLoadingMore = false;
        self->m_refresh->endRefreshing();
    });
}

void SelectContatcViewController::rightBtnClicked() {
    if (m_importing)
        return;
    const QString ids = CustomerRules::importIds(m_dataSource);
    if (ids.isEmpty()) {
        Hud::showError(QStringLiteral("请选择联系人"));
        return;
    }
    m_importing = true;
    m_hud = Hud::showWorking(QStringLiteral("正在导入..."));
    QPointer<SelectContatcViewController> self(this);
    MemberQuery::send(QStringLiteral("groupmemberadd"),
                      {{QStringLiteral("group_id"), m_groupID}, {QStringLiteral("member_id"), ids}},
                      [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        self->m_importing = false;
        Hud::dismiss(self->m_hud);
        if (!Envelope::acceptOrShowError(self, ok, reply, kNetworkError, Envelope::Error))
            return;
        Hud::showSuccess(QStringLiteral("成功导入"));
        if (self->navigationController())
            self->navigationController()->popViewController(true);
    });
}

void SelectContatcViewController::searchTextDidChange(const QString& text) {
    const quint64 serial = ++m_searchSerial;
    m_searchHud = Hud::showWorking(QStringLiteral("加载中..."));
    QPointer<SelectContatcViewController> self(this);
    MemberQuery::send(CustomerRules::listAction(m_contype), {{CustomerRules::searchKey(text), text}},
                      [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_searchSerial)
            return;
        Hud::dismiss(self->m_searchHud);
        if (Envelope::acceptOrShowError(self, ok, reply, kNetworkError, Envelope::Error)) {
            // A customer ticked in the list comes ticked in the results.
            QList<ContactsPtr> found = Contacts::setData(reply);
            for (const ContactsPtr& r : found)
                for (const ContactsPtr& d : std::as_const(self->m_dataSource))
                    if (d->member_id == r->member_id && d->isSelect)
                        r->isSelect = true;
            self->m_resultData = found;
            self->m_tableView->reloadData();
        }
        self->m_searchDisplay->searchResultsTableView()->reloadData();
    });
}

const QList<ContactsPtr>& SelectContatcViewController::rowsOf(TableView* table) const {
    return m_searchDisplay && table == m_searchDisplay->searchResultsTableView() ? m_resultData : m_dataSource;
}

int SelectContatcViewController::numberOfRows(TableView* table, int) {
    return int(rowsOf(table).size());
}

TableViewCell* SelectContatcViewController::cellForRow(TableView* table, const IndexPath& ip) {
    auto* cell = qobject_cast<ContatcsTableViewCell*>(table->dequeueReusableCell(ContatcsTableViewCell::reuseId()));
    const QList<ContactsPtr>& rows = rowsOf(table);
    if (!cell || ip.row >= rows.size())
        return cell;
    cell->setDatasource(*rows[ip.row], m_contype);
    cell->spetrView->hide();
    cell->setSelectionHighlight(false);
    table->setRowTicked(ip, rows[ip.row]->isSelect);
    return cell;
}

void SelectContatcViewController::setTicked(TableView* table, const IndexPath& ip, bool ticked) {
    const QList<ContactsPtr>& rows = rowsOf(table);
    if (ip.row < 0 || ip.row >= rows.size())
        return;
    const ContactsPtr record = rows[ip.row];
    record->isSelect = ticked;
    if (&rows == &m_resultData) {
        // The import reads the list: the same customer there takes the tick.
        for (const ContactsPtr& d : std::as_const(m_dataSource))
            if (d->member_id == record->member_id)
                d->isSelect = ticked;
    }
}

void SelectContatcViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    setTicked(table, ip, true);
}

void SelectContatcViewController::didDeselectRow(TableView* table, const IndexPath& ip) {
    setTicked(table, ip, false);
}
