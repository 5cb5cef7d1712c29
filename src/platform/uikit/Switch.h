#pragma once
// The phone's on/off switch: a rounded track with a sliding knob, green when on. A checkable
// button underneath, so toggled(bool), setChecked and isChecked work as on any check box.
#include <QCheckBox>

class Switch : public QCheckBox {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {51, 31}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
