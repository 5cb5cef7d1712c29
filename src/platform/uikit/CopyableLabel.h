#pragma once
// A label whose text the user can copy: a long press (or a right click) opens a small menu
// with "复制", which puts the whole text on the clipboard.
//
//   label->showMenu();                          // tests: what the long press does
//   label->menu()->actions().first()->trigger(); // choosing "复制"
#include "platform/uikit/Label.h"
#include <QMenu>
#include <QPointer>

class CopyableLabel : public Label {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    explicit CopyableLabel(QWidget* parent = nullptr);

    // Opens the menu under the label (once; a second call keeps the open one).
    void showMenu();
    // The open menu, or nullptr.
    QMenu* menu() const { return m_menu; }
    // What "复制" does.
    void copy();

signals:
    void copied(const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QMenu> m_menu;
    quint64 m_press = 0; // the press a pending long-press check belongs to
    bool m_pressed = false;
};
