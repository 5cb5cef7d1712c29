#include "orders/ReturnGoodViewCell.h"

#include "orders/ReturnActions.h"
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

QPushButton* button(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setStyleSheet(QStringLiteral("QPushButton { color: rgb(51,51,51); border: 1px solid gray; border-radius: 5px;"
                                    " background: white; font-size: 14px; }"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void setTitle(QPushButton* b, const QString& title) {
    b->setText(title);
    b->setVisible(!title.isEmpty());
}

} // namespace

ReturnGoodViewCell::ReturnGoodViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSeparatorVisible(false);
    setSelectionHighlight(false);
    m_gap = new ColorView(QColor(239, 239, 244), this);
    returnNum = label(this, 13, QColor(102, 102, 102));
    return_state = label(this, 14, QColor(255, 41, 104));
    return_state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    image = new QLabel(this);
    image->setScaledContents(true);
    image->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225); background: rgb(248,248,248);"));
    name = label(this, 14, QColor(0, 3, 51));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    size = label(this, 12, QColor(153, 153, 153));
    num = label(this, 12, QColor(102, 102, 102));
    num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    back_price = label(this, 14, QColor(51, 51, 51), true);
    returnType = label(this, 13, QColor(0, 122, 255));
    returnType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line = new ColorView(QColor(230, 230, 230), this);
    btnLeft = button(this);
    btnRight = button(this);
    connect(btnLeft, &QPushButton::clicked, this, [this] { if (m_block) m_block(1); });
    connect(btnRight, &QPushButton::clicked, this, [this] { if (m_block) m_block(2); });
}

void ReturnGoodViewCell::setDataSouce(const ReturnProduct& r, const QString& mode, Block block) {
    m_block = std::move(block);
    back_price->setText(QStringLiteral("退款金额:") + ns::labelText(r.return_money));
    name->setText(ns::labelText(r.product_name));
    size->setText(QStringLiteral("规格:") + ns::labelText(r.sku_info));
    num->setText(QStringLiteral("X") + ns::labelText(r.order_num));
    ImageLoader::shared().setImage(image, ns::labelText(r.pic));
    return_state->setText(ns::labelText(r.return_status_name));
    returnNum->setText(QStringLiteral("退款编号:") + ns::labelText(r.return_sn));
    returnType->setText(ns::labelText(r.return_mode_name));
    const ReturnActions::Buttons b = ReturnActions::buttonsFor(mode, ns::intValue(r.return_status));
    setTitle(btnLeft, b.left);
    setTitle(btnRight, b.right);
}

void ReturnGoodViewCell::layoutDefaultViews() {
    const int w = width();
    m_gap->setGeometry(0, 0, w, 10);
    returnNum->setGeometry(15, 10, w - 130, 36);
    return_state->setGeometry(w - 115, 10, 100, 36);
    image->setGeometry(15, 52, 70, 70);
    name->setGeometry(95, 52, w - 110, 40);
    size->setGeometry(95, 96, w - 180, 22);
    num->setGeometry(w - 85, 96, 70, 22);
    back_price->setGeometry(15, 128, w / 2, 26);
    returnType->setGeometry(w / 2, 128, w / 2 - 15, 26);
    m_line->setGeometry(15, 160, w - 15, 1);
    btnLeft->setGeometry(w - 195, 168, 85, 32);
    btnRight->setGeometry(w - 100, 168, 85, 32);
}
