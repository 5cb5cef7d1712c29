/*
 * Fills the inherited customer bubble with fixed sample text at construction and hides the money
 * tag and the amount.
 */
#include "account/MsgWeiShangTableViewCell.h"

MsgWeiShangTableViewCell::MsgWeiShangTableViewCell(const QString& reuseIdentifier)
    : MsgKeHuTableViewCell(reuseIdentifier) {
    timeLab->setText(QStringLiteral(" 3月2日14:34 "));
    titleLab->setText(QStringLiteral("新品上架"));
    orderLab->setText(QStringLiteral("供货商发布了新品,快去看看吧"));
    moneyTag->hide();
    money->hide();
}
