/*
 * Renders the whole window onto white and scans the part's rectangle, clipped to the window, for
 * pixels whose grey is below 128, keeping the topmost and bottommost such rows. With none found,
 * INT_MAX and -1 remain.
 */
#include "InkRows.h"

#include <QImage>
#include <QWidget>
#include <algorithm>

InkRows inkRows(QWidget* window, QWidget* part) {
    QImage shot(window->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    window->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect area = QRect(part->mapTo(window, QPoint(0, 0)), part->size()).intersected(shot.rect());
    InkRows ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}
