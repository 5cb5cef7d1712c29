/*
 * Fills the picker's goods row. textsFor adds the agent price and a profit range to the shared row
 * texts, and setDataWith hands them to the headline and the two grey labels. resizeEvent lays out
 * the headline first and starts the agent line at the x it returns.
 */
#include "goods/SelectViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "platform/foundation/NSText.h"

using namespace GoodsCellLook;

SelectViewCell::Texts SelectViewCell::textsFor(const GoodManager& g) {
    Texts t;
    GoodsText::fillRowTexts(t, g);
    t.agentPrice = GoodsText::agentPrice(g.min_agent_price, g.max_agent_price);
    // With ends 1 and 3, the range pattern reads " 收   益:￥1~3".
    t.profit = GoodsText::priceRange(g.min_profit, g.max_profit, QStringLiteral(" 收   益:￥%1"),
                                     QStringLiteral(" 收   益:￥%1~%2"));
    return t;
}

SelectViewCell::SelectViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), m_head(this, QColor(0, 122, 255)) {
    m_daili = fittingLabel(this, 13, kGrey);
    m_sku = fittingLabel(this, 13, kGrey);
}

void SelectViewCell::setDataWith(const GoodManager& row) {
    const Texts t = textsFor(row);
    m_head.show(t, t.profit, row.product_pic);
    m_sku->setText(t.stock);
    m_daili->setText(t.agentPrice);
}

void SelectViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = width();
    const int x = m_head.layout(w, 86, 10, 38, 48, 68, -3);
    layoutAgentLine(m_daili, m_sku, x, 86, w);
}
