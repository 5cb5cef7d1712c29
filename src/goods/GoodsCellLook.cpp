/*
 * Builds the widgets the goods cells share, each created as a child of the widget passed in.
 * Headline bundles the top of a row (picture, name, price, second line and tag), shows a row's
 * texts in them and places them. Its layout returns the x where the texts start, so a cell can
 * line up further labels with layoutAgentLine.
 */
#include "goods/GoodsCellLook.h"

#include "core/StrikeThroughLabel.h"
#include "goods/GoodsText.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace GoodsCellLook {

namespace {
// Style-sheet colour text: QColor(0, 122, 255) gives "rgb(0,122,255)", and alpha is dropped.
QString colorCss(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }
} // namespace

Label* picture(QWidget* parent) {
    auto* pic = new Label(parent);
    pic->setScaledContents(true);
    pic->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225); border-radius: 4px;"
                                      " background: rgb(245,245,245);"));
    return pic;
}

Label* label(QWidget* parent, int pixelSize, const QColor& color, bool bold) {
    auto* l = new Label(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;%3")
                         .arg(colorCss(color))
                         .arg(pixelSize)
                         .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
    return l;
}

Label* fittingLabel(QWidget* parent, int pixelSize, const QColor& color) {
    auto* l = new Label(parent);
    l->setShrinks(true);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

Label* goodsName(QWidget* parent) {
    auto* name = fittingLabel(parent, 15);
    // Shrinking is turned back off so the name keeps its 15 pixels and wraps to two lines instead.
    name->setShrinks(false);
    name->setNumberOfLines(2);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return name;
}

QPushButton* button(const QString& title, QWidget* parent, const QString& icon) {
    auto* b = new Button(title, parent);
    // An empty icon name adds no icon; otherwise the name maps to ":/images/<name>.png".
    if (!icon.isEmpty())
        b->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(icon)));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(102,102,102); font-size: 13px; border: 0.5px solid rgb(190,190,190);"
        " border-radius: 3px; background: white; padding: 0 4px; }"
        "QPushButton:disabled { color: rgb(200,200,200); border-color: rgb(225,225,225); }"
        "QPushButton:pressed { background: rgb(240,240,240); }"));
    return b;
}

Label* tag(QWidget* parent) {
    auto* l = new Label(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: rgb(0,122,255); font-size: 11px;"
                                    " border: 1px solid rgb(0,122,255); border-radius: 3px;"));
    return l;
}

QPushButton* actionButton(const QString& title, QWidget* parent, std::function<void()> onTap) {
    QPushButton* b = button(title, parent);
    // The parent is the connection's context, so the tap handler goes away with the parent. onTap
    // is moved into the lambda, which owns it from then on.
    QObject::connect(b, &QPushButton::clicked, parent, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

void layoutAgentLine(Label* agentPrice, Label* stock, int x, int top, int w) {
    // The stock takes the last 92 points (80 wide, 12 to the edge), and the agent price fills from
    // x up to it. At width 375 and x 118, the agent price spans 165 points and the stock starts at
    // 283.
    agentPrice->setGeometry(x, top, w - x - 92, 17);
    stock->setGeometry(w - 92, top, 80, 17);
}

Headline::Headline(QWidget* cell, const QColor& secondColor)
    : pic(picture(cell)), title(goodsName(cell)), price(fittingLabel(cell, 16, kPrice)),
      second(new StrikeThroughLabel(cell)), ziYing(tag(cell)) {
    second->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(colorCss(secondColor)));
}

void Headline::show(const GoodsText::RowTexts& texts, const QString& secondLine,
                    const QJsonValue& pictureAddress) {
    title->setText(texts.title);
    price->setText(texts.sellPrice);
    second->setText(secondLine);
    // Reset on every show so a reused label never keeps a strike-through.
    second->setStrikeThroughEnabled(false);
    ziYing->setText(texts.ziYing);
    ImageLoader::shared().setImage(pic, ns::labelText(pictureAddress));
}

int Headline::layout(int w, int side, int titleTop, int titleHeight, int priceTop, int secondTop,
                     int secondIndent) const {
    pic->setGeometry(12, 12, side, side);
    // With a pictureSide of 96, the texts start at x = 12 + 96 + 10 = 118.
    const int x = 12 + side + 10;
    title->setGeometry(x, titleTop, w - x - 12, titleHeight);
    // The price stops 84 points short of the edge, leaving room for the 60-point tag placed 72
    // from the right with a 12-point gap between them.
    price->setGeometry(x, priceTop, w - x - 84, 20);
    ziYing->setGeometry(w - 72, priceTop + 1, 60, 18);
    const int sx = x + secondIndent;
    second->setGeometry(sx, secondTop, w - sx - 12, 17);
    return x;
}

} // namespace GoodsCellLook

QLineEdit* GoodsCellLook::formField(QWidget* parent, const QString& placeholder) {
    auto* f = new TextField(parent);
    f->setPlaceholderText(placeholder);
    f->setFrame(false);
    f->setStyleSheet(QStringLiteral("font-size: 14px;"));
    return f;
}
