#pragma once
// The goods row of the goods picker: the own-goods row without buttons.
#include "goods/GoodManager.h"
#include "platform/uikit/TableView.h"

class StrikeThroughLabel;

class SelectViewCell : public TableViewCell {
    Q_OBJECT
public:
    struct Texts {
        QString title, sellPrice, stock, agentPrice, profit, ziYing;
    };
    // Price ends compare as numbers like the other cells' (whole numbers would show 9.5~9.8
    // as one price); a profit range shows "￥" before the lower end only.
    static Texts textsFor(const GoodManager& row);

    explicit SelectViewCell(const QString& reuseIdentifier = QStringLiteral("SelectViewCell"));
    void setDataWith(const GoodManager& row);

    QLabel* pic_url() const { return m_pic; }
    QLabel* titleName() const { return m_title; }
    QLabel* sell_price() const { return m_sell; }
    StrikeThroughLabel* market_price() const { return m_market; }
    QLabel* daili_price() const { return m_daili; }
    QLabel* sku_num() const { return m_sku; }
    QLabel* ziYingLabel() const { return m_ziYing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_pic;
    QLabel* m_title;
    QLabel* m_sell;
    StrikeThroughLabel* m_market;
    QLabel* m_daili;
    QLabel* m_sku;
    QLabel* m_ziYing;
};
