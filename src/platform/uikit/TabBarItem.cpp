/*
 * Holds one tab's title, images, badge and two title colours, and emits changed from every setter
 * so the tab bar repaints.
 */
#include "platform/uikit/TabBarItem.h"

TabBarItem::TabBarItem(QObject* parent)
    : QObject(parent), m_normalColor(146, 146, 146), m_selectedColor(0, 122, 255) {}

void TabBarItem::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const QPixmap& image) {
    m_image = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const QPixmap& image) {
    m_selectedImage = image;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString& value) {
    // A null badge and an empty badge compare equal as strings, so nullness is checked too;
    // switching between them still emits changed.
    if (value.isNull() == m_badge.isNull() && value == m_badge)
        return;
    m_badge = value;
    emit changed();
}

QColor TabBarItem::titleColor(State state) const {
    return state == State::Selected ? m_selectedColor : m_normalColor;
}

void TabBarItem::setTitleColor(const QColor& color, State state) {
    (state == State::Selected ? m_selectedColor : m_normalColor) = color;
    emit changed();
}
