/*
 * Holds a bar button's title, image and enabled state, emitting changed() when one of them is set
 * so the bar redraws, and triggered() only for presses while enabled.
 */
#include "platform/uikit/BarButtonItem.h"

BarButtonItem::BarButtonItem(const QString& title, QObject* parent)
    : QObject(parent), m_title(title) {}

BarButtonItem::BarButtonItem(const QPixmap& image, QObject* parent)
    : QObject(parent), m_image(image) {}

void BarButtonItem::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void BarButtonItem::setImage(const QPixmap& image) {
    // Images are not compared, so every call emits changed().
    m_image = image;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::trigger() {
    if (m_enabled)
        emit triggered();
}
