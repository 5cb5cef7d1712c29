#pragma once
// The row of a supplier's granted goods (the warehouse, the search's warehouse, the supplier
// goods list): picture, name, price, stock, agent price, earnings, own or supplier's goods,
// the shelf button (" 上架"/" 下架", code 1) and the second button (code 2, hidden for goods
// sold for a supplier). The block gets (code, "0", the row's goods).
#include "goods/Goods.h"
#include "goods/GoodsCellLook.h"
#include "goods/GoodsText.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QPushButton>
#include <functional>

class StrikeThroughLabel;

class AllGoodsViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "allgoods";
    using Block = std::function<void(int code, const QString& text, const Goods& item)>;

    struct Texts : GoodsText::RowTexts {
        QString agentPrice, profit;
        QString shelfTitle, shelfIcon; // " 下架"/"down" when on sale, else " 上架"/"shangjia"
        bool secondVisible = true;
    };
    static Texts textsFor(const Goods& row);

    explicit AllGoodsViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

    void setDataWith(const Goods& row, const IndexPath& indexPath, Block block);
    // The second button's title ("编辑" in the goods tab, "图片" in the supplier list).
    void setSecondTitle(const QString& title);
    // Shows the second button on every row, suppliers' goods included (the supplier goods
    // list, where it opens the pictures).
    void setSecondForAll(bool forAll) { m_secondForAll = forAll; }

    void selectedshangji() { report(1); }
    void selectedbianji() { report(2); }

    Goods item() const { return m_item; }
    Label* pic_url() const { return m_head.pic; }
    Label* titleName() const { return m_head.title; }
    Label* sell_price() const { return m_head.price; }
    StrikeThroughLabel* market_price() const { return m_head.second; }
    Label* dailab() const { return m_dai; }
    Label* proportion() const { return m_proportion; }
    Label* ziYingLabel() const { return m_head.ziYing; }
    QPushButton* shangJiaButton() const { return m_shangJia; }
    QPushButton* bianJi2Button() const { return m_bianJi2; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(int code);
    void layoutViews();

    GoodsCellLook::Headline m_head;
    Label* m_daiCaption;
    Label* m_dai;
    Label* m_proportionCaption;
    Label* m_proportion;
    QPushButton* m_shangJia;
    QPushButton* m_bianJi2;
    Goods m_item;
    IndexPath m_indexPath;
    Block m_block;
    bool m_secondForAll = false;
};
