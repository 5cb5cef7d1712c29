#include "finance/SpacCountViewCell.h"

#include "platform/foundation/NSText.h"

namespace {
QFont pixelFont(int px) {
    QFont f;
    f.setPixelSize(px);
    return f;
}
} // namespace

SpacCountViewCell::SpacCountViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), accout_year(new QLabel(this)), accout_type(new QLabel(this)),
      accout_time(new QLabel(this)), accout_money(new QLabel(this)) {
    setSelectionHighlight(false);
    accout_type->setFont(pixelFont(15));
    accout_type->setStyleSheet(QStringLiteral("color: rgb(51,51,51);"));
    accout_year->setFont(pixelFont(12));
    accout_year->setStyleSheet(QStringLiteral("color: rgb(150,150,150);"));
    accout_time->setFont(pixelFont(12));
    accout_time->setStyleSheet(QStringLiteral("color: rgb(150,150,150);"));
    accout_money->setFont(pixelFont(17));
    accout_money->setStyleSheet(QStringLiteral("color: rgb(255,41,104);"));
    accout_money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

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
    accout_type->setGeometry(15, 8, w - 175, 22);
    accout_year->setGeometry(15, 31, 160, 16);
    accout_time->setGeometry(175, 31, 80, 16);
    accout_money->setGeometry(w - 160, 0, 145, height());
}
