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

// A label of markup the row builds itself (a name in black, the rest in grey). It holds no
// link, so it takes no part in a tap: a rich-text label would keep the release of a tap on its
// text to itself and the row under it would never open.
inline QLabel* makeRich(QWidget* parent, int px, const QColor& color) {
    QLabel* l = make(parent, px, color);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

} // namespace RelationLabel
