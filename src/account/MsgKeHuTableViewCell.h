#pragma once
// One order of the customer conversation, drawn as a chat bubble: the order time above it,
// the product's picture, name, order number, profit and state inside.
#include "core/SporderList.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QLabel>

class MsgKeHuTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 180;

    explicit MsgKeHuTableViewCell(const QString& reuseIdentifier = QStringLiteral("msgkehu"));

    // The profit text of an order: selling price minus purchase price, in yuan with cents.
    static QString profitText(const SporderList& order);

    void setOrder(const SporderList& order);

    Label* headLeft = nullptr;
    Label* headRight = nullptr;
    Label* timeLab = nullptr;
    Label* pointLeft = nullptr;
    Label* pointRight = nullptr;
    QWidget* backView = nullptr;
    Label* titleLab = nullptr;
    Label* image = nullptr;
    Label* orderLab = nullptr;
    Label* moneyTag = nullptr;
    Label* money = nullptr;
    Label* xiangqingLab = nullptr;
    Label* stateLab = nullptr;

protected:
    void layoutDefaultViews() override;
    // Which side the bubble leans to: the seller's own orders sit on the right.
    virtual bool bubbleOnRight() const { return true; }
};
