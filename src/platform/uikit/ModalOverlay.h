#pragma once
// A dimmed layer over a whole window that holds a panel (alert box, action sheet) and blocks
// touches to what lies under it. A click outside the panel emits outsideClicked.
#include <QPointer>
#include <QWidget>

class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Placement { Center, Bottom };

    // host: any widget of the window to cover (its top-level widget is used).
    ModalOverlay(QWidget* host, QWidget* panel, Placement placement);

    // The window to cover: the key window, else the active window; nullptr when none.
    static QWidget* defaultHost();

signals:
    void outsideClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    QWidget* m_panel;
    Placement m_placement;
};
