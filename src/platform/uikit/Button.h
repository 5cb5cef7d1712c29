#pragma once
// The app's one push button, titled as the phone titles its buttons: a title that does not fit
// ends in "…" in its middle, so both its start and its end stay in sight (a bank and its card
// holder, "招商…/张三"); text() keeps it whole. Like the labels, it never asks its parent for
// more width than it is given.
#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& title, QWidget* parent = nullptr);

    // The title as drawn at the button's current size.
    QString shownTitle() const;
    // Where the title is laid out: the contents within padding and border, beside the icon.
    QRect titleArea() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
