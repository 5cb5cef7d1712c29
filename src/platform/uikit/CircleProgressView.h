#pragma once
// The round upload-progress view, 90 × 90: a ring that fills clockwise with the percentage
// in its middle. It takes itself off the screen (and is deleted later) once its progress
// reaches 1.
#include <QWidget>

class CircleProgressView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 90;

    explicit CircleProgressView(QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    // Clamped to 0…1; 1 removes the view.
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
};
