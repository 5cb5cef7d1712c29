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
    if (!bg.isValid()) {
        // A bare declaration, so that callers may still add their own (a label's border).
        if (fg.isValid())
            sheet = QStringLiteral("color:%1;").arg(css(fg.value<QColor>()));
        w->setStyleSheet(sheet);
        return;
    }
    // The background is this widget's alone: a sheet's bare rule reaches every child too, and
    // would paint each label and button inside over what lies beneath it.
    static quint64 lastId = 0;
    if (!w->property("_viewColorsId").isValid())
        w->setProperty("_viewColorsId", ++lastId);
    if (fg.isValid())
        sheet += QStringLiteral("* { color:%1; } ").arg(css(fg.value<QColor>()));
    sheet += QStringLiteral("*[_viewColorsId=\"%1\"] { background-color:%2; }")
                 .arg(w->property("_viewColorsId").toULongLong())
                 .arg(css(bg.value<QColor>()));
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
