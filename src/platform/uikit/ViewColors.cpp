#include "platform/uikit/ViewColors.h"

#include <QPainter>

namespace ViewColors {

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

namespace {
void apply(QWidget* w) {
    QString sheet;
    const QVariant fg = w->property("_viewTextColor");
    const QVariant bg = w->property("_viewBackgroundColor");
    if (fg.isValid())
        sheet += QStringLiteral("color:%1;").arg(css(fg.value<QColor>()));
    if (bg.isValid())
        sheet += QStringLiteral("background-color:%1;").arg(css(bg.value<QColor>()));
    w->setStyleSheet(sheet);
}
} // namespace

void setTextColor(QWidget* w, const QColor& c) {
    w->setProperty("_viewTextColor", c);
    apply(w);
}

void setBackgroundColor(QWidget* w, const QColor& c) {
    w->setAttribute(Qt::WA_StyledBackground);
    w->setProperty("_viewBackgroundColor", c);
    apply(w);
}

} // namespace ViewColors

ColorView::ColorView(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColorView::setColor(const QColor& c) {
    m_color = c;
    update();
}

void ColorView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_color); }
