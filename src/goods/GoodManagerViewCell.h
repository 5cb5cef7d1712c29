#pragma once
// The row of the seller's own goods (on sale, sold out) in the goods tab and the search:
// picture, name, price, earnings, agent price, stock, own or supplier's goods, and four
// buttons reported through the block: 3 quick order, 1 share, 2 take off the shelf, 4 edit.
#include "goods/GoodManager.h"
#include "goods/GoodsCellLook.h"
#include "goods/GoodsText.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QPushButton>
#include <functional>

class StrikeThroughLabel;

class GoodManagerViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "goodsmanage";
    static constexpr double kRowHeight = 170;
    using Block = std::function<void(int code, const IndexPath& indexPath)>;

    // What the cell shows for a row: a pure function of the row.
    struct Texts : GoodsText::RowTexts {
        QString profit, agentPrice;
        bool orderEnabled = true;
        bool shareEnabled = true;
        bool editVisible = true;
    };
    static Texts textsFor(const GoodManager& row);

    explicit GoodManagerViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));

    void setDataWith(const GoodManager& row, const IndexPath& indexPath, Block block);

    void selectedKuaiSu() { report(3); }
    void selectedShare() { report(1); }
    void selectedXiajia() { report(2); }
    void selectedBianji() { report(4); }

    Label* pic_url() const { return m_head.pic; }
    Label* titleName() const { return m_head.title; }
    Label* sell_price() const { return m_head.price; }
    StrikeThroughLabel* market_price() const { return m_head.second; }
    Label* daili_price() const { return m_daili; }
    Label* kucun() const { return m_kucun; }
    Label* ziYingLabel() const { return m_head.ziYing; }
    QPushButton* xiaDanButton() const { return m_xiaDan; }
    QPushButton* fenXiangButton() const { return m_fenXiang; }
    QPushButton* xiaJiaButton() const { return m_xiaJia; }
    QPushButton* bianjiBUtton() const { return m_bianji; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(int code);

    GoodsCellLook::Headline m_head;
    Label* m_daili;
    Label* m_kucun;
    QPushButton* m_xiaDan;
    QPushButton* m_fenXiang;
    QPushButton* m_xiaJia;
    QPushButton* m_bianji;
    IndexPath m_indexPath;
    Block m_block;
};
