/*
 * Runs the customer picker. viewDidLoad wires the shared PickerSearch tables, pull-to-refresh and
 * end-of-scroll loading, then reload asks for the first page. Each page goes out through
 * requestPage with a Pager ticket, and its reply is dropped unless that ticket is still current,
 * so a reload started mid-request discards the older answer. Search requests carry a serial from
 * the picker, and only the latest one fills m_searchContactsResult. Row callbacks read whichever
 * list belongs to the table, and a tap hands the customer to the delegate and closes the screen.
 */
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
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

SelectKehuViewController::SelectKehuViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("选择客户"));
}

void SelectKehuViewController::setDelegate(SelectKeHuTabelDelegate* delegate, QObject* lifetime) {
    m_delegate = delegate;
    m_delegateLife = lifetime;
    m_delegateWatched = lifetime != nullptr;
}

SelectKeHuTabelDelegate* SelectKehuViewController::delegate() const {
    // Example: set with a QObject screen that is later deleted gives watched true and a null life,
    // so this returns nullptr and passKehu is skipped; set without a lifetime, the raw pointer
    // always comes back.
    return m_delegateWatched && !m_delegateLife ? nullptr : m_delegate;
}

void SelectKehuViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Qt::white);
    m_picker.load(this, this, this, [this](const QString& text) { searchTextDidChange(text); },
                  [this] { m_searchContactsResult.clear(); });
    m_picker.registerCell<KeHuTableViewCell>(KeHuTableViewCell::reuseId());
    m_picker.header->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(m_picker.header, ::Style::groupedBackground());
    // Pressing the search button only deactivates the display; it sends no request itself.
    connect(m_picker.bar, &SearchBar::searchButtonClicked, this, [this] { m_picker.display->setActive(false); });
    m_refresh = new PullToRefresh(m_picker.table, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &SelectKehuViewController::reload);
    connect(m_picker.table, &TableView::scrolledToEndAfterDrag, this, &SelectKehuViewController::loadMore);
    m_picker.layout();
    reload();
}

void SelectKehuViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    m_picker.layout();
}

void SelectKehuViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    m_hud.dismiss();
}

void SelectKehuViewController::reload() {
    // The list is emptied and redrawn before the request, so old rows do not stay visible while
    // the first page loads; reset() hands back the first-page ticket.
    m_dataSouce.clear();
    m_picker.table->reloadData();
    requestPage(m_pager.reset());
}

void SelectKehuViewController::loadMore() {
    // Nothing is sent when the pager gives no ticket for another page.
    if (const auto ticket = m_pager.requestPage())
        requestPage(*ticket);
}

void SelectKehuViewController::requestPage(const Pager::Ticket& ticket) {
    m_hud.showWorking(QStringLiteral("加载数据"));
    // The reply may arrive after the screen is gone; the QPointer turns that into an early return.
    QPointer<SelectKehuViewController> self(this);
    NetApi::defaultNetApi().postMykehu(
        {{QStringLiteral("status"), QStringLiteral("0")},
         {QStringLiteral("per_page"), QString::number(kPageSize)},
         {QStringLiteral("page_num"), QString::number(ticket.page)}},
        [self, ticket](bool ok, const QJsonObject& reply) {
            // A ticket that is no longer current is ignored without touching the HUD or the
            // refresh control, which now belong to the newer request.
            if (!self || !self->m_pager.isCurrent(ticket))
                return;
            self->m_hud.dismiss();
            self->m_refresh->endRefreshing();
            // On a refused or failed reply the error shows and the pager is told this ticket
            // failed, and the list stays as it was.
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Code)) {
                self->m_pager.fail(ticket);
                return;
            }
            const QJsonValue data = Envelope::data(reply);
            // A first-page reply replaces the list; each later page appends to it.
            if (ticket.page == self->m_pager.firstPage())
                self->m_dataSouce.clear();
            self->m_dataSouce.append(ContactApi::getKeHuData(data));
            const qint64 total = ns::integerValue(data.toObject().value(QStringLiteral("total")));
            // More pages exist while the server's total exceeds the rows held. With a total of 45
            // and 20 rows a page, page 2 leaves 40 rows and 45 > 40, so loading stays open; page 3
            // brings 45 rows and closes it.
            self->m_pager.accept(ticket, total > self->m_dataSouce.size());
            self->m_picker.table->reloadData();
        });
}

void SelectKehuViewController::searchTextDidChange(const QString& text) {
    // A search asks only page 1 with kSearchSize (100) rows, so hits beyond that never arrive.
    const quint64 serial = m_picker.startSearch();
    QPointer<SelectKehuViewController> self(this);
    NetApi::defaultNetApi().postMykehu(
        {{QStringLiteral("status"), QStringLiteral("0")},
         {QStringLiteral("per_page"), QString::number(kSearchSize)},
         {QStringLiteral("page_num"), QStringLiteral("1")},
         {QStringLiteral("consignee"), text}},
        [self, serial](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_picker.isLatest(serial))
                return; // only the latest text counts
            self->m_refresh->endRefreshing();
            // Errors go through the picker's search HUD rather than m_hud, and a failed search
            // leaves the previous results in place.
            if (!self->m_picker.searchHud().acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Code))
                return;
            self->m_searchContactsResult = ContactApi::getKeHuData(Envelope::data(reply));
            self->m_picker.results()->reloadData();
        });
}

int SelectKehuViewController::numberOfRows(TableView* table, int) {
    return int(rowsOf(table).size());
}

TableViewCell* SelectKehuViewController::cellForRow(TableView* table, const IndexPath& ip) {
    auto* cell = qobject_cast<KeHuTableViewCell*>(table->dequeueReusableCell(KeHuTableViewCell::reuseId()));
    const QList<KehuHolder>& rows = rowsOf(table);
    // A missing cell or a row past the list's end returns the cell unfilled rather than reading
    // outside the list.
    if (!cell || ip.row >= rows.size())
        return cell;
    // These settings are applied on every dequeue, so a reused cell never keeps a mark or time
    // from elsewhere.
    cell->setDescribeLeading(70);
    cell->setDataWith(rows.at(ip.row));
    cell->mark->hide();
    cell->time->hide();
    return cell;
}

void SelectKehuViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    const QList<KehuHolder>& rows = rowsOf(table);
    // Guards against a tap on a row the list no longer has, for example after a reload cleared it.
    if (ip.row < 0 || ip.row >= rows.size())
        return;
    // The choice is kept in m_kehu even when no delegate remains to hear it.
    m_kehu = rows.at(ip.row);
    if (SelectKeHuTabelDelegate* d = delegate())
        d->passKehu(m_kehu);
    // The picker closes itself whether or not a delegate heard the choice.
    if (navigationController())
        navigationController()->popViewController(true);
}
