/*
 * Lays the title out as one line in the rect's width using TextFitting, draws it through
 * Label::drawLines, and returns that line's text, or an empty string when no line results.
 */
#include "platform/uikit/FittedTitle.h"

#include "platform/uikit/Label.h"
#include "platform/uikit/TextFitting.h"

namespace FittedTitle {

QString draw(QPainter* painter, const QString& title, const QFont& font, const QRect& rect, Qt::Alignment align) {
    const QList<TextFitting::Line> lines = TextFitting::layOut(title, {}, font, rect.width(), -1, 1, false);
    Label::drawLines(painter, lines, font, rect, align);
    return lines.isEmpty() ? QString() : lines.first().text;
}

} // namespace FittedTitle
