#pragma once
// The app's one text field. While it is not being edited it shows the start of its text, as the
// phone's fields do, whether the app filled it or the person typed it (a plain line edit keeps
// its end in sight, a long name losing its start and half a glyph at the left edge). A field
// told to shrink (setShrinks) draws its text smaller, down to the labels' 9 pixels, until it
// fits.
#include "platform/uikit/Label.h"

#include <QLineEdit>

class TextField : public QLineEdit {
    Q_OBJECT
public:
    // The smallest size a text shrinks to, as for the labels.
    static constexpr int kMinimumPointSize = Label::kMinimumPointSize;

    explicit TextField(QWidget* parent = nullptr);
    explicit TextField(const QString& text, QWidget* parent = nullptr);

    bool shrinks() const { return m_shrinks; }
    void setShrinks(bool shrinks);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStart();
    void fit();

    bool m_shrinks = false;
    QFont m_font; // the font to shrink from
};
