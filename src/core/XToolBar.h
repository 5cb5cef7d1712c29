#pragma once
// The browser's bottom toolbar: its own background picture stretched over it (a plain light
// bar when the picture is not there), items spread across.
#include <QColor>
#include <QPixmap>
#include <QWidget>

class QHBoxLayout;

class XToolBar : public QWidget {
    Q_OBJECT
public:
    explicit XToolBar(QWidget* parent = nullptr);

    // Items in order; nullptr stands for a flexible space.
    void setItems(const QList<QWidget*>& items);
    QList<QWidget*> items() const { return m_items; }

    // A 1 × 1 picture of the colour.
    static QPixmap createImage(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QList<QWidget*> m_items;
    QPixmap m_background;
};
