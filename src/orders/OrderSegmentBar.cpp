/*
 * Paints the state bar itself: each segment gets an equal-width cell, its title is fitted into an
 * inset rect, and the selected one is drawn in blue with a 3 px bar at the bottom of its cell.
 * titleFont and titleRect override the base control's hooks with a 15 px font and the same inset
 * geometry the painting uses.
 */
#include "orders/OrderSegmentBar.h"

#include "platform/uikit/FittedTitle.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextFitting.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Room kept between a title and the next.
constexpr int kTitleInset = 3;
} // namespace

QFont OrderSegmentBar::titleFont() const {
    QFont f = font();
    f.setPixelSize(15);
    return f;
}

QRect OrderSegmentBar::titleRect(int index) const {
    // max(1, …) keeps zero segments from dividing by zero. Ceil on the left and floor on the right
    // keep the rect inside its cell: at width 375 with 5 segments w is 75, so segment 1 spans 78
    // to 147.
    const double w = double(width()) / std::max(1, numberOfSegments());
    const int left = int(std::ceil(index * w)) + kTitleInset;
    const int right = int(std::floor((index + 1) * w)) - kTitleInset;
    // Clamped at 0, so a cell too narrow for both insets gives an empty rect, not a negative
    // width.
    return {left, 0, std::max(0, right - left), height()};
}

void OrderSegmentBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = numberOfSegments();
    if (n == 0)
        return;
    const double w = double(width()) / n;
    const QFont f = titleFont();
    for (int i = 0; i < n; ++i) {
        const QRectF cell(i * w, 0, w, height());
        const bool selected = i == selectedSegmentIndex();
        p.setPen(selected ? Style::systemBlue() : QColor(Qt::black));
        const QString shown = FittedTitle::draw(&p, titleForSegmentAtIndex(i), f, titleRect(i), Qt::AlignCenter);
        if (selected) {
            // under the title as drawn, a little wider, within its cell
            const double underline = std::min(TextFitting::widthOf(shown, f) + 10, w);
            p.fillRect(QRectF(cell.center().x() - underline / 2, height() - 3, underline, 3), Style::systemBlue());
        }
    }
}
