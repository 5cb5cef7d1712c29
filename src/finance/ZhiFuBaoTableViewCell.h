#pragma once
// An Alipay-account row of the payout accounts: holder and account.
#include "finance/BankInfo.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class ZhiFuBaoTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ZhiFuBaoTableViewCell(const QString& reuseIdentifier = QStringLiteral("zhifubaoCell"));
    void setDataSource(const BankInfo& bank);

    Label* name;
    Label* nun;

protected:
    void layoutDefaultViews() override;
    void paintEvent(QPaintEvent* event) override;
};
