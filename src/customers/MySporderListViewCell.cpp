/*
 * Shows one purchase order as a fixed-layout row. The constructor builds every label and both
 * buttons once through the RecordRowLook helpers. setDataWith then fills them from a SporderList,
 * takes the button titles from SporderActions, and stores the row's index path and callback. A tap
 * on either button reports 1 (left) or 2 (right) with that index path through the stored callback.
 * layoutDefaultViews places everything at fixed heights and derives only the widths from the
 * cell's width.
 */
#include "customers/MySporderListViewCell.h"

#include "core/RecordRowLook.h"
#include "customers/SporderActions.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/ViewColors.h"

MySporderListViewCell::MySporderListViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setBackgroundColor(Qt::white);
    setSeparatorVisible(false);
    setSelectionHighlight(false);

    // The grey gap that sets rows apart.
    m_top = RecordRowLook::gap(this);
    // The "订单号:" caption is fixed here; only order_num beside it changes with the data.
    m_numTitle = RecordRowLook::label(this, 13, QColor(102, 102, 102));
    m_numTitle->setText(QStringLiteral("订单号:"));
    order_num = RecordRowLook::label(this, 13, QColor(102, 102, 102));
    order_state = RecordRowLook::state(this);
    m_line1 = new ColorView(QColor(230, 230, 230), this);

    product_pic = RecordRowLook::picture(this);
    product_name = RecordRowLook::goodsName(this);
    ziYingLabel = RecordRowLook::label(this, 11, QColor(255, 41, 104));
    ziYingLabel->setAlignment(Qt::AlignCenter);
    // The border is appended to the style the helper already set, so the helper's font and colour
    // are kept.
    ziYingLabel->setStyleSheet(ziYingLabel->styleSheet() +
                               QStringLiteral("border: 1px solid rgb(255,41,104); border-radius: 3px;"));
    shijian = RecordRowLook::label(this, 13, QColor(102, 102, 102));
    orderTime = RecordRowLook::label(this, 12, QColor(153, 153, 153));
    orderTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oreder_price = RecordRowLook::label(this, 14, QColor(51, 51, 51), true);
    order_sell = RecordRowLook::label(this, 14, QColor(0, 122, 255), true);
    order_sell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line2 = new ColorView(QColor(230, 230, 230), this);

    no1Button = RecordRowLook::button(this, QStringLiteral(
        "QPushButton { color: darkgray; border: 0.5px solid darkgray; border-radius: 5px;"
        " background: white; }"));
    no2Button = RecordRowLook::button(this, QStringLiteral(
        "QPushButton { color: rgb(255,41,104); border: 1px solid rgb(255,41,104);"
        " border-radius: 5px; background: white; }"));
    // The numbers must match the Block contract: 1 for the left button, 2 for the right.
    connect(no1Button, &QPushButton::clicked, this, [this] { buttonTapped(1); });
    connect(no2Button, &QPushButton::clicked, this, [this] { buttonTapped(2); });
}

QString MySporderListViewCell::profitText(const QJsonValue& profit) {
    // printf rounding applies, so a profit of 3.456 shows as "收益:￥3.46" and 12 shows as
    // "收益:￥12.00".
    return QString::asprintf("收益:￥%.2f", ns::doubleValue(profit));
}

void MySporderListViewCell::setDataWith(const SporderList& order, const IndexPath& indexPath,
                                        Block block) {
    // Both are replaced on every fill, so a reused cell reports taps for the row it was last
    // filled for, never an earlier one.
    m_rowIndexPath = indexPath;
    m_block = std::move(block);
    const QString stateText = ns::labelText(order.order_type);
    order_num->setText(ns::labelText(order.order_sn));
    order_state->setText(stateText);
    oreder_price->setText(QStringLiteral("总价:￥") + ns::labelText(order.order_amount));
    order_sell->setText(profitText(order.profit));
    orderTime->setText(ns::labelText(order.order_time));
    shijian->setText(ns::labelText(order.consignee));
    product_name->setText(ns::labelText(order.product_name));
    // Any type that SporderActions does not count as own goods is labelled as consigned goods.
    ziYingLabel->setText(SporderActions::isOwnGoods(order.type) ? QStringLiteral("自营商品")
                                                                : QStringLiteral("代销商品"));
    ImageLoader::shared().setImage(product_pic, ns::labelText(order.product_thumb));

    // The titles depend on the state text as displayed and on the goods type; these are the same
    // inputs the list uses when it acts on the tapped button.
    const SporderActions::Buttons b = SporderActions::buttonsFor(stateText, order.type);
    RecordRowLook::setButtonTitle(no1Button, b.left);
    RecordRowLook::setButtonTitle(no2Button, b.right);
}

void MySporderListViewCell::buttonTapped(int button) {
    // A tap before any fill, or with an empty callback, does nothing.
    if (m_block)
        m_block(button, m_rowIndexPath);
}

void MySporderListViewCell::layoutDefaultViews() {
    // With w = 375, order_num is 195 wide, and the right-hand column starts at x 187 (integer
    // division) with a width of 172.
    const int w = width();
    RecordRowLook::layoutTop(m_top, order_state, w, 40);
    m_numTitle->setGeometry(15, 10, 50, 40);
    order_num->setGeometry(65, 10, w - 180, 40);
    m_line1->setGeometry(15, 50, w - 15, 1);
    // The goods block starts at y 61, just under the first rule at y 50. The own-goods badge at y
    // 108 and the text rows at 139 and 163 sit below it.
    RecordRowLook::layoutGoods(product_pic, product_name, 61, w);
    ziYingLabel->setGeometry(95, 108, 60, 20);
    shijian->setGeometry(15, 139, w / 2 - 15, 22);
    orderTime->setGeometry(w / 2, 139, w / 2 - 15, 22);
    oreder_price->setGeometry(15, 163, w / 2 - 15, 24);
    order_sell->setGeometry(w / 2, 163, w / 2 - 15, 24);
    m_line2->setGeometry(15, 193, w - 15, 1);
    // The buttons start at y 203, under the second rule at y 193.
    RecordRowLook::layoutButtons(no1Button, no2Button, 203, w);
}
