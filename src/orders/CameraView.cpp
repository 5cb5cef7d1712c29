/*
 * Lays out a record's pictures in rows of three, rebuilt from scratch on each
 * setImageViewWithData. The overload with a block also puts an add button in the next slot while
 * there are fewer than kMaxPictures items, and its click reaches the block as 1. The overload
 * without a block clears it and never adds the button. Items are either QImages shown directly or
 * addresses passed to ImageLoader.
 */
#include "orders/CameraView.h"

#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

CameraView::CameraView(QWidget* parent) : QWidget(parent) {}

QRect CameraView::itemFrame(int width, int index) {
    // Four equal gaps around three items: index 4 is column 1 of row 1, at x = kItem + 2·gap and y
    // = 3 + kItem + 3.
    const double gap = (width - 3.0 * kItem) / 4;
    const int column = index % 3;
    // Three fit a row; a record with more pictures than the apply allows wraps below.
    const int rowIndex = index / 3;
    return {int(std::lround(column * kItem + (column + 1) * gap)), 3 + rowIndex * (kItem + 3), kItem, kItem};
}

void CameraView::setImageViewWithData(const QVariantList& items, Block block) {
    m_block = std::move(block);
    layout(items, true);
}

void CameraView::setImageViewWithData(const QVariantList& items) {
    m_block = nullptr;
    layout(items, false);
}

void CameraView::clickImage() {
    if (m_block)
        m_block(1);
}

void CameraView::layout(const QVariantList& items, bool withAdd) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden now because deleteLater only removes them later; this also drops the old add
        // button.
        w->hide();
        w->deleteLater();
    }
    m_items.clear();
    m_add = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new Label(this);
        item->setGeometry(itemFrame(width(), i));
        item->setScaledContents(true);
        item->setStyleSheet(QStringLiteral("Label { border: 1px solid rgb(220,220,220); }"));
        const QVariant& v = items.at(i);
        // Anything that is not exactly a QImage is read as an address string and loaded.
        if (v.canConvert<QImage>() && v.metaType() == QMetaType::fromType<QImage>())
            item->setPixmap(QPixmap::fromImage(v.value<QImage>()));
        else
            ImageLoader::shared().setImage(item, v.toString());
        item->show();
        m_items.append(item);
    }
    if (!withAdd || items.size() >= kMaxPictures)
        return;
    m_add = new Button(this);
    m_add->setGeometry(itemFrame(width(), int(items.size())));
    m_add->setIcon(QIcon(QStringLiteral(":/images/addgood.png")));
    m_add->setIconSize(QSize(kItem, kItem));
    m_add->setFlat(true);
    m_add->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, &CameraView::clickImage);
    m_add->show();
}
