#pragma once
// The goods row of the goods picker: the own-goods row without buttons.
#include "goods/GoodManager.h"
#include "goods/GoodsCellLook.h"
#include "goods/GoodsText.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

class StrikeThroughLabel;

class SelectViewCell : public TableViewCell {
    Q_OBJECT
public:
    struct Texts : GoodsText::RowTexts {
        QString agentPrice, profit;
    };
    // Price ends compare as numbers like the other cells' (whole numbers would show 9.5~9.8
    // as one price); a profit range shows "￥" before the lower end only.
    static Texts textsFor(const GoodManager& row);

    explicit SelectViewCell(const QString& reuseIdentifier = QStringLiteral("SelectViewCell"));
    void setDataWith(const GoodManager& row);

    Label* pic_url() const { return m_head.pic; }
    Label* titleName() const { return m_head.title; }
    Label* sell_price() const { return m_head.price; }
    StrikeThroughLabel* market_price() const { return m_head.second; }
    Label* daili_price() const { return m_daili; }
    Label* sku_num() const { return m_sku; }
    Label* ziYingLabel() const { return m_head.ziYing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GoodsCellLook::Headline m_head;
    Label* m_daili;
    Label* m_sku;
};
