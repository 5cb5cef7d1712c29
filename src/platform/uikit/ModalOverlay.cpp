/*
 * Covers the host's top-level window with a translucent black layer and takes the panel as its
 * child. It lays the panel out again on each window resize, seen through an event filter, and
 * reports presses outside it.
 */
#include "platform/uikit/ModalOverlay.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

ModalOverlay::ModalOverlay(QWidget* host, QWidget* panel, Placement placement)
    : QWidget(host->window()), m_panel(panel), m_placement(placement) {
    setObjectName("modalOverlay");
    panel->setParent(this);
    // Without this filter the layer and panel would keep their first size after the window
    // resizes.
    parentWidget()->installEventFilter(this);
    relayout();
    show();
    raise();
}

QWidget* ModalOverlay::defaultHost() {
    if (Window* window = Application::sharedApplication().keyWindow())
        return window;
    return QApplication::activeWindow();
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return false;
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint()))
        emit outsideClicked();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 100));
}

void ModalOverlay::relayout() {
    setGeometry(parentWidget()->rect());
    const QSize hint = m_panel->sizeHint();
    if (m_placement == Placement::Center) {
        // A centred panel is at most 270 wide, with 10 kept on each side: a 300-wide window gives
        // 270, a 250-wide one 230.
        const int w = qMin(270, width() - 20);
        const int h = qMin(m_panel->heightForWidth(w) > 0 ? m_panel->heightForWidth(w) : hint.height(),
                           height() - 20);
        m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    } else {
        // A bottom panel sits 8 from the sides and bottom, and its height is capped to leave 8
        // above.
        const int w = width() - 16;
        const int h = qMin(m_panel->heightForWidth(w) > 0 ? m_panel->heightForWidth(w) : hint.height(),
                           height() - 16);
        m_panel->setGeometry(8, height() - h - 8, w, h);
    }
}
