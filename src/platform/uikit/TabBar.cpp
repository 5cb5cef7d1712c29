/*
 * Draws one equal-width slot per tab item, with its image, title and an optional badge. It turns
 * left clicks into itemPressed for the slot under the pointer. Items are held through QPointer, so
 * an item deleted elsewhere is skipped when painting. Each item's changed signal triggers a
 * repaint. The selected index only chooses which image and title colour to draw; pressing an item
 * emits itemPressed and leaves selection to whoever listens.
 */
#include "platform/uikit/TabBar.h"

#include "platform/uikit/FittedTitle.h"
#include "platform/uikit/TabBarItem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>

namespace {
constexpr int kIconSize = 25;
constexpr int kBadgeHeight = 18;
} // namespace

TabBar::TabBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(249, 249, 249));
    setPalette(pal);
}

void TabBar::setItems(const QList<TabBarItem*>& items) {
    // Old items are disconnected so that an item no longer on the bar can't repaint it.
    for (const auto& item : m_items)
        if (item)
            disconnect(item, nullptr, this, nullptr);
    m_items.clear();
    for (TabBarItem* item : items) {
        m_items.append(item);
        if (item)
            connect(item, &TabBarItem::changed, this, &TabBar::refresh);
    }
    // An out-of-range selection falls back to the first item, or to -1 when there are no items; an
    // index still in range is kept.
    if (m_selected >= m_items.size())
        m_selected = m_items.isEmpty() ? -1 : 0;
    refresh();
}

QList<TabBarItem*> TabBar::items() const {
    QList<TabBarItem*> items;
    for (const auto& item : m_items)
        items.append(item.data());
    return items;
}

void TabBar::setSelectedIndex(int index) {
    if (index == m_selected)
        return;
    m_selected = index;
    refresh();
}

void TabBar::pressItem(int index) {
    if (index >= 0 && index < m_items.size())
        emit itemPressed(index);
}

void TabBar::refresh() { update(); }

void TabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void TabBar::mousePressEvent(QMouseEvent* event) {
    if (m_items.isEmpty() || event->button() != Qt::LeftButton)
        return;
    // Slots have an integer width: 375 px over 4 items gives 93 px each. A click at x = 374 gives
    // 4, which qBound clamps to 3, so the leftover pixels belong to the last item.
    const int slot = width() / int(m_items.size());
    // With more items than pixels the slot width is 0, and nothing is pressed.
    if (slot > 0)
        pressItem(qBound(0, int(event->position().x()) / slot, int(m_items.size()) - 1));
}

QFont TabBar::titleFont() const {
    QFont f = font();
    f.setPixelSize(10);
    return f;
}

// Under the item's image, the width of its slot less a little room on each side.
QRect TabBar::titleRect(int index) const {
    constexpr int kInset = 2;
    // For a 93-px slot the title box starts at index*93+2 and is 89 wide. It starts 31 px down,
    // just under the 25-px icon drawn at y = 5.
    const int slot = m_items.isEmpty() ? 0 : width() / int(m_items.size());
    return {index * slot + kInset, 5 + kIconSize + 1, std::max(0, slot - 2 * kInset), 14};
}

void TabBar::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // Draws the style-sheet background, which needs WA_StyledBackground, before the top hairline.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(200, 199, 204));
    p.drawLine(0, 0, width(), 0);
    if (m_items.isEmpty())
        return;
    const int slot = width() / int(m_items.size());
    const QFont titleFont = this->titleFont();
    for (int i = 0; i < m_items.size(); ++i) {
        TabBarItem* item = m_items.at(i);
        if (!item)
            continue;
        const bool selected = i == m_selected;
        const QRect cell(i * slot, 0, slot, height());
        const QRect icon(cell.center().x() - kIconSize / 2, 5, kIconSize, kIconSize);
        // A selected item with no selected image shows its plain image.
        const QPixmap pixmap = selected && !item->selectedImage().isNull() ? item->selectedImage()
                                                                           : item->image();
        if (!pixmap.isNull())
            p.drawPixmap(icon, pixmap);
        p.setFont(titleFont);
        p.setPen(item->titleColor(selected ? TabBarItem::State::Selected
                                           : TabBarItem::State::Normal));
        FittedTitle::draw(&p, item->title(), titleFont, titleRect(i), Qt::AlignCenter);
        if (item->hasBadge()) {
            QFont badgeFont = font();
            badgeFont.setPixelSize(12);
            const int textWidth = QFontMetrics(badgeFont).horizontalAdvance(item->badgeValue());
            // The badge is at least round (18 px) and grows with its text plus 5 px on each side.
            // It starts 6 px left of the icon's right edge, so it overlaps the icon's corner.
            const int w = qMax(kBadgeHeight, textWidth + 10);
            const QRect badge(icon.right() - 6, 2, w, kBadgeHeight);
            QPainterPath path;
            path.addRoundedRect(badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
            p.fillPath(path, QColor(255, 59, 48));
            p.setFont(badgeFont);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, item->badgeValue());
        }
    }
}
