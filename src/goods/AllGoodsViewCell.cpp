#include "goods/AllGoodsViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "goods/GoodsCellLook.h"
#include "goods/GoodsText.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"

#include <QIcon>

using namespace GoodsCellLook;

AllGoodsViewCell::Texts AllGoodsViewCell::textsFor(const Goods& g) {
    Texts t;
    t.title = ns::labelText(g.name);
    t.sellPrice = GoodsText::priceRange(g.lowest_price, g.highest_price, QStringLiteral("￥%1"),
                                        QStringLiteral("￥%1~%2"));
    t.stock = QStringLiteral("库存:%1").arg(ns::text(g.stock));
    t.agentPrice = GoodsText::priceRange(g.min_agent_price, g.max_agent_price,
                                         QStringLiteral("￥%1"), QStringLiteral("￥%1 ~ %2"));
    t.profit = GoodsText::priceRange(g.min_profit, g.max_profit, QStringLiteral("￥%1"),
                                     QStringLiteral("￥%1 ~ %2"));
    const bool own = ns::intValue(g.agent_level) == 0;
    t.ziYing = own ? QStringLiteral("自营商品") : QStringLiteral("代销商品");
    t.secondVisible = own;
    const bool onSale = ns::intValue(g.is_add) != 0;
    t.shelfTitle = onSale ? QStringLiteral(" 下架") : QStringLiteral(" 上架");
    t.shelfIcon = onSale ? QStringLiteral("down") : QStringLiteral("shangjia");
    return t;
}

AllGoodsViewCell::AllGoodsViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    setSeparatorVisible(false);
    m_pic = picture(this);
    m_title = label(this, 15);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sell = fittingLabel(this, 16, kPrice);
    m_market = new StrikeThroughLabel(this);
    m_market->setStyleSheet(QStringLiteral("color: rgb(102,102,102); font-size: 13px;"));
    m_daiCaption = label(this, 13, kGrey);
    m_daiCaption->setText(QStringLiteral("代理价:"));
    m_dai = fittingLabel(this, 13, kGrey);
    m_proportionCaption = label(this, 13, QColor(0, 122, 255));
    m_proportionCaption->setText(QStringLiteral("收益:"));
    m_proportion = fittingLabel(this, 13, QColor(0, 122, 255));
    m_ziYing = tag(this);
    m_shangJia = button(QStringLiteral(" 上架"), this);
    m_bianJi2 = button(QStringLiteral("编辑"), this);
    connect(m_shangJia, &QPushButton::clicked, this, [this] { selectedshangji(); });
    connect(m_bianJi2, &QPushButton::clicked, this, [this] { selectedbianji(); });
}

void AllGoodsViewCell::setDataWith(const Goods& row, const IndexPath& indexPath, Block block) {
    const Texts t = textsFor(row);
    m_title->setText(t.title);
    m_sell->setText(t.sellPrice);
    m_market->setText(t.stock);
    m_market->setStrikeThroughEnabled(false);
    m_dai->setText(t.agentPrice);
    m_proportion->setText(t.profit);
    m_ziYing->setText(t.ziYing);
    m_bianJi2->setEnabled(t.secondVisible || m_secondForAll);
    m_bianJi2->setVisible(t.secondVisible || m_secondForAll);
    m_shangJia->setText(t.shelfTitle);
    m_shangJia->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(t.shelfIcon)));
    ImageLoader::shared().setImage(m_pic, ns::labelText(row.product_pic));
    m_item = row;
    m_indexPath = indexPath;
    m_block = std::move(block);
    layoutViews();
}

void AllGoodsViewCell::setSecondTitle(const QString& title) { m_bianJi2->setText(title); }

void AllGoodsViewCell::report(int code) {
    if (m_block)
        m_block(code, QStringLiteral("0"), m_item);
}

void AllGoodsViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    layoutViews();
}

void AllGoodsViewCell::layoutViews() {
    const int w = width();
    const int h = height();
    const int pic = qMin(96, h - 44);
    m_pic->setGeometry(12, 12, pic, pic);
    const int x = 12 + pic + 10;
    // A short row (the supplier goods list) gives the name one line and packs the lines closer,
    // so the buttons still fit below them.
    const bool compact = h < 160;
    const int step = compact ? 18 : 19;
    const int sellY = compact ? 30 : 50;
    m_title->setGeometry(x, compact ? 8 : 10, w - x - 12, compact ? 20 : 38);
    m_sell->setGeometry(x, sellY, w - x - 84, 20);
    m_ziYing->setGeometry(w - 72, sellY + 1, 60, 18);
    const int stockY = sellY + 22 - (compact ? 2 : 0);
    m_market->setGeometry(x, stockY, w - x - 12, 17);
    // The agent price and the income each get a line: side by side, a price range such as
    // "￥34.30 ~ 39.30" does not fit half a phone's row even at the smallest size.
    m_daiCaption->setGeometry(x, stockY + step, 48, 17);
    m_dai->setGeometry(x + 48, stockY + step, w - x - 60, 17);
    m_proportionCaption->setGeometry(x, stockY + 2 * step, 34, 17);
    m_proportion->setGeometry(x + 34, stockY + 2 * step, w - x - 46, 17);
    const int bh = compact ? 28 : 30;
    const int by = h - bh - (compact ? 6 : 10);
    m_bianJi2->setGeometry(w - 12 - 80, by, 80, bh);
    m_shangJia->setGeometry(w - 12 - 80 - (!m_bianJi2->isHidden() ? 88 : 0), by, 80, bh);
}
