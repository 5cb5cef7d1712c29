/*
 * A goods row cell with a picture, a title, a struck-through price, the stock and two buttons.
 * fill stores the row's index path and callback, and report later hands a button code to that
 * callback.
 */
#include "goods/GoodsViewCell.h"

#include "core/StrikeThroughLabel.h"
#include "goods/GoodsCellLook.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"

using namespace GoodsCellLook;

GoodsViewCell::Texts GoodsViewCell::textsFor(const QJsonValue& name, const QJsonValue& price,
                                             const QJsonValue& stock) {
    // The single price field is shown as it was sent, with no range.
    return {ns::labelText(name), QStringLiteral("￥%1").arg(ns::text(price)),
            QStringLiteral("库存:%1").arg(ns::text(stock))};
}

GoodsViewCell::GoodsViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    m_pic = picture(this);
    m_title = label(this, 14);
    m_title->setWordWrap(true);
    m_market = new StrikeThroughLabel(this);
    m_market->setStyleSheet(QStringLiteral("color: rgb(153,153,153); font-size: 13px;"));
    m_sku = label(this, 13, kGrey);
    m_first = button(QStringLiteral("下单"), this);
    m_second = button(QStringLiteral("分享"), this);
    connect(m_first, &QPushButton::clicked, this, [this] { selectNo00(); });
    connect(m_second, &QPushButton::clicked, this, [this] { shareNo01(); });
}

void GoodsViewCell::setDataWith(const GoodManager& row, const IndexPath& indexPath, Block block) {
    fill(textsFor(row.name, row.price, row.stock), row.product_pic, indexPath, std::move(block));
}

void GoodsViewCell::setDataWith(const Goods& row, const IndexPath& indexPath, Block block) {
    fill(textsFor(row.name, row.price, row.stock), row.product_pic, indexPath, std::move(block));
}

void GoodsViewCell::fill(const Texts& t, const QJsonValue& picture, const IndexPath& indexPath,
                         Block block) {
    m_title->setText(t.title);
    m_market->setText(t.price);
    // Strike-through is set again on every fill because dequeued cells are reused.
    m_market->setStrikeThroughEnabled(true);
    m_sku->setText(t.stock);
    ImageLoader::shared().setImage(m_pic, ns::labelText(picture));
    m_indexPath = indexPath;
    // The block replaces the previous row's block, so a reused cell never reports to the old row's
    // callback.
    m_block = std::move(block);
}

void GoodsViewCell::report(int code) {
    // A cell that was never filled has no block, and a tap on it does nothing.
    if (m_block)
        m_block(code, m_indexPath);
}

void GoodsViewCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = width();
    // The picture takes a fixed left column and the texts start at x 90. Example at width 375: the
    // title is 275 wide, and the buttons sit at x 245 and 309, each 56 wide with 8 between them.
    m_pic->setGeometry(10, 10, 70, 70);
    m_title->setGeometry(90, 8, w - 100, 36);
    m_market->setGeometry(90, 46, 120, 17);
    m_sku->setGeometry(90, 64, 120, 17);
    m_first->setGeometry(w - 130, 56, 56, 26);
    m_second->setGeometry(w - 66, 56, 56, 26);
}
