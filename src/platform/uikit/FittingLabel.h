#pragma once
// A one-line label whose text shrinks its font to fit the label's width (down to a smallest
// size) instead of being cut off, as the phone's labels that adjust their font size do.
// With several lines allowed (setWordWrap) it shrinks until the wrapped text fits the height;
// text that still does not fit shows whole lines only, the last one ending in "…".
// With a number of lines set it keeps its font, as the phone's labels of N lines do.
// A label told not to shrink keeps its font and only ends a text too long for it in "…".
#include <QLabel>

class FittingLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittingLabel(QWidget* parent = nullptr);

    double minimumPointSize() const { return m_minimum; }
    void setMinimumPointSize(double points) {
        m_minimum = points;
        update();
    }
    // At most `lines` whole lines in the label's own font (it wraps and does not shrink), the
    // last ending in "…" when the text goes on; fewer when the height holds fewer. 0, the
    // default, leaves the font to shrink as above.
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    bool shrinks() const { return m_shrinks; }
    void setShrinks(bool shrinks) {
        m_shrinks = shrinks;
        update();
    }
    // The font the text is drawn with at the label's current size.
    QFont fittedFont() const;
    // The lines drawn when the text wraps, in the fitted font.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_minimum = 9;
    int m_lines = 0;
    bool m_shrinks = true;
};
