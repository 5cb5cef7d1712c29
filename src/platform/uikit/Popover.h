#pragma once
// A popover: a content view in a rounded frame whose arrow points at a point of a view, opening
// downward (the arrow on top) or upward. A tap anywhere outside it closes it; so does
// dismiss(). It does not own the content view beyond the popover's life: the content is
// deleted with the popover.
//
// Tests read what it shows (contentView, arrowPoint) and answer with tapOutside.
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <QWidget>

class Popover : public QObject {
    Q_OBJECT
public:
    enum class Direction { Down, Up };

    explicit Popover(QObject* parent = nullptr);
    ~Popover() override;

    // Shows content (sized by its current size) with the arrow tip at point, given in view's
    // coordinates; the popover covers view's window. Replaces what this popover showed.
    void showAtPoint(const QPoint& point, QWidget* view, QWidget* content,
                     Direction direction = Direction::Down);
    void dismiss(); // closes; emits didDismiss once
    void tapOutside();

    bool isVisible() const { return m_visible; }
    QWidget* contentView() const { return m_content; }
    QPoint arrowPoint() const { return m_point; } // in the covered window's coordinates
    Direction direction() const { return m_direction; }
    // The frame around the content, in the covered window's coordinates.
    QRect frameRect() const;

    static Popover* lastShown(); // the one on screen now, or nullptr

signals:
    void didDismiss();

private:
    QPointer<QWidget> m_layer;
    QPointer<QWidget> m_content;
    QPoint m_point;
    Direction m_direction = Direction::Down;
    bool m_visible = false;
};
