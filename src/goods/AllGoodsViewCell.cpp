/*
 * Fills and lays out one goods row. textsFor turns a Goods into the strings and flags the row
 * shows. setDataWith pushes them into the shared headline and the labels, and keeps the row, its
 * index path and the block, so the two buttons can report codes 1 and 2 through report. Layout
 * runs after every fill and every resize, and its spacing depends on whether the row is shorter
 * than 160.
 */
#include "goods/AllGoodsViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "platform/foundation/NSText.h"

#include <QIcon>

using namespace GoodsCellLook;

// Both price lines go through GoodsText::priceRange with a one-price pattern and a range pattern.
// The second button is meant to show only when agent_level reads 0. An is_add other than 0 marks
// the goods as on sale, which switches the shelf button to its take-off title and icon.
AllGoodsViewCell::Texts AllGoodsViewCell::textsFor(const Goods& g) {
    Texts t;
    GoodsText::fillRowTexts(t, g);
    t.agentPrice = GoodsText::priceRange(g.min_agent_price, g.max_agent_price,
                                         QStringLiteral("￥%1"), QStringLiteral("￥%1 ~ %2"));
    t.profit = GoodsText::priceRange(g.min_profit, g.max_profit, QStringLiteral("￥%1"),
                                     QStringLiteral("￥%1 ~ %2"));
    t.secondVisible = ns::intValue(g.agent_level) == 0;
    const bool onSale = ns::intValue(g.is_add) != 0;
    t.shelfTitle = onSale ? QStringLiteral(" 下架") : QStringLiteral(" 上架");
    t.shelfIcon = onSale ? QStringLiteral("down") : QStringLiteral("shangjia");
    return t;
}

// The two buttons call selectedshangji and selectedbianji, so a tap reaches the block as code 1 or
// 2.
AllGoodsViewCell::AllGoodsViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), m_head(this, kGrey) {
    setSelectionHighlight(false);
    setSeparatorVisible(false);
    m_daiCaption = label(this, 13, kGrey);
    m_daiCaption->setText(QStringLiteral("代理价:"));
    m_dai = fittingLabel(this, 13, kGrey);
    m_proportionCaption = label(this, 13, QColor(0, 122, 255));
    m_proportionCaption->setText(QStringLiteral("收益:"));
    m_proportion = fittingLabel(this, 13, QColor(0, 122, 255));
    m_shangJia = actionButton(QStringLiteral(" 上架"), this, [this] { selectedshangji(); });
    m_bianJi2 = actionButton(QStringLiteral("编辑"), this, [this] { selectedbianji(); });
}

// m_secondForAll overrides the per-row rule and shows and enables the second button on every row.
// The block is moved in and replaces the one from the row this cell showed before, so a reused
// cell reports only its latest row.
void AllGoodsViewCell::setDataWith(const Goods& row, const IndexPath& indexPath, Block block) {
    const Texts t = textsFor(row);
    m_head.show(t, t.stock, row.product_pic);
    m_dai->setText(t.agentPrice);
    m_proportion->setText(t.profit);
    m_bianJi2->setEnabled(t.secondVisible || m_secondForAll);
    m_bianJi2->setVisible(t.secondVisible || m_secondForAll);
    m_shangJia->setText(t.shelfTitle);
    // The icon name picks a resource, so "down" loads ":/images/down.png".
    m_shangJia->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(t.shelfIcon)));
    m_item = row;
    m_indexPath = indexPath;
    m_block = std::move(block);
    layoutViews();
}

void AllGoodsViewCell::setSecondTitle(const QString& title) { m_bianJi2->setText(title); }

// Before the first setDataWith there is no block, and a tap does nothing.
void AllGoodsViewCell::report(int code) {
    if (m_block)
        m_block(code, QStringLiteral("0"), m_item);
}

// Layout follows each resize, so the widths and the right-aligned buttons track the row's width.
void AllGoodsViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    layoutViews();
}

// Example with h = 140 (compact): step 18, sellY 30, stockY 50, agent price at y 68, income at y
// 86, buttons 28 high at y 106. With h = 160: step 19, sellY 50, stockY 72, lines at 91 and 110,
// buttons 30 high at y 120.
void AllGoodsViewCell::layoutViews() {
    const int w = width();
    const int h = height();
    // A short row (the supplier goods list) gives the name one line and packs the lines closer,
    // so the buttons still fit below them.
    const bool compact = h < 160;
    const int step = compact ? 18 : 19;
    const int sellY = compact ? 30 : 50;
    const int stockY = sellY + 22 - (compact ? 2 : 0);
    const int x = m_head.layout(w, qMin(96, h - 44), compact ? 8 : 10, compact ? 20 : 38, sellY, stockY);
    // The agent price and the income each get a line: side by side, a price range such as
    // "￥34.30 ~ 39.30" does not fit half a phone's row even at the smallest size.
    m_daiCaption->setGeometry(x, stockY + step, 48, 17);
    m_dai->setGeometry(x + 48, stockY + step, w - x - 60, 17);
    m_proportionCaption->setGeometry(x, stockY + 2 * step, 34, 17);
    m_proportion->setGeometry(x + 34, stockY + 2 * step, w - x - 46, 17);
    const int bh = compact ? 28 : 30;
    const int by = h - bh - (compact ? 6 : 10);
    m_bianJi2->setGeometry(w - 12 - 80, by, 80, bh);
    // While the second button is shown, the shelf button sits 88 to its left (80 wide plus an 8
    // gap); otherwise it takes the right-hand slot. With w = 375 that puts it at x 195, or at x
    // 283.
    m_shangJia->setGeometry(w - 12 - 80 - (!m_bianJi2->isHidden() ? 88 : 0), by, 80, bh);
}
