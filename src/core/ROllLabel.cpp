/*
 * Runs a marquee by sliding one or two Label children with QPropertyAnimation on a repeating step
 * timer. A title call measures the text, rebuilds the labels at their start places and starts the
 * timer. Each tick animates the labels toward a target and, through Clock, lands them back at the
 * start once the slide's time is up. A generation counter lets only the latest slide land.
 */
#include "core/ROllLabel.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <cmath>

namespace {
// Only bits 16 and 17 choose the curve; for example (2 << 16) | 5 gives OutQuad, and 0 gives
// InOutQuad.
QEasingCurve curveFor(unsigned options) {
    switch (options & (3u << 16)) {
    case ROllLabel::kCurveEaseIn: return QEasingCurve::InQuad;
    case ROllLabel::kCurveEaseOut: return QEasingCurve::OutQuad;
    case ROllLabel::kCurveLinear: return QEasingCurve::Linear;
    default: return QEasingCurve::InOutQuad;
    }
}
} // namespace

ROllLabel::ROllLabel(const QRectF& frame, const QColor& background, QWidget* parent)
    : QWidget(parent) {
    setGeometry(frame.toRect());
    ViewColors::setBackgroundColor(this, background);
    auto* alpha = new QGraphicsOpacityEffect(this);
    alpha->setOpacity(0.5);
    setGraphicsEffect(alpha);
}

QSizeF ROllLabel::measure(const QString& text, const QFont& font) const {
    // Text wraps within a 10000 by 40 box and the size is clamped to it, so a taller text is cut
    // to 40.
    const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, 10000, 40),
                                                      Qt::TextWordWrap, text);
    return {std::min(r.width(), 10000.0), std::min(r.height(), 40.0)};
}

Label* ROllLabel::makeLabel(const QString& text, const QColor& color, const QFont& font) {
    auto* l = new Label(text, this);
    l->setFont(font);
    ViewColors::setTextColor(l, color);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->show();
    return l;
}

void ROllLabel::rollLabelTitle(const QString& text, const QColor& textColor, const QFont& font,
                               unsigned middleSpace) {
    m_space = middleSpace;
    m_contentSize = measure(text, font);
    const double w = m_contentSize.width(), h = m_contentSize.height();
    delete m_label1;
    delete m_label2;
    m_label1 = makeLabel(text, textColor, font);
    m_label2 = makeLabel(text, textColor, font);
    m_frame1 = QRectF(0, 0, w, h);
    // Example: a text 120 wide with middleSpace 20 puts the second copy at x 140.
    m_frame2 = QRectF(w + middleSpace, 0, w, h);
    m_label1->setGeometry(m_frame1.toRect());
    m_label2->setGeometry(m_frame2.toRect());
    m_x1 = m_frame1.x();
    m_x2 = m_frame2.x();
    beginScrollWithTimeOfTimer(unsigned(m_timeInterval), kTwoCopies);
    m_mode = kTwoCopies;
}

void ROllLabel::rollOnlyOneTitle(const QString& text, const QColor& textColor, const QFont& font) {
    m_contentSize = measure(text, font);
    m_rollFrame = QRectF(geometry());
    delete m_label1;
    delete m_label2;
    m_label2 = nullptr;
    m_label1 = makeLabel(text, textColor, font);
    m_frame1 = QRectF(0, 0, m_contentSize.width(), m_contentSize.height());
    m_label1->setGeometry(m_frame1.toRect());
    m_x1 = 0;
    beginScrollWithTimeOfTimer(unsigned(m_timeInterval), kOneCopy);
    m_mode = kOneCopy;
}

void ROllLabel::beginScrollWithTimeOfTimer(unsigned seconds, unsigned mode) {
    if (mode != kTwoCopies && mode != kOneCopy)
        return;
    // One step timer per marquee: a new start replaces the old one rather than adding to it.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_mode = mode;
    // A zero interval means 3 s; the cast drops fractions of m_timeInterval, so 2.7 gives a 2000
    // ms period.
    m_periodMs = qint64(seconds == 0 ? 3 : seconds) * 1000;
    m_timer = new RepeatingTimer(m_periodMs, this, [this] { step(); });
    m_timer->start();
    step(); // fired at once: the first step starts now
}

bool ROllLabel::isRunning() const { return m_timer && m_timer->isActive(); }

void ROllLabel::pause() {
    if (!m_timer)
        return;
    // Only the timer stops: a slide already running still finishes and lands.
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void ROllLabel::reStart() {
    // Before any start the mode is 0, which beginScrollWithTimeOfTimer rejects, so reStart then
    // does nothing.
    if (isRunning())
        return;
    beginScrollWithTimeOfTimer(unsigned(m_timeInterval), m_mode);
}

void ROllLabel::step() {
    // Unset options become 0 (ease-in-out) at the first step; a value set earlier is kept.
    if (m_animationOption == kOptionsUnset)
        m_animationOption = 0;
    ++m_steps;
    if (m_mode == kTwoCopies)
        stepTwoCopies();
    else if (m_mode == kOneCopy)
        stepOneCopy();
}

void ROllLabel::stepTwoCopies() {
    if (!m_label1 || !m_label2)
        return;
    // Both copies move left by one text width plus the gap, leaving 200 ms of the period at rest.
    // Example: width 120, gap 20, period 3000: label1 goes from 0 to -140 and label2 from 140 to 0
    // over 2800 ms.
    const double shift = m_frame1.width() + m_space;
    slide(m_x1 - shift, m_x2 - shift, m_periodMs - 200, [this] {
        // The second copy now stands where the first began: jump back unseen.
        place(m_frame1.x(), m_frame2.x());
    });
}

void ROllLabel::stepOneCopy() {
    if (!m_label1)
        return;
    const double x = m_x1;
    const double w = m_frame1.width();
    // From 0 on the first step, and from width() after each landing, the target is -w. Example:
    // widget 300, text 120: the text goes from 300 to -120.
    const double to = x - w - (std::abs(x) > 1e-9 ? width() : 0);
    slide(to, 0, m_periodMs - 100, [this] { place(width(), 0); });
}

void ROllLabel::slide(double to1, double to2, qint64 ms, std::function<void()> landed) {
    ms = std::max<qint64>(ms, 0);
    m_lastSlideMs = ms;
    m_sliding = true;
    // Each slide takes a new generation, so the landing of a replaced slide is skipped.
    const quint64 generation = ++m_slideGeneration;
    const QEasingCurve curve = curveFor(m_animationOption);
    auto animate = [&](QPropertyAnimation*& anim, Label* label, double to) {
        if (!label)
            return;
        if (!anim)
            anim = new QPropertyAnimation(label, "pos", this);
        anim->stop();
        anim->setTargetObject(label);
        anim->setDuration(int(ms));
        anim->setEasingCurve(curve);
        // Starting from the current position lets a slide begun mid-move continue from where the
        // label is; y is kept.
        anim->setStartValue(label->pos());
        anim->setEndValue(QPoint(int(std::lround(to)), label->y()));
        anim->start();
    };
    animate(m_anim1, m_label1, to1);
    if (m_mode == kTwoCopies)
        animate(m_anim2, m_label2, to2);
    m_x1 = to1;
    if (m_mode == kTwoCopies)
        m_x2 = to2;
    Clock::instance().after(ms, this, [this, generation, landed] {
        if (generation != m_slideGeneration)
            return;
        m_sliding = false;
        landed();
    });
}

void ROllLabel::place(double x1, double x2) {
    // Stopping the animations first keeps a running one from moving the labels after the jump.
    if (m_anim1)
        m_anim1->stop();
    if (m_anim2)
        m_anim2->stop();
    m_x1 = x1;
    m_x2 = x2;
    if (m_label1)
        m_label1->move(int(std::lround(x1)), m_label1->y());
    if (m_label2 && m_mode == kTwoCopies)
        m_label2->move(int(std::lround(x2)), m_label2->y());
}
