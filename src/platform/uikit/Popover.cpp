/*
 * A popover lays a full-window PopoverLayer over the view's window. The layer paints the dark
 * rounded frame and its arrow, holds the content as a child, and reports any press outside the
 * frame, which dismisses the popover. showAtPoint() computes the frame from the content's size and
 * the arrow point, then moves the popover to the end of a static list. dismiss() and the
 * destructor remove it from that list, so lastShown() gives the most recently shown popover that
 * is still open.
 */
#include "platform/uikit/Popover.h"

#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {
constexpr int kArrow = 10;  // arrow height
constexpr int kBorder = 4;  // frame around the content
constexpr int kMargin = 4;  // to the window's edges

QList<Popover*>& popoversOnScreen() {
    static QList<Popover*> list;
    return list;
}

// Covers the window, takes every tap outside the popover and draws the frame with its arrow.
class PopoverLayer : public QWidget {
public:
    PopoverLayer(QWidget* window, std::function<void()> outside)
        : QWidget(window), m_outside(std::move(outside)) {
        setObjectName("popoverLayer");
        // Watches the window's resizes through the filter below, so the layer keeps covering the
        // whole window.
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
    QRect frame;
    QPoint tip;
    bool down = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A press inside the frame that reaches the layer is ignored. Only a press outside the
        // frame closes the popover.
        if (!frame.contains(event->position().toPoint()) && m_outside)
            m_outside();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(frame), 6, 6);
        QPolygonF arrow;
        // The arrow's base sits one pixel inside the frame's top or bottom edge, so the united
        // path has no seam where they meet.
        const double base = down ? frame.top() + 1 : frame.bottom() - 1;
        arrow << QPointF(tip.x() - kArrow, base) << QPointF(tip) << QPointF(tip.x() + kArrow, base);
        QPainterPath arrowPath;
        arrowPath.addPolygon(arrow);
        path = path.united(arrowPath);
        // Shadow: the same shape, shifted 2 pixels down in translucent black, painted under the
        // frame.
        p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 40));
        p.fillPath(path, QColor(30, 30, 30, 235));
    }

private:
    std::function<void()> m_outside;
};
} // namespace

Popover::Popover(QObject* parent) : QObject(parent) {}

Popover::~Popover() {
    popoversOnScreen().removeAll(this);
    delete m_layer;
}

void Popover::showAtPoint(const QPoint& point, QWidget* view, QWidget* content,
                          Direction direction) {
    delete m_layer;
    QWidget* window = view->window();
    auto* layer = new PopoverLayer(window, [this] { tapOutside(); });
    m_layer = layer;
    m_content = content;
    m_direction = direction;
    m_point = view->mapTo(window, point);
    const QSize size = content->size();
    const int w = size.width() + 2 * kBorder;
    const int h = size.height() + 2 * kBorder;
    // Centred on the point, then kept kMargin from the window's edges. For example, a 200-wide
    // content gives w 208. At point x 30 in a 375-wide window, 30 - 104 = -74 is raised to 4, and
    // the upper bound is 375 - 208 - 4 = 163. The qMax keeps the upper bound from dropping under
    // kMargin when the frame is wider than the window.
    const int x = qBound(kMargin, m_point.x() - w / 2, qMax(kMargin, window->width() - w - kMargin));
    // Down puts the frame kArrow below the point. Up puts the frame's bottom kArrow above it.
    const int y = direction == Direction::Down ? m_point.y() + kArrow : m_point.y() - kArrow - h;
    layer->frame = QRect(x, y, w, h);
    layer->tip = m_point;
    layer->down = direction == Direction::Down;
    content->setParent(layer);
    content->move(x + kBorder, y + kBorder);
    content->show();
    layer->show();
    layer->raise();
    m_visible = true;
    popoversOnScreen().removeAll(this);
    popoversOnScreen().append(this);
}

QRect Popover::frameRect() const {
    if (auto* layer = static_cast<PopoverLayer*>(m_layer.data()))
        return layer->frame;
    return {};
}

void Popover::dismiss() {
    // A second call does nothing, so didDismiss is emitted once per showing.
    if (!m_visible)
        return;
    m_visible = false;
    popoversOnScreen().removeAll(this);
    if (m_layer) {
        m_layer->hide();
        // deleteLater, because dismiss() can run from inside the layer's own mousePressEvent
        // through tapOutside().
        m_layer->deleteLater();
    }
    emit didDismiss();
}

void Popover::tapOutside() { dismiss(); }

Popover* Popover::lastShown() { return popoversOnScreen().isEmpty() ? nullptr : popoversOnScreen().last(); }
