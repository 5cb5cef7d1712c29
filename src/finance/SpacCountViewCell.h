#pragma once
// A row of the account records: the kind of movement and its date on the left, the amount on
// the right.
#include "finance/SpacCount.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class SpacCountViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SpacCountViewCell(const QString& reuseIdentifier = QStringLiteral("account"));
    void setDatawith(const SpacCount& record);

    // The cell's texts for a record, in the order year, type, time, money.
    struct Texts {
        QString year, type, time, money;
    };
    static Texts textsFor(const SpacCount& record);

    Label* accout_year;
    Label* accout_type;
    Label* accout_time;
    Label* accout_money;

protected:
    void layoutDefaultViews() override;
};
