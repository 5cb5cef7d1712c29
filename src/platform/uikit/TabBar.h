#pragma once
// The bar of a TabBarController: one button per item with its image, title colours and badge.
#include <QList>
#include <QPointer>
#include <QWidget>

class TabBarItem;

class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;

    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const QList<TabBarItem*>& items);
    QList<TabBarItem*> items() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    // The user touched item index: emits itemPressed.
    void pressItem(int index);

    QSize sizeHint() const override { return {375, kHeight}; }

signals:
    void itemPressed(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QFont titleFont() const;
    QRect titleRect(int index) const;

    QList<QPointer<TabBarItem>> m_items;
    int m_selected = -1;
};
