/*
 * A horizontally scrolling bar of titles with a sliding underline. TamselSegmentLayout computes
 * the frames, underline, scroll offset, hit test and edge lines, and this widget places child
 * views at those positions. The titles sit in a content view moved left by the offset; m_offset
 * holds the target and m_shownOffset the position drawn, which the scroll animation moves. A tap
 * selects the title, moves the underline and scroll, then reports the index to the delegate or
 * else the block. A press that moves past the drag distance only scrolls.
 */
#include "core/TamselSegmentControl.h"

#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {
const QColor kEdgeLine(170, 170, 170, 128);
const QColor kBottomLine(170, 170, 170);
const QColor kTitle(102, 102, 102);
const QColor kUnderline(0, 122, 255);
constexpr int kAnimationMs = 300;

QFont titleFont() {
    QFont f = QApplication::font();
    f.setPixelSize(16);
    return f;
}

// One static measure serves every bar, so setTextMeasure changes title widths for all of them.
TamselSegmentLayout::Measure& measureRef() {
    static TamselSegmentLayout::Measure measure;
    return measure;
}

QWidget* colouredView(QWidget* parent, const QColor& c) { return new ColorView(c, parent); }

// For example, with a bar 320 wide, QRectF(319.5, 0, 0.5, h) becomes x 319 and width 1.
QRect pixels(const QRectF& r) {
    // Sub-point lines (0.5) still get one device pixel.
    return QRect(int(std::floor(r.x())), int(std::floor(r.y())),
                 std::max(1, int(std::lround(r.width()))), std::max(1, int(std::lround(r.height()))));
}
} // namespace

TamselSegmentControlItem::TamselSegmentControlItem(const QRectF& frame, const QString& title,
                                                   QWidget* parent)
    : QWidget(parent) {
    // Presses go through the items to the bar, which does its own hit test on the frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame.toRect());
    titleLabel = new Label(title, this);
    titleLabel->setFont(titleFont());
    ViewColors::setTextColor(titleLabel, kTitle);
    titleLabel->setAlignment(Qt::AlignCenter);
    // The title is inset by the padding on both sides of its item frame.
    titleLabel->setGeometry(QRectF(TamselSegmentLayout::kPadding, 0,
                                   frame.width() - 2 * TamselSegmentLayout::kPadding,
                                   frame.height())
                                .toRect());
}

void TamselSegmentControl::setTextMeasure(Measure measure) { measureRef() = std::move(measure); }

double TamselSegmentControl::measureTitle(const QString& title) {
    if (measureRef())
        return measureRef()(title);
    // Without a set measure, widths come from the metrics of the same 16-pixel title font the
    // labels use.
    return QFontMetricsF(titleFont()).horizontalAdvance(title);
}

TamselSegmentControl::TamselSegmentControl(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    setGeometry(frame.toRect());
    build();
}

TamselSegmentControl::TamselSegmentControl(const QRectF& frame, const QStringList& items,
                                           QWidget* parent)
    : TamselSegmentControl(frame, parent) {
    initItemsWithTitleArray(items);
}

TamselSegmentControl::TamselSegmentControl(const QRectF& frame, const QStringList& items,
                                           SelectedBlock block, QWidget* parent)
    : TamselSegmentControl(frame, items, parent) {
    m_block = std::move(block);
}

TamselSegmentControl::TamselSegmentControl(const QRectF& frame, const QStringList& items,
                                           QObject* delegate, QWidget* parent)
    : TamselSegmentControl(frame, items, parent) {
    // Kept as a QObject; whether it is a TamselSegmentControlDelegate is checked only when an
    // index is reported.
    m_delegate = delegate;
}

void TamselSegmentControl::build() {
    m_contentView = new QWidget(this);
    m_leftShadow = colouredView(this, kEdgeLine);
    m_rightShadow = colouredView(this, kEdgeLine);
    // The bottom line runs along the content rather than the bar: a background the screens
    // give the bar paints the content view, and the titles in it, over anything beneath.
    m_bottomLine = colouredView(m_contentView, kBottomLine);
    m_leftShadow->hide();
    m_rightShadow->hide();

    // The animation moves only the drawn position; scrollTo has already set m_offset to the
    // target.
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(kAnimationMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shownOffset = v.toDouble();
        m_contentView->move(int(std::lround(-m_shownOffset)), 0);
    });
    placeChrome();
}

void TamselSegmentControl::placeChrome() {
    const double w = width(), h = height();
    m_leftShadow->setGeometry(pixels(QRectF(0, 0, 0.5, h)));
    // The right line stands inside the bar, on its last point.
    m_rightShadow->setGeometry(pixels(QRectF(w - 0.5, 0, 0.5, h)));
    // The content is never narrower than the bar, so the bottom line spans the bar even with few
    // titles.
    const int contentW = std::max(int(std::ceil(contentWidth())), int(w));
    m_contentView->setGeometry(int(std::lround(-m_shownOffset)), 0, contentW, int(h));
    // As wide as the content, it stays under the whole bar however the content scrolls. It
    // lies over the titles and under the underline, so the underline on the same last row
    // shows both its points; the edge lines stand over all.
    m_bottomLine->setGeometry(pixels(QRectF(0, h - 0.5, contentW, 0.5)));
    // The raises set the stacking: bottom line over the titles, underline over it, and the edge
    // lines on top.
    m_bottomLine->raise();
    if (m_lineView)
        m_lineView->raise();
    m_leftShadow->raise();
    m_rightShadow->raise();
}

void TamselSegmentControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChrome();
    resetShadowView();
}

void TamselSegmentControl::setItem(const QStringList& items) {
    initItemsWithTitleArray(items);
}

void TamselSegmentControl::setItem(const QStringList& items, SelectedBlock block) {
    m_block = std::move(block);
    initItemsWithTitleArray(items);
}

void TamselSegmentControl::initItemsWithTitleArray(const QStringList& titles) {
    qDeleteAll(m_items);
    m_items.clear();
    if (titles.isEmpty())
        return;
    // Frames are computed for the bar's current height and are what taps and the underline use
    // from here on.
    m_itemFrames = TamselSegmentLayout::itemFrames(titles, height(), &measureTitle);
    for (int i = 0; i < titles.size(); ++i) {
        auto* item = new TamselSegmentControlItem(m_itemFrames[i], titles[i], m_contentView);
        item->show();
        m_items.append(item);
    }
    placeChrome();
    // Setting 0 before selectIndex(0) means selectIndex sees no change and does not animate the
    // underline, which is placed directly just below.
    m_currentIndex = 0;
    // After new titles the underline belongs under the first one, whatever stood selected.
    if (m_lineView)
        setLine(TamselSegmentLayout::underlineFrame(m_itemFrames[0]), false);
    selectIndex(0);
    resetShadowView();
}

void TamselSegmentControl::addRedLine() {
    // Made once, and only after there are frames to put it under.
    if (m_lineView || m_itemFrames.isEmpty())
        return;
    m_lineView = colouredView(m_contentView, kUnderline);
    m_lineAnimation = new QPropertyAnimation(m_lineView, "geometry", this);
    m_lineAnimation->setDuration(kAnimationMs);
    m_lineAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    setLine(TamselSegmentLayout::underlineFrame(m_itemFrames[0]), false);
    m_lineView->show();
}

void TamselSegmentControl::setLine(const QRectF& frame, bool animated) {
    // The frame is kept even before the line view exists.
    m_lineFrame = frame;
    if (!m_lineView)
        return;
    m_lineAnimation->stop();
    // The animation starts from the current geometry, so a move that is cut short carries on from
    // where the line stood; a hidden bar is placed at once.
    if (animated && isVisible()) {
        m_lineAnimation->setStartValue(m_lineView->geometry());
        m_lineAnimation->setEndValue(pixels(frame));
        m_lineAnimation->start();
    } else {
        m_lineView->setGeometry(pixels(frame));
    }
    m_lineView->raise();
}

void TamselSegmentControl::selectIndex(int index) {
    // Indexes come from taps and from screens; one outside the titles changes nothing.
    if (index < 0 || index >= m_itemFrames.size() || m_items.isEmpty())
        return;
    addRedLine();
    // Choosing the current index again leaves the underline alone but still scrolls the title into
    // place.
    if (index != m_currentIndex) {
        setLine(TamselSegmentLayout::underlineFrame(m_itemFrames[index]), true);
        m_currentIndex = index;
    }
    scrollTo(TamselSegmentLayout::scrollOffset(m_itemFrames, index, width()), true);
}

void TamselSegmentControl::moveIndexWithProgress(double progress) {
    const auto step = TamselSegmentLayout::moveWithProgress(m_itemFrames, m_currentIndex, progress);
    if (!step.moved)
        return;
    // The layout decides whether the progress reaches another title; the underline is then placed
    // directly, without animation.
    setLine(step.line, false);
    m_currentIndex = step.index;
}

void TamselSegmentControl::transformAction(int index) {
    if (m_delegate) {
        // A delegate that is not a TamselSegmentControlDelegate falls through to the block; a
        // matching one takes the index and the block is not called.
        if (auto* d = dynamic_cast<TamselSegmentControlDelegate*>(m_delegate.data())) {
            d->segmentControl(this, index);
            return;
        }
    }
    if (m_block)
        m_block(index);
}

void TamselSegmentControl::doTap(const QPointF& contentPoint) {
    const int index = TamselSegmentLayout::hitTest(m_itemFrames, contentPoint);
    // A negative index means the point hits no title.
    if (index < 0)
        return;
    selectIndex(index);
    transformAction(index);
}

void TamselSegmentControl::scrollTo(double x, bool animated) {
    m_scrollAnimation->stop();
    // The animation runs only when the bar is visible and the target differs by more than 0.01;
    // otherwise the content jumps. m_offset is set at once so the edge lines reflect the target.
    if (animated && isVisible() && std::abs(x - m_shownOffset) > 0.01) {
        m_offset = x;
        resetShadowView();
        m_scrollAnimation->setStartValue(m_shownOffset);
        m_scrollAnimation->setEndValue(x);
        m_scrollAnimation->start();
    } else {
        setContentOffset(x);
    }
}

void TamselSegmentControl::setContentOffset(double x) {
    // Stopping first lets a drag or wheel override a scroll that is still running.
    m_scrollAnimation->stop();
    m_offset = x;
    m_shownOffset = x;
    m_contentView->move(int(std::lround(-x)), 0);
    resetShadowView();
}

void TamselSegmentControl::resetShadowView() {
    // The previous state is passed back to the layout along with the new offset.
    m_shadows = TamselSegmentLayout::shadows(m_offset, contentWidth(), width(), m_shadows);
    m_leftShadow->setVisible(m_shadows.left);
    m_rightShadow->setVisible(m_shadows.right);
}

void TamselSegmentControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press only records where it started; selection waits for a release without a drag.
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    m_pressOffset = m_offset;
    event->accept();
}

void TamselSegmentControl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const double dx = event->position().x() - m_pressPos.x();
    // Once past the platform drag distance, the gesture stays a drag until release.
    if (!m_dragging && std::abs(dx) >= QApplication::startDragDistance())
        m_dragging = true; // from here on this gesture only scrolls
    if (m_dragging) {
        // For example, with content 500 and bar 320 the offset stays within 0 to 180. A drag with
        // dx of -50 from offset 100 gives 150.
        const double max = std::max(0.0, contentWidth() - width());
        setContentOffset(std::clamp(m_pressOffset - dx, 0.0, max));
    }
    event->accept();
}

void TamselSegmentControl::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // The release point is moved into content coordinates by the current offset before the hit
    // test.
    if (!m_dragging)
        doTap(event->position() + QPointF(m_offset, 0));
    m_dragging = false;
    event->accept();
}

void TamselSegmentControl::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    // The larger axis is used and half of it scrolls; for example, a delta of -120 adds 60 to the
    // offset. A bar whose content fits passes the wheel on.
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    const double max = std::max(0.0, contentWidth() - width());
    if (max <= 0)
        return QWidget::wheelEvent(event);
    setContentOffset(std::clamp(m_offset - delta / 2.0, 0.0, max));
    event->accept();
}
