#include "finance/AccountCard.h"
#include "platform/uikit/Label.h"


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

Label* label(QWidget* cell, int px, bool bold) {
    // A name or account too long for the card ends in "…" rather than being cut through.
    auto* l = new Label(cell);
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

} // namespace AccountCard
