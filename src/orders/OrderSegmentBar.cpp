#include "orders/OrderSegmentBar.h"

#include "platform/uikit/Style.h"

#include <QPainter>

void OrderSegmentBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = numberOfSegments();
    if (n == 0)
        return;
    const double w = double(width()) / n;
    QFont f = font();
    f.setPixelSize(15);
    p.setFont(f);
    for (int i = 0; i < n; ++i) {
        const QRectF cell(i * w, 0, w, height());
        const bool selected = i == selectedSegmentIndex();
        p.setPen(selected ? Style::systemBlue() : QColor(Qt::black));
        p.drawText(cell, Qt::AlignCenter, titleForSegmentAtIndex(i));
        if (selected) {
            const double textWidth = p.fontMetrics().horizontalAdvance(titleForSegmentAtIndex(i)) + 10;
            p.fillRect(QRectF(cell.center().x() - textWidth / 2, height() - 3, textWidth, 3), Style::systemBlue());
        }
    }
}
