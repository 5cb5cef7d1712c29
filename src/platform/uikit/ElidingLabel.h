#pragma once
// A one-line label whose text, when wider than the label, ends in "…" at its right edge, as the
// phone's labels cut off the tail of a long text; text() keeps the whole text.
#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as drawn: the whole text when it fits (or wraps), else shortened with "…".
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
