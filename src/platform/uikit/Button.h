#pragma once
// The app's one push button, titled as the phone titles its buttons: its font is the one its
// screen sets (17 px when the screen sets none); the title is laid out in the bounds less the
// insets the screen gives (its sheet's border and padding) and its image; a title that does not
// fit ends in "…" in its middle, so both its start and its end stay in sight (a bank and its card
// holder, "招商…/张三"); text() keeps it whole. Like the labels, it never asks its parent for
// more width than it is given.
#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kDefaultPixelSize = 17;

    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& title, QWidget* parent = nullptr);

    // The title as drawn at the button's current size.
    QString shownTitle() const;
    // Where the title is laid out: the contents within the sheet's border and padding, beside
    // the icon.
    QRect titleArea() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
