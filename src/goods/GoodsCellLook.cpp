#include "goods/GoodsCellLook.h"

#include "platform/uikit/FittingLabel.h"
#include "platform/uikit/PlainLabel.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace GoodsCellLook {

namespace {
QString colorCss(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }
} // namespace

QLabel* picture(QWidget* parent) {
    auto* pic = new QLabel(parent);
    pic->setScaledContents(true);
    pic->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225); border-radius: 4px;"
                                      " background: rgb(245,245,245);"));
    return pic;
}

QLabel* label(QWidget* parent, int pixelSize, const QColor& color, bool bold) {
    auto* l = PlainLabel::make(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;%3")
                         .arg(colorCss(color))
                         .arg(pixelSize)
                         .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
    return l;
}

QLabel* fittingLabel(QWidget* parent, int pixelSize, const QColor& color) {
    auto* l = new FittingLabel(parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

QPushButton* button(const QString& title, QWidget* parent, const QString& icon) {
    auto* b = new QPushButton(title, parent);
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

QLabel* tag(QWidget* parent) {
    auto* l = PlainLabel::make(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: rgb(0,122,255); font-size: 11px;"
                                    " border: 1px solid rgb(0,122,255); border-radius: 3px;"));
    return l;
}

} // namespace GoodsCellLook
