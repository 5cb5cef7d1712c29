#pragma once
// A bank-card row of the payout accounts: holder, bank and the card number as the back-end
// sends it (already masked), drawn as a card.
#include "finance/BankInfo.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class BankTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BankTableViewCell(const QString& reuseIdentifier = QStringLiteral("bankCell"));
    void setDataSource(const BankInfo& bank);

    Label* name;
    Label* bankNum;
    Label* bankName;

protected:
    void layoutDefaultViews() override;
    void paintEvent(QPaintEvent* event) override;
};
