#pragma once
// The row of evidence pictures of the return request and the exchange: up to three 84-point
// squares across the row's width with equal gaps, and, while fewer than three are held, an add
// button after the last one. An item is a picture (QImage) shown as it is, or an address text
// loaded by the image loader.
#include "platform/uikit/Label.h"

#include <QList>
#include <QRect>
#include <QVariantList>
#include <QWidget>
#include <functional>

class Label;
class QPushButton;

class CameraView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItem = 84;
    static constexpr int kMaxPictures = 3;
    using Block = std::function<void(int)>;

    explicit CameraView(QWidget* parent = nullptr);

    // Lays out the items with the add button, whose tap calls block(1).
    void setImageViewWithData(const QVariantList& items, Block block);
    // Lays out the items only.
    void setImageViewWithData(const QVariantList& items);
    void clickImage();

    // Where item i stands in a row of this width (the add button takes the next index).
    static QRect itemFrame(int width, int index);

    QList<Label*> items() const { return m_items; }
    QPushButton* addButton() const { return m_add; }

private:
    void layout(const QVariantList& items, bool withAdd);

    Block m_block;
    QList<Label*> m_items;
    QPushButton* m_add = nullptr;
};
