/*
 * Fills and lays out the own-goods row. textsFor turns a GoodManager into the texts and flags
 * shown, and setDataWith applies them and keeps the row's index path and block. Each button's tap
 * goes through report to that block with its code.
 */
#include "goods/GoodManagerViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "platform/foundation/NSText.h"

#include <QResizeEvent>

using namespace GoodsCellLook;

GoodManagerViewCell::Texts GoodManagerViewCell::textsFor(const GoodManager& g) {
    Texts t;
    GoodsText::fillRowTexts(t, g);
    t.profit = GoodsText::priceRange(g.min_profit, g.max_profit, QStringLiteral(" 收   益:￥%1"),
                                     QStringLiteral(" 收   益:￥%1~￥%2"));
    t.agentPrice = GoodsText::agentPrice(g.min_agent_price, g.max_agent_price);
    // Editing shows only for own goods, where agent_level reads as 0; for a supplier's goods the
    // edit button is hidden and disabled.
    t.editVisible = ns::intValue(g.agent_level) == 0;
    // A row counts as sold out only when the stock reads exactly "0". Then quick order and share
    // are disabled, while taking off the shelf stays enabled.
    const bool soldOut = ns::text(g.stock) == QLatin1String("0");
    t.orderEnabled = !soldOut;
    t.shareEnabled = !soldOut;
    return t;
}

GoodManagerViewCell::GoodManagerViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), m_head(this, QColor(0, 122, 255)) {
    setSelectionHighlight(false);
    setSeparatorVisible(false);
    m_daili = fittingLabel(this, 13, kGrey);
    m_kucun = label(this, 13, kGrey);
    m_kucun->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_xiaDan = actionButton(QStringLiteral("快速下单"), this, [this] { selectedKuaiSu(); });
    m_fenXiang = actionButton(QStringLiteral("分享"), this, [this] { selectedShare(); });
    m_xiaJia = actionButton(QStringLiteral("下架"), this, [this] { selectedXiajia(); });
    m_bianji = actionButton(QStringLiteral("编辑"), this, [this] { selectedBianji(); });
}

void GoodManagerViewCell::setDataWith(const GoodManager& row, const IndexPath& indexPath,
                                      Block block) {
    const Texts t = textsFor(row);
    m_head.show(t, t.profit, row.product_pic);
    m_kucun->setText(t.stock);
    m_daili->setText(t.agentPrice);
    m_xiaDan->setEnabled(t.orderEnabled);
    m_fenXiang->setEnabled(t.shareEnabled);
    m_bianji->setEnabled(t.editVisible);
    m_bianji->setVisible(t.editVisible);
    m_indexPath = indexPath;
    // Kept so a reused cell reports its current row, not the one it showed before.
    m_block = std::move(block);
}

void GoodManagerViewCell::report(int code) {
    if (m_block)
        m_block(code, m_indexPath);
}

void GoodManagerViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = width();
    const int x = m_head.layout(w, 96, 10, 40, 52, 74, -3);
    layoutAgentLine(m_daili, m_kucun, x, 93, w);
    const int by = 122;
    // Four equal buttons sit between 12-point margins with 8-point gaps. At width 375, bw is (375
    // - 48) / 4 = 81, giving x = 12, 101, 190, 279 and a right edge at 360.
    const int bw = (w - 24 - 3 * 8) / 4;
    QPushButton* buttons[] = {m_xiaDan, m_fenXiang, m_xiaJia, m_bianji};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(12 + i * (bw + 8), by, bw, 30);
}
