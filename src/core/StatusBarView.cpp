/*
 * One shared translucent strip, parented to the key window when it is made, hidden and ignoring
 * the mouse so taps reach the widgets beneath.
 */
#include "core/StatusBarView.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

StatusBarView* StatusBarView::shared() {
    static QPointer<StatusBarView> view;
    // The QPointer turns null once the strip is deleted, for example with its window, and the next
    // call makes a new one.
    if (!view)
        view = new StatusBarView;
    return view;
}

StatusBarView::StatusBarView() {
    QWidget* key = Application::sharedApplication().keyWindow();
    if (!key)
        key = QApplication::activeWindow();
    if (key)
        setParent(key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, key ? key->width() : 375, kHeight);
    hide();
}

void StatusBarView::paintEvent(QPaintEvent*) {
    // An alpha of 102 out of 255 is the 40 % white.
    QPainter(this).fillRect(rect(), QColor(255, 255, 255, 102));
}
