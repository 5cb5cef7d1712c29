/*
 * Shows one bank-card payout account as a red card: three labels are filled from a BankInfo,
 * placed in fixed rows, and the card is painted over the cell's own painting.
 */
#include "finance/BankTableViewCell.h"

#include "finance/AccountCard.h"
#include "platform/foundation/NSText.h"

BankTableViewCell::BankTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), name(AccountCard::label(this, 15)),
      bankNum(AccountCard::label(this, 20, true)), bankName(AccountCard::label(this, 17, true)) {
    setSelectionHighlight(false);
    setSeparatorVisible(false);
}

void BankTableViewCell::setDataSource(const BankInfo& bank) {
    name->setText(ns::labelText(bank.card_name));
    bankNum->setText(ns::labelText(bank.card_no)); // the back-end masks it
    bankName->setText(ns::labelText(bank.bank_name));
}

// Fixed rows from the top: bank at 22, number at 56, holder at 90, each inset 30 px on both sides
// (width minus 60).
void BankTableViewCell::layoutDefaultViews() {
    const int w = width();
    bankName->setGeometry(30, 22, w - 60, 24);
    bankNum->setGeometry(30, 56, w - 60, 28);
    name->setGeometry(30, 90, w - 60, 20);
}

// The base cell paints first, so the card is drawn after it.
void BankTableViewCell::paintEvent(QPaintEvent* event) {
    TableViewCell::paintEvent(event);
    AccountCard::paint(this, QColor(214, 72, 72));
}
