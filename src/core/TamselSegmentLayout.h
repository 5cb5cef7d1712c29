#pragma once
// The arithmetic of the brand bar, apart from any widget: item frames from the title widths,
// the scroll offset that brings an item into view, the hit test of a tap, the underline under
// an item, the edge lines and the underline following a pager. The text width comes from the
// caller, so tests do not depend on fonts.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

namespace TamselSegmentLayout {

using Measure = std::function<double(const QString& title)>;

constexpr double kPadding = 12;        // space either side of a title
constexpr double kLineHeight = 2;
constexpr double kTolerance = 0.5;     // offsets are compared with this slack

// Items follow each other with no gap, each its text width plus 12 on either side.
QList<QRectF> itemFrames(const QStringList& titles, double barHeight, const Measure& measure);
double contentWidth(const QList<QRectF>& frames);

// The underline under an item: as wide as the title, its bottom on the bar's bottom.
QRectF underlineFrame(const QRectF& item);

// The horizontal offset that centres item `index` as far as the content allows.
double scrollOffset(const QList<QRectF>& frames, int index, double barWidth);

// Index of the first frame containing the point (content coordinates), or -1.
int hitTest(const QList<QRectF>& frames, const QPointF& point);

struct Shadows {
    bool left = false;
    bool right = false;
};
// Edge lines for an offset; a negative offset (bouncing at the start) keeps `previous`.
Shadows shadows(double offset, double contentWidth, double barWidth, Shadows previous);

// The underline part way from item `current` towards its neighbour for a fractional pager
// position; `index` is the new current item.
struct Progress {
    QRectF line;
    int index;
    bool moved; // false when there is no neighbour in that direction
};
Progress moveWithProgress(const QList<QRectF>& frames, int current, double progress);

} // namespace TamselSegmentLayout
