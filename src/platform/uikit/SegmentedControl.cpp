/*
 * Draws a row of equal-width segments inside a rounded outline, fills the selected one with the
 * tint and maps mouse releases to segments. segmentRect gives the geometry that hit testing, the
 * dividers, the selected fill and the title rects all derive from, so they stay aligned. A user's
 * choice goes through selectSegment, which emits valueChanged; the setters only store and repaint.
 */
#include "platform/uikit/SegmentedControl.h"

#include "platform/uikit/FittedTitle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_titles(titles) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SegmentedControl::setTitleForSegmentAtIndex(const QString& title, int index) {
    if (index < 0 || index >= m_titles.size())
        return;
    m_titles[index] = title;
    update();
}

void SegmentedControl::insertSegment(const QString& title, int index) {
    // An out-of-range index is clamped: with 3 titles, 7 appends at 3 and -2 inserts at 0.
    index = qBound(0, index, int(m_titles.size()));
    m_titles.insert(index, title);
    // Keeps the same title selected: with segment 1 selected, inserting at 0 makes it 2.
    // kNoSegment stays, as -1 is below any index.
    if (m_selected >= index)
        ++m_selected;
    // sizeHint depends on the number of titles, so the layout is told to ask again.
    updateGeometry();
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (index != kNoSegment && (index < 0 || index >= m_titles.size()))
        return;
    m_selected = index;
    update();
}

void SegmentedControl::setTintColor(const QColor& color) {
    m_tint = color;
    update();
}

void SegmentedControl::selectSegment(int index) {
    // segmentAt gives kNoSegment for a release outside every segment, which the range check
    // rejects.
    if (index < 0 || index >= m_titles.size() || !isEnabled() || index == m_selected)
        return;
    m_selected = index;
    update();
    emit valueChanged(index);
}

QRectF SegmentedControl::segmentRect(int index) const {
    // The half-pixel inset centres 1 px lines on pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // qMax avoids dividing by zero when there are no titles. A 200 px widget has a 199 px frame,
    // so 3 segments are 66.33 px each.
    const double w = frame.width() / qMax(1, int(m_titles.size()));
    return {frame.left() + index * w, frame.top(), w, frame.height()};
}

int SegmentedControl::segmentAt(const QPoint& pos) const {
    for (int i = 0; i < m_titles.size(); ++i)
        if (segmentRect(i).contains(pos))
            return i;
    return kNoSegment;
}

QSize SegmentedControl::sizeHint() const {
    int w = 0;
    for (const QString& t : m_titles)
        w = qMax(w, fontMetrics().horizontalAdvance(t) + 24);
    // The widest title plus 24 px, times the number of segments, at least 60: a 40 px widest title
    // over 3 segments gives 192 × 29.
    return {qMax(60, w * int(m_titles.size())), 29};
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        selectSegment(segmentAt(event->position().toPoint()));
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_tint;
    if (!isEnabled())
        tint.setAlpha(110);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 4, 4);
    p.fillPath(outline, palette().color(QPalette::Base));
    if (m_selected >= 0) {
        p.save();
        // Clipping to the outline rounds the selected fill's corners at both ends.
        p.setClipPath(outline);
        p.fillRect(segmentRect(m_selected), tint);
        p.restore();
    }
    p.setPen(QPen(tint, 1));
    p.drawPath(outline);
    // Starts at 1: there is no divider before the first segment.
    for (int i = 1; i < m_titles.size(); ++i) {
        const double x = segmentRect(i).left();
        p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        // The selected title is white on the tinted fill; the others use the tint.
        p.setPen(i == m_selected ? QColor(Qt::white) : tint);
        FittedTitle::draw(&p, m_titles[i], titleFont(), titleRect(i), Qt::AlignCenter);
    }
}

QFont SegmentedControl::titleFont() const {
    QFont f = font();
    f.setPixelSize(13);
    return f;
}

// The segment within its outline and dividers, a little room kept on each side.
QRect SegmentedControl::titleRect(int index) const {
    constexpr int kInset = 3;
    const QRectF segment = segmentRect(index);
    // Pixel edges are rounded inwards before the inset: a segment from 66.33 to 132.67 gives left
    // 67 + 3 = 70 and right 132 - 3 = 129, so width 59.
    const int left = int(std::ceil(segment.left())) + kInset;
    const int right = int(std::floor(segment.right())) - kInset;
    // The width never goes below 0 when segments are narrower than the two insets.
    return {left, int(segment.top()), std::max(0, right - left), int(segment.height())};
}
