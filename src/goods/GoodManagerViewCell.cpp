#include "goods/GoodManagerViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "goods/GoodsCellLook.h"
#include "goods/GoodsText.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"

#include <QResizeEvent>

using namespace GoodsCellLook;

GoodManagerViewCell::Texts GoodManagerViewCell::textsFor(const GoodManager& g) {
    Texts t;
    t.title = ns::labelText(g.name);
    t.sellPrice = GoodsText::priceRange(g.lowest_price, g.highest_price, QStringLiteral("￥%1"),
                                        QStringLiteral("￥%1~%2"));
    t.profit = GoodsText::priceRange(g.min_profit, g.max_profit, QStringLiteral(" 收   益:￥%1"),
                                     QStringLiteral(" 收   益:￥%1~￥%2"));
    t.stock = QStringLiteral("库存:%1").arg(ns::text(g.stock));
    t.agentPrice = GoodsText::priceRange(g.min_agent_price, g.max_agent_price,
                                         QStringLiteral("代理价:￥%1"), QStringLiteral("代理价:￥%1~%2"));
    const bool own = ns::intValue(g.agent_level) == 0;
    t.ziYing = own ? QStringLiteral("自营商品") : QStringLiteral("代销商品");
    t.editVisible = own;
    const bool soldOut = ns::text(g.stock) == QLatin1String("0");
    t.orderEnabled = !soldOut;
    t.shareEnabled = !soldOut;
    return t;
}

GoodManagerViewCell::GoodManagerViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    setSeparatorVisible(false);
    m_pic = picture(this);
    m_title = label(this, 15);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sell = fittingLabel(this, 16, kPrice);
    m_market = new StrikeThroughLabel(this);
    m_market->setStyleSheet(QStringLiteral("color: rgb(0,122,255); font-size: 13px;"));
    m_daili = fittingLabel(this, 13, kGrey);
    m_kucun = label(this, 13, kGrey);
    m_kucun->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ziYing = tag(this);
    m_xiaDan = button(QStringLiteral("快速下单"), this);
    m_fenXiang = button(QStringLiteral("分享"), this);
    m_xiaJia = button(QStringLiteral("下架"), this);
    m_bianji = button(QStringLiteral("编辑"), this);
    connect(m_xiaDan, &QPushButton::clicked, this, [this] { selectedKuaiSu(); });
    connect(m_fenXiang, &QPushButton::clicked, this, [this] { selectedShare(); });
    connect(m_xiaJia, &QPushButton::clicked, this, [this] { selectedXiajia(); });
    connect(m_bianji, &QPushButton::clicked, this, [this] { selectedBianji(); });
}

void GoodManagerViewCell::setDataWith(const GoodManager& row, const IndexPath& indexPath,
                                      Block block) {
    const Texts t = textsFor(row);
    m_title->setText(t.title);
    m_sell->setText(t.sellPrice);
    m_market->setText(t.profit);
    m_market->setStrikeThroughEnabled(false);
    m_kucun->setText(t.stock);
    m_daili->setText(t.agentPrice);
    m_xiaDan->setEnabled(t.orderEnabled);
    m_fenXiang->setEnabled(t.shareEnabled);
    m_ziYing->setText(t.ziYing);
    m_bianji->setEnabled(t.editVisible);
    m_bianji->setVisible(t.editVisible);
    ImageLoader::shared().setImage(m_pic, ns::labelText(row.product_pic));
    m_indexPath = indexPath;
    m_block = std::move(block);
}

void GoodManagerViewCell::report(int code) {
    if (m_block)
        m_block(code, m_indexPath);
}

void GoodManagerViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = width();
    m_pic->setGeometry(12, 12, 96, 96);
    const int x = 118;
    m_title->setGeometry(x, 10, w - x - 12, 40);
    m_sell->setGeometry(x, 52, w - x - 84, 20);
    m_ziYing->setGeometry(w - 72, 53, 60, 18);
    m_market->setGeometry(x - 3, 74, w - x - 9, 17);
    m_daili->setGeometry(x, 93, w - x - 92, 17);
    m_kucun->setGeometry(w - 92, 93, 80, 17);
    const int by = 122;
    const int bw = (w - 24 - 3 * 8) / 4;
    QPushButton* buttons[] = {m_xiaDan, m_fenXiang, m_xiaJia, m_bianji};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(12 + i * (bw + 8), by, bw, 30);
}
