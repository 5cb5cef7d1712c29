/*
 * Base of the two detail screens. Section 0 holds one header card from the subclass, and section 1
 * holds one brand row per pinpaiModle. Subclasses supply the header cell and the heights, and call
 * brandsReceived from their request callback. Rows are created with the "cell1" class registered
 * in viewDidLoad.
 */
#include "customers/RelationDetailScreen.h"

#include "core/Envelope.h"
#include "customers/PinpaiTableViewCell.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Style.h"

RelationDetailScreen::RelationDetailScreen(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {}

void RelationDetailScreen::viewDidLoad() {
    tableView()->registerClass<PinpaiTableViewCell>(QStringLiteral("cell1"));
    tableView()->setBackgroundColor(Style::groupedBackground());
    tableView()->setContentInsetTop(-20); // 15 points of the first band stay
}

int RelationDetailScreen::numberOfRows(TableView*, int section) {
    return section == 0 ? 1 : int(m_pinpaiArr.size());
}

TableViewCell* RelationDetailScreen::cellForRow(TableView* tableView, const IndexPath& ip) {
    if (ip.section == 0)
        return headerCell(tableView);
    auto* cell = static_cast<PinpaiTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("cell1")));
    const pinpaiModle& brand = m_pinpaiArr.at(ip.row);
    cell->setBrand(brand);
    // The referrer is written again through the virtual referrerText, so a subclass can replace
    // the text setBrand put there. The base version gives the same text.
    cell->referrer->setText(referrerText(brand));
    return cell;
}

QString RelationDetailScreen::referrerText(const pinpaiModle& brand) const {
    return ns::labelText(brand.tuijian);
}

double RelationDetailScreen::heightForRow(TableView*, const IndexPath& ip) {
    return ip.section == 0 ? headerHeight() : brandHeight();
}

double RelationDetailScreen::heightForHeader(TableView* tableView, int section) {
    if (!titleForHeader(tableView, section).isEmpty())
        return 30;
    return section == 0 ? TableView::kPhoneGroupedTopBand : -1;
}

void RelationDetailScreen::brandsReceived(bool ok, const QJsonObject& reply, const QJsonValue& referrer) {
    // On failure the HUD shows the error, and both the brand list and the table stay unchanged.
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
        return;
    m_hud.dismiss();
    // Rows are appended to the list already held, not swapped for it.
    m_pinpaiArr.append(pinpaiModle::rows(reply, referrer));
    tableView()->reloadData();
}
