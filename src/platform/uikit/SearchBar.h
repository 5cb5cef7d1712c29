#pragma once
// The phone's search bar: a rounded text field with a magnifier, a placeholder and an optional
// "取消" button on its right; usable as a navigation bar's title view.
//
// text() is a null QString until the user typed or setText was called (the phone's unset text),
// then the field's text (possibly empty). setText changes the text quietly, as the phone does;
// the user's edits emit textDidChange for every change. Tests type with typeText (one change per
// character), press the keyboard's search key with pressSearch and the cancel button with
// pressCancel.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows);

    // Keyboard focus (the phone's first responder).
    void becomeFirstResponder();
    void resignFirstResponder(); // also the phone's endEditing
    bool isFirstResponder() const;

    // Tests answer for the user.
    void typeText(const QString& text);  // appends one character at a time
    void clearText();                    // the field's clear button
    void pressSearch();
    void pressCancel();

    QLineEdit* textField() const { return m_field; }
    QSize sizeHint() const override { return {300, 44}; }

signals:
    void textDidChange(const QString& text);
    void searchButtonClicked();
    void cancelButtonClicked();
    void textDidBeginEditing();
    void textDidEndEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    QToolButton* m_cancel;
    bool m_textSet = false;
    bool m_showsCancel = false;
    bool m_editing = false;
};
