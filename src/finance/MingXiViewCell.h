#pragma once
// A row of the money details: status and date, the order number (copyable), the buyer and the
// product, the amount.
#include "finance/MingXi.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class CopyableLabel;

class MingXiViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MingXiViewCell(const QString& reuseIdentifier = QStringLiteral("mingxi"));
    void setDatawith(const MingXi& detail);

    Label* mingXiType;
    Label* mingXiTime;
    Label* mingXiAccount;
    Label* mingXiName;
    Label* mingXiProName;
    CopyableLabel* mingXiOrderId;

protected:
    void layoutDefaultViews() override;
};
