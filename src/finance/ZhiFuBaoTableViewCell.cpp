/*
 * Draws one Alipay payout account as a card. The constructor creates the holder and account labels
 * plus a fixed "支付宝" title label. setDataSource fills the first two from a BankInfo,
 * layoutDefaultViews stacks title, account and holder, and paintEvent draws the card in blue after
 * the base painting.
 */
#include "finance/ZhiFuBaoTableViewCell.h"

#include "finance/AccountCard.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Label.h"

ZhiFuBaoTableViewCell::ZhiFuBaoTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), name(AccountCard::label(this, 15)), nun(AccountCard::label(this, 20, true)) {
    setSelectionHighlight(false);
    setSeparatorVisible(false);
    auto* kind = AccountCard::label(this, 17, true);
    // The title label has no member; its object name is how layoutDefaultViews finds it again.
    kind->setObjectName(QStringLiteral("kind"));
    kind->setText(QStringLiteral("支付宝"));
}

void ZhiFuBaoTableViewCell::setDataSource(const BankInfo& bank) {
    name->setText(ns::labelText(bank.card_name));
    nun->setText(ns::labelText(bank.card_no));
}

void ZhiFuBaoTableViewCell::layoutDefaultViews() {
    const int w = width();
    if (auto* kind = findChild<Label*>(QStringLiteral("kind")))
        kind->setGeometry(30, 22, w - 60, 24);
    // The account number sits between the title (y 22) and the holder (y 90), with 30-pixel side
    // margins.
    nun->setGeometry(30, 56, w - 60, 28);
    name->setGeometry(30, 90, w - 60, 20);
}

void ZhiFuBaoTableViewCell::paintEvent(QPaintEvent* event) {
    TableViewCell::paintEvent(event);
    AccountCard::paint(this, QColor(0, 160, 233));
}
