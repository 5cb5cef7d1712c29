#pragma once
// One order of the customer conversation, drawn as a chat bubble: the order time above it,
// the product's picture, name, order number, profit and state inside.
#include "core/SporderList.h"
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

    QLabel* headLeft = nullptr;
    QLabel* headRight = nullptr;
    QLabel* timeLab = nullptr;
    QLabel* pointLeft = nullptr;
    QLabel* pointRight = nullptr;
    QWidget* backView = nullptr;
    QLabel* titleLab = nullptr;
    QLabel* image = nullptr;
    QLabel* orderLab = nullptr;
    QLabel* moneyTag = nullptr;
    QLabel* money = nullptr;
    QLabel* xiangqingLab = nullptr;
    QLabel* stateLab = nullptr;

protected:
    void layoutDefaultViews() override;
    // Which side the bubble leans to: the seller's own orders sit on the right.
    virtual bool bubbleOnRight() const { return true; }
};
