#pragma once
// The shop's name on the header's banner: white bold text on a dark translucent band as wide as
// the text, so it reads over any picture, light or dark. A name longer than the label ends in
// "…"; text() keeps the whole name. Always plain text.
#include <QLabel>

class ShopNameLabel : public QLabel {
    Q_OBJECT
public:
    explicit ShopNameLabel(const QString& text, QWidget* parent = nullptr);

    // The text as drawn: the name, shortened to the label's width.
    QString shownText() const;
    // The band behind the text in the label's coordinates; empty without text.
    QRect bandRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kPadding = 8;
};
