/*
 * Shows a copy menu on a right click, or on a left press still held after kLongPressMs; choosing
 * the menu's action puts the text on the clipboard and emits copied().
 */
#include "platform/uikit/CopyableLabel.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/Label.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

CopyableLabel::CopyableLabel(QWidget* parent) : Label(parent) {}

void CopyableLabel::showMenu() {
    // The menu deletes itself on close, which makes the QPointer null, so the next press can open
    // a new one.
    if (m_menu)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copyAction = menu->addAction(QStringLiteral("复制"));
    connect(copyAction, &QAction::triggered, this, [this, menu] {
        copy();
        menu->close();
    });
    m_menu = menu;
    // The menu pops up at the horizontal middle of the label's top edge.
    menu->popup(mapToGlobal(QPoint(width() / 2, 0)));
}

void CopyableLabel::copy() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text());
    emit copied(text());
}

void CopyableLabel::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    showMenu();
}

void CopyableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Each press gets a new number. The delayed check opens the menu only if the button is
        // still down and no later press began; for example, press 1, release, then press 2 within
        // the delay leaves press 1's check doing nothing.
        const quint64 press = ++m_press;
        Clock::instance().after(kLongPressMs, this, [this, press] {
            if (m_pressed && press == m_press)
                showMenu();
        });
    }
    Label::mousePressEvent(event);
}

void CopyableLabel::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false; // a short tap is no long press
    Label::mouseReleaseEvent(event);
}
