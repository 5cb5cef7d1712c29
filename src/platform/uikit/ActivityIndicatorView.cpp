/*
 * Draws a twelve-spoke busy indicator whose brightest spoke advances on an 80 ms timer. The timer
 * runs only while the indicator is animating and shown: showEvent starts it and hideEvent stops
 * it.
 */
#include "platform/uikit/ActivityIndicatorView.h"

#include <QPainter>
#include <cmath>

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The step wraps from 0 to 11, so one full turn takes 12 × 80 = 960 ms.
        m_step = (m_step + 1) % 12;
        update();
    });
    hide();
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    show();
    // show() leaves the widget unseen under a hidden parent; showEvent starts the timer later,
    // once it appears.
    if (isVisible())
        m_timer.start();
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    m_timer.stop();
    if (m_hidesWhenStopped)
        hide();
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    if (hides && !m_animating)
        hide();
}

void ActivityIndicatorView::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ActivityIndicatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_animating)
        m_timer.start();
}

void ActivityIndicatorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop(); // no work while nobody sees it
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const double outer = side / 2, inner = side / 4.5, thick = std::max(1.5, side / 11);
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // The head spoke is solid, the others fade behind it.
        const int age = (m_step - i + 12) % 12;
        // For example, step 3 and spoke 5 give age 10 and alpha max(0.15, 1 − 10/12) ≈ 0.17. When
        // stopped, every spoke is drawn at 0.35.
        c.setAlphaF(m_animating ? std::max(0.15, 1.0 - age / 12.0) : 0.35);
        p.setPen(QPen(c, thick, Qt::SolidLine, Qt::RoundCap));
        // The spokes are 30 degrees apart, running clockwise from 12 o'clock. The outer end is
        // pulled in by half the pen width so the round cap stays inside the widget.
        const double a = i * M_PI / 6;
        p.drawLine(QPointF(std::sin(a) * inner, -std::cos(a) * inner),
                   QPointF(std::sin(a) * (outer - thick / 2), -std::cos(a) * (outer - thick / 2)));
    }
}
