/*
 * Gives a money row label its pixel font, a stylesheet colour and the plain-text format.
 */
#include "finance/MoneyRowLabels.h"
#include "platform/uikit/Label.h"

void MoneyRowLabels::styleLabel(Label* label, int pixelSize, const QColor& color, Qt::Alignment alignment) {
    QFont font;
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: rgb(%1,%2,%3);").arg(color.red()).arg(color.green()).arg(color.blue()));
    label->setTextFormat(Qt::PlainText);
    // An empty alignment tests false, so the label keeps its own.
    if (alignment)
        label->setAlignment(alignment);
}
