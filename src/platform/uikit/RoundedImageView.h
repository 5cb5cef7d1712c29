#pragma once
// An image view whose picture (scaled to fill it) is clipped to rounded corners, on a light
// grey ground while it has none. The picture is stretched to the view unless it is set to
// fill the view keeping its aspect ratio (the middle shows, what overflows is cut off).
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
    void setAspectFill(bool aspectFill);
    bool isAspectFill() const { return m_aspectFill; }
    // Where the picture is drawn, in the view's coordinates (the view itself when stretched).
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    QColor m_borderColor;
    double m_borderWidth = 0;
    bool m_aspectFill = false;
};
