/*
 * A full-size overlay holds an inner panel, m_menu, which carries the content. showInView
 * reparents the overlay onto the view, covers it, lays the panel along the top and raises it. A
 * press outside the panel dismisses the menu, and m_open makes dismissed fire once per opening.
 * The overlay itself paints a translucent black backdrop.
 */
#include "platform/uikit/DropDownMenu.h"

#include "platform/uikit/ViewColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

DropDownMenu::DropDownMenu(QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content), m_menu(new QWidget(this)) {
    setMenuBackgroundColor(Qt::white);
    if (content)
        content->setParent(m_menu);
    // It stays hidden until showInView.
    hide();
}

void DropDownMenu::setMenuBackgroundColor(const QColor& color) {
    m_menu->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(m_menu, color);
}

void DropDownMenu::showInView(QWidget* view) {
    if (!view)
        return;
    if (parentWidget() != view)
        setParent(view);
    setGeometry(view->rect());
    layoutContent();
    show();
    raise();
    if (m_content)
        m_content->show();
    m_open = true;
}

void DropDownMenu::dismiss() {
    // Without this guard, presses on a closed menu would emit dismissed again.
    if (!m_open)
        return;
    m_open = false;
    hide();
    emit dismissed();
}

void DropDownMenu::layoutContent() {
    // The content keeps its own height, capped at the overlay's. For example, content 300 high in
    // a view 200 high gets 200.
    const int h = m_content ? std::min(m_content->height(), height()) : 0;
    m_menu->setGeometry(0, 0, width(), h);
    if (m_content)
        m_content->setGeometry(0, 0, width(), h);
}

void DropDownMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

void DropDownMenu::mousePressEvent(QMouseEvent* event) {
    if (!m_menu->geometry().contains(event->position().toPoint()))
        dismiss();
}

void DropDownMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}
