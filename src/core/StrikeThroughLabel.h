#pragma once
// A label that can draw a line through its text (old prices in the goods cells).
#include "platform/uikit/Label.h"
#include <QRectF>

class StrikeThroughLabel : public Label {
    Q_OBJECT
public:
    explicit StrikeThroughLabel(QWidget* parent = nullptr);
    explicit StrikeThroughLabel(const QString& text, QWidget* parent = nullptr);

    void setStrikeThroughEnabled(bool enabled);
    bool strikeThroughEnabled() const { return m_strike; }

    // Where the line goes in a drawing rectangle for a text of that width: 1 point high, at
    // half the height, placed by the horizontal alignment.
    static QRectF strikeRect(const QRectF& rect, double textWidth, Qt::Alignment alignment);
    // The line for the label as it stands, over the text as it is drawn (cut, in the font it was
    // fitted to); empty when switched off.
    QRectF currentStrikeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_strike = false;
};
