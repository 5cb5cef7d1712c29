#pragma once
// The order list's state bar: a segmented control drawn as plain titles (the selected one in
// blue, the others black, 15 points) with an indicator under the selected title and no
// dividers.
#include "platform/uikit/SegmentedControl.h"

class OrderSegmentBar : public SegmentedControl {
    Q_OBJECT
public:
    explicit OrderSegmentBar(const QStringList& titles, QWidget* parent = nullptr)
        : SegmentedControl(titles, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    QFont titleFont() const override;
    QRect titleRect(int index) const override;
};
