#pragma once
// An image view whose picture (scaled to fill it) is clipped to rounded corners, on a light
// grey ground while it has none.
#include <QLabel>

class RoundedImageView : public QLabel {
    Q_OBJECT
public:
    explicit RoundedImageView(double radius, QWidget* parent = nullptr);
    double cornerRadius() const { return m_radius; }
    // A line along the rounded edge (a stylesheet border would draw a square around it).
    void setBorder(const QColor& color, double width);
    QColor borderColor() const { return m_borderColor; }
    double borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    QColor m_borderColor;
    double m_borderWidth = 0;
};
