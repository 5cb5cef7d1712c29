#include "finance/AccountCard.h"

#include "platform/uikit/PlainLabel.h"

#include <QPainter>
#include <QPainterPath>

namespace AccountCard {

void paint(QWidget* cell, const QColor& color) {
    QPainter p(cell);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(12, 10, cell->width() - 24, cell->height() - 20), 8, 8);
    p.fillPath(path, color);
}

QLabel* label(QWidget* cell, int px, bool bold) {
    auto* l = PlainLabel::make(cell);
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

} // namespace AccountCard
