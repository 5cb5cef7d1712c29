#pragma once
// The app's one text field, drawn as the phone draws its fields. Its font is the one its screen
// sets (15 px where the screen sets none). While it is not being edited it shows the start of its
// text, ending in "…" at a glyph's edge where the text does not fit, whether the app filled it or
// the person typed it (a plain line edit keeps its end in sight and lets its edge cut through a
// glyph); while it is being edited it shows the whole text, scrolled to the caret. A field told
// to shrink (setShrinks) draws its text smaller, down to the labels' 9 pixels, until it fits.
#include "platform/uikit/Label.h"

#include <QLineEdit>

class TextField : public QLineEdit {
    Q_OBJECT
public:
    // The smallest size a text shrinks to, as for the labels.
    static constexpr int kMinimumPointSize = Label::kMinimumPointSize;
    // The size of a field's text when its screen sets no font.
    static constexpr int kDefaultPixelSize = 15;

    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QString& text, QWidget* parent = nullptr);

    bool shrinks() const { return m_shrinks; }
    void setShrinks(bool shrinks);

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
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsAtRest() const;
    void showStart();
    void fit();
    // What the field draws at rest: the start of its text (or placeholder) that fits, as a label
    // cuts it.
    QList<Label::Line> pickedLines() const;

    bool m_shrinks = false;
    bool m_pickerInput = false;
    bool m_readOnlyBefore = false; // as the screen had it before a picker came
    QFont m_font; // the font to shrink from
};
