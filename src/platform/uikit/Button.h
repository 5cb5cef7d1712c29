#pragma once
// The app's one push button, titled as the phone titles its buttons:
// - its font is the one its screen sets (17 px when the screen sets none);
// - the title is laid out in the bounds less the insets the screen gives (its sheet's border and
//   padding) and its image, nothing more;
// - the app's own titles are drawn whole; a button told to shrink (setShrinks) draws its title
//   smaller, down to Label::kMinimumPointSize, until it fits;
// - only a title made of data (setTitleFromData: a bank and its card holder) that does not fit
//   ends in "…" in its middle, so both its start and its end stay in sight ("招商…/张三");
// - '&' is a character of the title, not a shortcut marker: no Alt+letter is taken from the
//   window for it.
// text() keeps the title whole. Like the labels, it never asks its parent for more width than it
// is given.
#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kDefaultPixelSize = 17;

    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& title, QWidget* parent = nullptr);

    // The phone knows no Alt+letter: a '&' in any title registers no shortcut with the window (a
    // registered one would take the key from the widget with the focus even if the button then
    // ignored it, and setText registers it before a button can refuse). A switch of the whole
    // process, made once, at the application's start-up or by the first button.
    static void takeAmpersandsAsCharacters();

    bool titleFromData() const { return m_fromData; }
    void setTitleFromData(bool fromData);
    bool shrinks() const { return m_shrinks; }
    void setShrinks(bool shrinks);

    // The title as drawn at the button's current size, and the font it is drawn in.
    QString shownTitle() const;
    QFont fittedFont() const;
    // Where the title is laid out: the contents within the sheet's border and padding, beside
    // the icon.
    QRect titleArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The title's font and text as drawn, kept as long as what they are made from stays the same.
    struct Fitted {
        struct Key {
            QString text;
            QFont font;
            int room = -1;
            bool fromData = false;
            bool shrinks = false;
            bool operator==(const Key&) const = default;
        } key;
        QFont font;
        QString title;
    };
    const Fitted& fitted() const;

    bool m_fromData = false;
    bool m_shrinks = false;
    mutable Fitted m_fitted;
};
