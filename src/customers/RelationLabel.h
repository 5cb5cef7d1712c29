#pragma once
// The labels of the relation screens' rows and cards: a pixel font size, a colour, no ground.
#include "platform/uikit/PlainLabel.h"

#include <QColor>
#include <QLabel>

namespace RelationLabel {

inline QLabel* make(QWidget* parent, int px, const QColor& color, bool bold = false,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = PlainLabel::make(parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(align);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

} // namespace RelationLabel
