#pragma once
// A menu that drops down from the top of a screen: its content (usually a table of choices)
// on a white ground over a dimmed backdrop that covers the view it is shown in. A touch on
// the backdrop closes it. Shows and hides at once; callers that act "after the animation"
// wait animationDurationMs() (read from Clock) so the change follows the menu's closing.
#include <QColor>
#include <QPointer>
#include <QWidget>

class DropDownMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kAnimationDurationMs = 250;

    // Takes the content widget; its height is kept, its width follows the menu's.
    explicit DropDownMenu(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    void setMenuBackgroundColor(const QColor& color);

    // Over the whole of view, on top of its other children.
    void showInView(QWidget* view);
    void dismiss();
    bool isOpen() const { return m_open; }
    static qint64 animationDurationMs() { return kAnimationDurationMs; }

signals:
    void dismissed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutContent();
    QPointer<QWidget> m_content;
    QWidget* m_menu;
    bool m_open = false;
};
