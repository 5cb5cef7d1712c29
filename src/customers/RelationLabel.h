#pragma once
// The labels of the relation screens' rows and cards: a pixel font size, a colour, no ground.
#include "platform/uikit/Label.h"

#include <QColor>
#include <QLabel>

namespace RelationLabel {

inline void style(Label* l, int px, const QColor& color, bool bold = false,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(align);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
}

inline Label* make(QWidget* parent, int px, const QColor& color, bool bold = false,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new Label(parent);
    style(l, px, color, bold, align);
    return l;
}

// A label of markup the row builds itself (a name in black, the rest in grey). It holds no
// link, so it takes no part in a tap: a rich-text label would keep the release of a tap on its
// text to itself and the row under it would never open.
inline void styleRich(Label* l, int px, const QColor& color) {
    style(l, px, color);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
}

inline Label* makeRich(QWidget* parent, int px, const QColor& color) {
    auto* l = new Label(parent);
    styleRich(l, px, color);
    return l;
}

} // namespace RelationLabel
