#include "goods/SelectViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "goods/GoodsCellLook.h"
#include "goods/GoodsText.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"

using namespace GoodsCellLook;

SelectViewCell::Texts SelectViewCell::textsFor(const GoodManager& g) {
    Texts t;
    t.title = ns::labelText(g.name);
    t.sellPrice = GoodsText::priceRange(g.lowest_price, g.highest_price, QStringLiteral("￥%1"),
                                        QStringLiteral("￥%1~%2"));
    t.stock = QStringLiteral("库存:%1").arg(ns::text(g.stock));
    t.agentPrice = GoodsText::priceRange(g.min_agent_price, g.max_agent_price,
                                         QStringLiteral("代理价:￥%1"), QStringLiteral("代理价:￥%1~%2"));
    t.profit = GoodsText::priceRange(g.min_profit, g.max_profit, QStringLiteral(" 收   益:￥%1"),
                                     QStringLiteral(" 收   益:￥%1~%2"));
    t.ziYing = ns::intValue(g.agent_level) != 0 ? QStringLiteral("代销商品") : QStringLiteral("自营商品");
    return t;
}

SelectViewCell::SelectViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    m_pic = picture(this);
    m_title = label(this, 15);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sell = fittingLabel(this, 16, kPrice);
    m_market = new StrikeThroughLabel(this);
    m_market->setStyleSheet(QStringLiteral("color: rgb(0,122,255); font-size: 13px;"));
    m_daili = fittingLabel(this, 13, kGrey);
    m_sku = fittingLabel(this, 13, kGrey);
    m_ziYing = tag(this);
}

void SelectViewCell::setDataWith(const GoodManager& row) {
    const Texts t = textsFor(row);
    m_market->setStrikeThroughEnabled(false);
    m_title->setText(t.title);
    m_sell->setText(t.sellPrice);
    m_sku->setText(t.stock);
    ImageLoader::shared().setImage(m_pic, ns::labelText(row.product_pic));
    m_daili->setText(t.agentPrice);
    m_market->setText(t.profit);
    m_ziYing->setText(t.ziYing);
}

void SelectViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = width();
    m_pic->setGeometry(12, 12, 86, 86);
    const int x = 108;
    m_title->setGeometry(x, 10, w - x - 12, 38);
    m_sell->setGeometry(x, 48, w - x - 84, 20);
    m_ziYing->setGeometry(w - 72, 49, 60, 18);
    m_market->setGeometry(x - 3, 68, w - x - 9, 17);
    m_daili->setGeometry(x, 86, w - x - 92, 17);
    m_sku->setGeometry(w - 92, 86, 80, 17);
}
