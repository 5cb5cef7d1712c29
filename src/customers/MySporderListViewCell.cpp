#include "customers/MySporderListViewCell.h"

#include "customers/SporderActions.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/PlainLabel.h"
#include "platform/uikit/ViewColors.h"

namespace {

QLabel* label(QWidget* parent, int px, const QColor& color, bool bold = false) {
    auto* l = PlainLabel::make(parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    ViewColors::setTextColor(l, color);
    return l;
}

QPushButton* button(QWidget* parent, const QString& sheet) {
    auto* b = new QPushButton(parent);
    QFont f = b->font();
    f.setPixelSize(14);
    b->setFont(f);
    b->setStyleSheet(sheet);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void setTitle(QPushButton* b, const QString& title) {
    b->setText(title);
    b->setVisible(!title.isEmpty());
}

} // namespace

MySporderListViewCell::MySporderListViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setBackgroundColor(Qt::white);
    setSeparatorVisible(false);
    setSelectionHighlight(false);

    // The grey gap that sets rows apart.
    m_top = new ColorView(QColor(239, 239, 244), this);
    m_numTitle = label(this, 13, QColor(102, 102, 102));
    m_numTitle->setText(QStringLiteral("订单号:"));
    order_num = label(this, 13, QColor(102, 102, 102));
    order_state = label(this, 14, QColor(255, 41, 104));
    order_state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line1 = new ColorView(QColor(230, 230, 230), this);

    product_pic = new QLabel(this);
    product_pic->setScaledContents(true);
    product_pic->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225); background: rgb(248,248,248);"));
    product_name = label(this, 14, QColor(0, 3, 51));
    product_name->setWordWrap(true);
    product_name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ziYingLabel = label(this, 11, QColor(255, 41, 104));
    ziYingLabel->setAlignment(Qt::AlignCenter);
    ziYingLabel->setStyleSheet(ziYingLabel->styleSheet() +
                               QStringLiteral("border: 1px solid rgb(255,41,104); border-radius: 3px;"));
    shijian = label(this, 13, QColor(102, 102, 102));
    orderTime = label(this, 12, QColor(153, 153, 153));
    orderTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    oreder_price = label(this, 14, QColor(51, 51, 51), true);
    order_sell = label(this, 14, QColor(0, 122, 255), true);
    order_sell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line2 = new ColorView(QColor(230, 230, 230), this);

    no1Button = button(this, QStringLiteral(
        "QPushButton { color: darkgray; border: 0.5px solid darkgray; border-radius: 5px;"
        " background: white; }"));
    no2Button = button(this, QStringLiteral(
        "QPushButton { color: rgb(255,41,104); border: 1px solid rgb(255,41,104);"
        " border-radius: 5px; background: white; }"));
    connect(no1Button, &QPushButton::clicked, this, [this] { buttonTapped(1); });
    connect(no2Button, &QPushButton::clicked, this, [this] { buttonTapped(2); });
}

QString MySporderListViewCell::profitText(const QJsonValue& profit) {
    return QString::asprintf("收益:￥%.2f", ns::doubleValue(profit));
}

void MySporderListViewCell::setDataWith(const SporderList& order, const IndexPath& indexPath,
                                        Block block) {
    m_rowIndexPath = indexPath;
    m_block = std::move(block);
    const QString state = ns::labelText(order.order_type);
    order_num->setText(ns::labelText(order.order_sn));
    order_state->setText(state);
    oreder_price->setText(QStringLiteral("总价:￥") + ns::labelText(order.order_amount));
    order_sell->setText(profitText(order.profit));
    orderTime->setText(ns::labelText(order.order_time));
    shijian->setText(ns::labelText(order.consignee));
    product_name->setText(ns::labelText(order.product_name));
    ziYingLabel->setText(SporderActions::isOwnGoods(order.type) ? QStringLiteral("自营商品")
                                                                : QStringLiteral("代销商品"));
    ImageLoader::shared().setImage(product_pic, ns::labelText(order.product_thumb));

    const SporderActions::Buttons b = SporderActions::buttonsFor(state, order.type);
    setTitle(no1Button, b.left);
    setTitle(no2Button, b.right);
}

void MySporderListViewCell::buttonTapped(int button) {
    if (m_block)
        m_block(button, m_rowIndexPath);
}

void MySporderListViewCell::layoutDefaultViews() {
    const int w = width();
    m_top->setGeometry(0, 0, w, 10);
    m_numTitle->setGeometry(15, 10, 50, 40);
    order_num->setGeometry(65, 10, w - 180, 40);
    order_state->setGeometry(w - 115, 10, 100, 40);
    m_line1->setGeometry(15, 50, w - 15, 1);
    product_pic->setGeometry(15, 61, 70, 70);
    product_name->setGeometry(95, 61, w - 110, 40);
    ziYingLabel->setGeometry(95, 108, 60, 20);
    shijian->setGeometry(15, 139, w / 2 - 15, 22);
    orderTime->setGeometry(w / 2, 139, w / 2 - 15, 22);
    oreder_price->setGeometry(15, 163, w / 2 - 15, 24);
    order_sell->setGeometry(w / 2, 163, w / 2 - 15, 24);
    m_line2->setGeometry(15, 193, w - 15, 1);
    no1Button->setGeometry(w - 195, 203, 85, 32);
    no2Button->setGeometry(w - 100, 203, 85, 32);
}
