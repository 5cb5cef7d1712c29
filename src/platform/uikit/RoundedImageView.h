#pragma once
// An image view whose picture (scaled to fill it) is clipped to rounded corners, on a light
// grey ground while it has none.
#include <QLabel>

class RoundedImageView : public QLabel {
    Q_OBJECT
public:
    explicit RoundedImageView(double radius, QWidget* parent = nullptr);
    double cornerRadius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
};
