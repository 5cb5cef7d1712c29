/*
 * Draws a sales order as a chat bubble: a time pill on top, a round head on one side, and a tail
 * joining the bubble to that head. The constructor builds every subview once, with the head and
 * tail pixmaps painted in code at device pixel ratio 2. setOrder fills the texts, the profit and
 * the thumbnail, then calls layoutDefaultViews. That method places everything from the row width
 * and uses bubbleOnRight to choose which head and tail show.
 */
#include "account/MsgKeHuTableViewCell.h"

#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Label.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

QPixmap roundHead(const QString& letter, const QColor& color) {
    // 80×80 pixels at ratio 2 are 40×40 points; the circle fills them and the letter is centred.
    QPixmap pm(80, 80);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, 40, 40));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(17);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, letter);
    return pm;
}

// The little triangle that joins the bubble to its head.
QPixmap tail(bool pointsRight) {
    // 16×24 pixels at ratio 2 are 8×12 points, the size the tails are given in layoutDefaultViews.
    QPixmap pm(16, 24);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (pointsRight) {
        path.moveTo(0, 2);
        path.lineTo(8, 6);
        path.lineTo(0, 10);
    } else {
        path.moveTo(8, 2);
        path.lineTo(0, 6);
        path.lineTo(8, 10);
    }
    // The triangle is filled white, then only its two outer edges are stroked grey, leaving the
    // side that meets the bubble open.
    p.fillPath(path, Qt::white);
    p.setPen(QPen(QColor(220, 220, 220), 1));
    p.drawLine(path.elementAt(0), path.elementAt(1));
    p.drawLine(path.elementAt(1), path.elementAt(2));
    return pm;
}

// Text colour comes from the style sheet, with a transparent background so the bubble shows
// through.
Label* label(QWidget* parent, int px, const QColor& color, bool bold = false) {
    auto* l = new Label(parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

} // namespace

MsgKeHuTableViewCell::MsgKeHuTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier) {
    setBackgroundColor(QColor(238, 238, 238));
    setSeparatorVisible(false);
    setSelectionHighlight(false);

    headLeft = new Label(this);
    headLeft->setPixmap(roundHead(QStringLiteral("客"), QColor(120, 180, 240)));
    headRight = new Label(this);
    headRight->setPixmap(roundHead(QStringLiteral("我"), QColor(255, 120, 90)));
    // The left head and tail start hidden; layoutDefaultViews sets which side shows.
    headLeft->hide();

    timeLab = label(this, 11, Qt::white);
    timeLab->setAlignment(Qt::AlignCenter);
    // The time is a small rounded pill.
    timeLab->setStyleSheet(
        QStringLiteral("color: white; background: rgb(200,200,200); border-radius: 3px;"));

    pointLeft = new Label(this);
    pointLeft->setPixmap(tail(false));
    pointLeft->hide();
    pointRight = new Label(this);
    pointRight->setPixmap(tail(true));

    backView = new QWidget(this);
    // The object name limits the "#bubble" rule to the bubble itself, not the labels inside it.
    backView->setObjectName(QStringLiteral("bubble"));
    backView->setAttribute(Qt::WA_StyledBackground);
    backView->setStyleSheet(QStringLiteral(
        "#bubble { background: white; border: 1px solid rgb(220,220,220); border-radius: 6px; }"));

    titleLab = label(backView, 14, QColor(51, 51, 51), true);
    image = new Label(backView);
    image->setScaledContents(true);
    image->setStyleSheet(QStringLiteral("background: rgb(245,245,245);"));
    orderLab = label(backView, 12, QColor(120, 120, 120));
    moneyTag = label(backView, 12, QColor(120, 120, 120));
    moneyTag->setText(QStringLiteral("利润:"));
    money = label(backView, 13, QColor(255, 41, 104), true);
    stateLab = label(backView, 12, QColor(255, 140, 0));
    xiangqingLab = label(backView, 12, QColor(150, 150, 150));
    xiangqingLab->setText(QStringLiteral("查看详情 >"));
    auto* line = new QWidget(backView);
    line->setObjectName(QStringLiteral("bubbleLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgb(230,230,230);"));
    // Zero width until layoutDefaultViews knows the bubble's width.
    line->setGeometry(10, 104, 0, 1);
}

QString MsgKeHuTableViewCell::profitText(const SporderList& order) {
    // In double: single precision loses cents from 65,536 yuan on.
    const double profit =
        ns::doubleValue(order.selling_prices) - ns::doubleValue(order.purchase_price);
    // Selling price "12.50" and purchase price "8.30" give "4.20元"; a higher purchase price gives
    // a negative profit.
    return QString::asprintf("%.2f元", profit);
}

void MsgKeHuTableViewCell::setOrder(const SporderList& order) {
    // The spaces pad the text inside the pill.
    timeLab->setText(QStringLiteral(" %1 ").arg(ns::text(order.order_time)));
    titleLab->setText(ns::labelText(order.product_name));
    orderLab->setText(ns::text(order.order_sn));
    money->setText(profitText(order));
    stateLab->setText(ns::labelText(order.order_status));
    ImageLoader::shared().setImage(image, ns::labelText(order.product_thumb));
    layoutDefaultViews();
}

void MsgKeHuTableViewCell::layoutDefaultViews() {
    const int w = width();
    const bool right = bubbleOnRight();
    // The pill fits its time, but no wider than the row: a longer time ends in "…".
    const int tw = std::min(timeLab->sizeHint().width() + 8, w - 20);
    timeLab->setGeometry((w - tw) / 2, 10, tw, 18);
    headLeft->setGeometry(10, 40, 40, 40);
    headRight->setGeometry(w - 50, 40, 40, 40);
    headLeft->setVisible(!right);
    headRight->setVisible(right);
    const int bubbleX = 60;
    // The bubble keeps 60 points on each side for the heads; w = 375 gives 255.
    const int bubbleW = w - 120;
    backView->setGeometry(bubbleX, 40, bubbleW, 130);
    // Each tail overlaps the bubble by 1 point, so its open side covers the bubble's border there.
    pointLeft->setGeometry(bubbleX - 7, 52, 8, 12);
    pointRight->setGeometry(bubbleX + bubbleW - 1, 52, 8, 12);
    pointLeft->setVisible(!right);
    pointRight->setVisible(right);
    // Raised so the tails draw above the bubble's border.
    pointRight->raise();
    pointLeft->raise();

    titleLab->setGeometry(10, 8, bubbleW - 20, 20);
    image->setGeometry(10, 34, 62, 62);
    const int textX = 82;
    // The text column starts right of the 62-point image; a 255 bubble gives 163, and the money
    // value gets 129 after its tag.
    const int textW = bubbleW - textX - 10;
    orderLab->setGeometry(textX, 34, textW, 18);
    moneyTag->setGeometry(textX, 56, 34, 18);
    money->setGeometry(textX + 34, 56, textW - 34, 18);
    stateLab->setGeometry(textX, 78, textW, 18);
    // The divider is not kept as a member, so it is found by its object name.
    if (auto* line = backView->findChild<QWidget*>(QStringLiteral("bubbleLine")))
        line->setGeometry(10, 104, bubbleW - 20, 1);
    // The details link fills the bubble's 130 height below the divider at 104, ending at 128.
    xiangqingLab->setGeometry(10, 106, bubbleW - 20, 22);
}
