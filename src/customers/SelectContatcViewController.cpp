/*
 * Picks contacts and imports the ticked ones into the group m_groupID. Both the list table and the
 * search results table use these data source methods, and rowsOf chooses the list for whichever
 * table asks. Ticks live on the isSelect flag of the records themselves. A tick made in the
 * results is copied by member_id to the list record, because the import reads only m_dataSource.
 * The import sends "groupmemberadd" with CustomerRules::importIds and pops the screen on success.
 */
#include "customers/SelectContatcViewController.h"

#include "core/Envelope.h"
#include "customers/ContatcsTableViewCell.h"
#include "customers/CustomerRules.h"
#include "customers/MemberQuery.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

SelectContatcViewController::SelectContatcViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("全部"));
}

void SelectContatcViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Qt::white);
    // Typing starts a search; the second callback empties the results.
    m_picker.load(this, this, this, [this](const QString& text) { searchTextDidChange(text); },
                  [this] { m_resultData.clear(); });
    m_picker.allowTicks();
    m_picker.registerCell<ContatcsTableViewCell>(ContatcsTableViewCell::reuseId());
    // Ticks made in the results show in the list.
    connect(m_picker.display, &SearchDisplayController::didEndSearch, this, [this] { m_picker.table->reloadData(); });

    m_importItem = new BarButtonItem(QStringLiteral("导入"), this);
    connect(m_importItem, &BarButtonItem::triggered, this, &SelectContatcViewController::rightBtnClicked);
    setRightBarButtonItem(m_importItem);

    m_picker.bar->setPlaceholder(QStringLiteral("输入姓名或电话"));
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_picker.table->setTableFooterView(footer);

    // Pulling the table down reloads the list from the server.
    m_refresh = new PullToRefresh(m_picker.table, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &SelectContatcViewController::HandleData);
    m_picker.layout();
    HandleData();
}

void SelectContatcViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    m_picker.layout();
}

void SelectContatcViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The HUD is dismissed so that it does not stay over the next screen.
    m_hud.dismiss();
}

void SelectContatcViewController::HandleData() {
    // Each load takes a new serial, and a reply whose serial is no longer current is dropped. For
    // example, after two quick refreshes the first reply (serial 1) arrives when m_loadSerial is 2
    // and is ignored. Only the latest reply clears m_isLoadingMore and ends the refresh.
    const quint64 serial = ++m_loadSerial;
    // The list is emptied while loading. Ticks go with it, because the reply brings new records.
    m_dataSource.clear();
    m_picker.table->reloadData();
    m_isLoadingMore = true;
    m_hud.showWorking(QStringLiteral("加载数据"));
    // The reply may arrive after the controller is destroyed; the QPointer is then null and the
    // callback returns.
    QPointer<SelectContatcViewController> self(this);
    MemberQuery::send(CustomerRules::listAction(m_contype), {}, [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_loadSerial)
            return;
        self->m_hud.dismiss();
        if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
            // The list is replaced only on success; after a failure it stays empty.
            self->m_dataSource = Contacts::setData(reply);
            self->m_picker.table->reloadData();
        }
        self->m_isLoadingMore = false;
        self->m_refresh->endRefreshing();
    });
}

void SelectContatcViewController::rightBtnClicked() {
    // While an import is in flight, further taps do nothing.
    if (m_importing)
        return;
    const QString ids = CustomerRules::importIds(m_dataSource);
    // If nothing is ticked, an error shows and no request is sent.
    if (ids.isEmpty()) {
        m_hud.showError(QStringLiteral("请选择联系人"));
        return;
    }
    m_importing = true;
    m_hud.showWorking(QStringLiteral("正在导入..."));
    QPointer<SelectContatcViewController> self(this);
    MemberQuery::send(QStringLiteral("groupmemberadd"),
                      {{QStringLiteral("group_id"), m_groupID}, {QStringLiteral("member_id"), ids}},
                      [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // The flag is cleared before the error check, so a failed import can be tried again.
        self->m_importing = false;
        self->m_hud.dismiss();
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        self->m_hud.showSuccess(QStringLiteral("成功导入"));
        if (self->navigationController())
            self->navigationController()->popViewController(true);
    });
}

void SelectContatcViewController::searchTextDidChange(const QString& text) {
    // startSearch gives a serial, and isLatest drops replies overtaken by later typing.
    const quint64 serial = m_picker.startSearch();
    m_picker.searchHud().showWorking(Hud::loadingText());
    QPointer<SelectContatcViewController> self(this);
    MemberQuery::send(CustomerRules::listAction(m_contype), {{CustomerRules::searchKey(text), text}},
                      [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || !self->m_picker.isLatest(serial))
            return;
        const ScreenHud& hud = self->m_picker.searchHud();
        hud.dismiss();
        if (hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
            // A customer ticked in the list comes ticked in the results.
            QList<ContactsPtr> found = Contacts::setData(reply);
            // Every result is compared with every list record, matched by member_id.
            for (const ContactsPtr& r : found)
                for (const ContactsPtr& d : std::as_const(self->m_dataSource))
                    if (d->member_id == r->member_id && d->isSelect)
                        r->isSelect = true;
            self->m_resultData = found;
            self->m_picker.table->reloadData();
        }
        // The results table reloads even after a failure, showing whatever m_resultData still
        // holds.
        self->m_picker.results()->reloadData();
    });
}

int SelectContatcViewController::numberOfRows(TableView* table, int) {
    return int(rowsOf(table).size());
}

TableViewCell* SelectContatcViewController::cellForRow(TableView* table, const IndexPath& ip) {
    auto* cell = qobject_cast<ContatcsTableViewCell*>(table->dequeueReusableCell(ContatcsTableViewCell::reuseId()));
    const QList<ContactsPtr>& rows = rowsOf(table);
    // If the dequeued cell is not a ContatcsTableViewCell, or the row lies past the data, the cell
    // is returned unfilled.
    if (!cell || ip.row >= rows.size())
        return cell;
    cell->setDatasource(*rows[ip.row], m_contype);
    cell->spetrView->hide();
    cell->setSelectionHighlight(false);
    // The tick comes from the record, because a reused cell may still carry the previous row's
    // tick.
    table->setRowTicked(ip, rows[ip.row]->isSelect);
    return cell;
}

void SelectContatcViewController::setTicked(TableView* table, const IndexPath& ip, bool ticked) {
    const QList<ContactsPtr>& rows = rowsOf(table);
    if (ip.row < 0 || ip.row >= rows.size())
        return;
    const ContactsPtr record = rows[ip.row];
    record->isSelect = ticked;
    // Comparing addresses shows which list the rows came from. Ticks made in the list reach the
    // results only when the next search rebuilds them.
    if (&rows == &m_resultData) {
        // The import reads the list: the same customer there takes the tick.
        for (const ContactsPtr& d : std::as_const(m_dataSource))
            if (d->member_id == record->member_id)
                d->isSelect = ticked;
    }
}

void SelectContatcViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    // Selecting a row ticks its record, and deselecting it (below) unticks it.
    setTicked(table, ip, true);
}

void SelectContatcViewController::didDeselectRow(TableView* table, const IndexPath& ip) {
    setTicked(table, ip, false);
}
