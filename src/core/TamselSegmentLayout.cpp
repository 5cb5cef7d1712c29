#include "core/TamselSegmentLayout.h"

#include <cmath>

namespace TamselSegmentLayout {

QList<QRectF> itemFrames(const QStringList& titles, double barHeight, const Measure& measure) {
    QList<QRectF> frames;
    frames.reserve(titles.size());
    double x = 0;
    for (const QString& title : titles) {
        const double w = title.isEmpty() || !measure ? 0 : std::max(0.0, measure(title));
        frames.append(QRectF(x, 0, w + 2 * kPadding, barHeight));
        x = frames.last().right();
    }
    return frames;
}

double contentWidth(const QList<QRectF>& frames) {
    return frames.isEmpty() ? 0 : frames.last().right();
}

QRectF underlineFrame(const QRectF& item) {
    return QRectF(item.x() + kPadding, item.height() - kLineHeight, item.width() - 2 * kPadding,
                  kLineHeight);
}

double scrollOffset(const QList<QRectF>& frames, int index, double barWidth) {
    if (index < 0 || index >= frames.size())
        return 0;
    const double m = frames[index].center().x();
    const double c = contentWidth(frames);
    if (m < barWidth / 2)
        return 0;
    if (m > c - barWidth / 2)
        return c <= barWidth ? 0 : c - barWidth;
    return m - barWidth / 2;
}

int hitTest(const QList<QRectF>& frames, const QPointF& p) {
    for (int i = 0; i < frames.size(); ++i) {
        const QRectF& f = frames[i];
        // Half-open on the right so a point on a shared edge belongs to one item.
        if (p.x() >= f.left() && p.x() < f.right() && p.y() >= f.top() && p.y() < f.bottom())
            return i;
    }
    return -1;
}

Shadows shadows(double offset, double contentWidth, double barWidth, Shadows previous) {
    if (offset < -kTolerance)
        return previous;
    Shadows s;
    if (offset > kTolerance) {
        s.left = true;
        s.right = std::abs(offset - (contentWidth - barWidth)) > kTolerance;
    } else {
        s.left = false;
        s.right = !(contentWidth < barWidth);
    }
    return s;
}

Progress moveWithProgress(const QList<QRectF>& frames, int current, double progress) {
    if (current < 0 || current >= frames.size())
        return {{}, current, false};
    const QRectF from = underlineFrame(frames[current]);
    const double p = progress - current;
    int neighbour = -1;
    if (p > 0 && current + 1 < frames.size())
        neighbour = current + 1;
    else if (p < 0 && current > 0)
        neighbour = current - 1;
    if (neighbour < 0)
        return {from, current, false};
    const QRectF to = underlineFrame(frames[neighbour]);
    const double f = std::abs(p);
    const double width = from.width() + f * (to.width() - from.width());
    const double cx = from.center().x() + f * (to.center().x() - from.center().x());
    QRectF line(cx - width / 2, from.y(), width, kLineHeight);
    int index = current;
    if (p > 1)
        index = current + 1;
    else if (p < -1)
        index = current - 1;
    return {line, index, true};
}

} // namespace TamselSegmentLayout
