/*
 * Fills and lays out one account-record row. The constructor creates four labels and styles them
 * through MoneyRowLabels. textsFor turns a SpacCount into the four strings, setDatawith writes
 * them into the labels, and layoutDefaultViews places them against the cell's current width and
 * height.
 */
#include "finance/SpacCountViewCell.h"

#include "finance/MoneyRowLabels.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Label.h"

SpacCountViewCell::SpacCountViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), accout_year(new Label(this)), accout_type(new Label(this)),
      accout_time(new Label(this)), accout_money(new Label(this)) {
    using namespace MoneyRowLabels;
    setSelectionHighlight(false);
    styleLabel(accout_type, 15, QColor(51, 51, 51));
    styleLabel(accout_year, 12, kDateGrey);
    styleLabel(accout_time, 12, kDateGrey);
    styleLabel(accout_money, 17, kAmountPink, kRight);
}

// The time text is always empty, so accout_time shows nothing. The amount is ￥ followed by the
// text of account, whatever it holds.
SpacCountViewCell::Texts SpacCountViewCell::textsFor(const SpacCount& r) {
    const QString date = ns::text(r.operation_date);
    // A date without its time (13 characters or fewer) reads "0".
    return {date.size() > 13 ? date : QStringLiteral("0"), ns::text(r.account_type), QString(),
            QStringLiteral("￥%1").arg(ns::text(r.account))};
}

void SpacCountViewCell::setDatawith(const SpacCount& record) {
    const Texts t = textsFor(record);
    accout_year->setText(t.year);
    accout_type->setText(t.type);
    accout_time->setText(t.time);
    accout_money->setText(t.money);
}

void SpacCountViewCell::layoutDefaultViews() {
    const int w = width();
    // The type label is w - 175 wide so it stops short of the amount column, which starts at w -
    // 160.
    accout_type->setGeometry(15, 8, w - 175, 22);
    accout_year->setGeometry(15, 31, 160, 16);
    accout_time->setGeometry(175, 31, 80, 16);
    // The amount spans the whole row height in the right 160 pixels, less a 15-pixel margin.
    accout_money->setGeometry(w - 160, 0, 145, height());
}
