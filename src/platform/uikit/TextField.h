#pragma once
// The app's one text field, drawn as the phone draws its fields. Its font is the one its screen
// sets (15 px where the screen sets none). While it is not being edited it shows the start of its
// text, ending in "…" at a glyph's edge where the text does not fit, whether the app filled it or
// the person typed it (a plain line edit would let its edge cut through a glyph); while it is
// being edited it shows the whole text, scrolled to the caret. A field told to shrink
// (setShrinks) draws its text smaller, down to the labels' 9 pixels, until it fits, and grows
// back to its screen's font as room returns.
#include "platform/uikit/Label.h"

#include <QLineEdit>
#include <memory>

class TextField : public QLineEdit {
    Q_OBJECT
public:
    // The smallest size a text shrinks to, as for the labels.
    static constexpr int kMinimumPointSize = Label::kMinimumPointSize;
    // The size of a field's text when its screen sets no font.
    static constexpr int kDefaultPixelSize = 15;

    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QString& text, QWidget* parent = nullptr);
    ~TextField() override;

    bool shrinks() const { return m_shrinks; }
    void setShrinks(bool shrinks);

    // Sets the screen's font, what a shrinking field shrinks from. A font set through a QWidget
    // pointer is taken as the screen's too, as Qt announces it; Qt announces no font equal to the
    // one drawn now, so a shrunk field is told that one only through here. A style sheet's font
    // is drawn over the screen's while the sheet stands, and goes with it.
    void setFont(const QFont& font);
    // Margins set here are seen at once; through a QLineEdit pointer, at the next paint.
    void setTextMargins(const QMargins& margins);
    void setTextMargins(int left, int top, int right, int bottom) { setTextMargins({left, top, right, bottom}); }

    // The font the text is drawn in at the field's current size and text.
    QFont fittedFont() const;

    // A field whose input is a picker (InputViewHost gives it its input view) takes no typing,
    // pasting or deleting: its text is what the picker chose, and it is drawn as at rest even
    // while the picker is up.
    bool isPickerInput() const { return m_pickerInput; }
    void setPickerInput(bool on);

    // The text as drawn: at rest (and always for a picker's field) its start, ending in "…" when
    // it does not fit, or the placeholder's when it is empty; while being edited, the text.
    QString shownText() const;
    // Where the text is drawn, in the field's coordinates.
    QRect textRect() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fit;
    bool drawsAtRest() const;
    void showStart();
    // The one cache: the fitted font and the lines drawn at rest, for one text, font, width and
    // shrink switch.
    const Fit& fitted() const;
    // Gives the widget the fitted font, which QLineEdit's own painting and metrics use.
    void refit();

    bool m_shrinks = false;
    bool m_pickerInput = false;
    bool m_readOnlyBefore = false; // as the screen had it before a picker came
    bool m_applying = false;       // while the field sets its own fitted font
    QFont m_screen;                // the screen's font, a style sheet's left out
    QFont m_base;                  // what it is drawn in unshrunk: the screen's, a sheet's over it
    QFont m_applied;               // the fitted font the field last set
    QFont m_appliedResult;         // and font() just after, a style sheet's font-size over it
    mutable std::unique_ptr<Fit> m_fit;
};
