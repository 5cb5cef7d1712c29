/*
 * Shows one shipment's tracking entries in a plain table. On load, the controller posts the
 * company id and waybill to the express endpoint, turns the reply's data into entry arrays and
 * reloads the table. Each cell shows an entry's last value as its description and its first as its
 * time. When either id is empty no request is sent, and the message waits for viewDidAppear so
 * that it shows on a visible screen. The callback holds a QPointer, so a reply that arrives after
 * the screen is gone is dropped.
 */
#include "orders/KuaiDiTableViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>
#include <utility>

KuaiDiTableViewCell::KuaiDiTableViewCell(const QString& id) : TableViewCell(id) {
    name = new Label(this);
    name->setWordWrap(true);
    ViewColors::setTextColor(name, QColor(51, 51, 51));
    time = new Label(this);
    ViewColors::setTextColor(time, QColor(153, 153, 153));
    QFont f = time->font();
    f.setPixelSize(12);
    time->setFont(f);
    m_dot = new ColorView(QColor(255, 41, 104), this);
}

// entries only keeps non-empty arrays, so first() and last() are always valid here; a one-element
// entry shows the same text on both labels.
void KuaiDiTableViewCell::setDataSource(const QJsonArray& entry) {
    name->setText(ns::labelText(entry.last()));
    time->setText(ns::labelText(entry.first()));
}

void KuaiDiTableViewCell::layoutDefaultViews() {
    m_dot->setGeometry(16, 14, 8, 8);
    name->setGeometry(36, 6, width() - 51, 40);
    time->setGeometry(36, 46, width() - 51, 18);
}

KuaiDiTableViewController::KuaiDiTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

// Non-arrays and empty arrays are dropped, so a cell never reads an empty entry; for example
// [["10:00","到达"], [], "x"] yields one entry.
QList<QJsonArray> KuaiDiTableViewController::entries(const QJsonValue& data) {
    QList<QJsonArray> out;
    for (const QJsonValue& v : data.toArray()) {
        if (v.isArray() && !v.toArray().isEmpty())
            out.append(v.toArray());
    }
    return out;
}

void KuaiDiTableViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // std::exchange reads the flag and clears it, so the message shows on the first appearance
    // only and not each time the screen comes back on top.
    if (std::exchange(m_nothingToTrack, false))
        m_hud.showError(QStringLiteral("暂无物流信息"));
}

void KuaiDiTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("快递跟踪"));
    tableView()->registerClass<KuaiDiTableViewCell>(QStringLiteral("kuaidi"));
    tableView()->setAllowsSelection(true);
    if (StringOps::isEmpty(m_companyId) || StringOps::isEmpty(m_waybill)) {
        // Nothing to ask about: an order not shipped yet, or shipped without these. Said once
        // the screen is on top, where its messages show.
        m_nothingToTrack = true;
        return;
    }
    QPointer<KuaiDiTableViewController> self(this);
    NetApi::defaultNetApi().postExpress(
        {{QStringLiteral("logistics_company_id"), m_companyId}, {QStringLiteral("logistics_order"), m_waybill}},
        [self](bool ok, const QJsonObject& reply) {
            // If the screen is gone, or the hud does not accept the reply, the table keeps the
            // rows it already has.
            if (!self || !self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            self->m_dataSource = entries(Envelope::data(reply));
            self->tableView()->reloadData();
        });
}

TableViewCell* KuaiDiTableViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    // The cast relies on "kuaidi" being registered to KuaiDiTableViewCell in viewDidLoad.
    auto* cell = static_cast<KuaiDiTableViewCell*>(tv->dequeueReusableCell(QStringLiteral("kuaidi")));
    cell->setDataSource(m_dataSource.at(ip.row));
    return cell;
}

void KuaiDiTableViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    // Selection is allowed, but each tapped row is deselected at once, so a tap leaves no
    // highlight.
    tv->deselectRow(ip);
}
