#pragma once
// The spinning wheel of twelve spokes. It turns only while animating and shown; stopped, it
// hides itself unless told otherwise.
#include <QColor>
#include <QTimer>
#include <QWidget>

class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    void setHidesWhenStopped(bool hides);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    QColor m_color = QColor(128, 128, 128);
    int m_step = 0;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};
