#include "core/XToolBar.h"

#include <QHBoxLayout>
#include <QPainter>

XToolBar::XToolBar(QWidget* parent) : QWidget(parent) {
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 0, 8, 0);
    m_background.load(QStringLiteral(":/images/pb_tabbar_background_os7.png"));
}

void XToolBar::setItems(const QList<QWidget*>& items) {
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    m_items = items;
    for (QWidget* w : items) {
        if (w) {
            w->setParent(this);
            m_layout->addWidget(w);
            w->show();
        } else {
            m_layout->addStretch(1);
        }
    }
}

QPixmap XToolBar::createImage(const QColor& color) {
    QPixmap pm(1, 1);
    pm.fill(color);
    return pm;
}

void XToolBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_background.isNull()) {
        p.drawPixmap(rect(), m_background);
        return;
    }
    p.fillRect(rect(), QColor(247, 247, 247, 240));
    p.fillRect(QRectF(0, 0, width(), 0.5), QColor(178, 178, 178));
}
