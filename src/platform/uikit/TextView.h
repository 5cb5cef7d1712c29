#pragma once
// The phone's multi-line text view as the order forms use it: a grey placeholder inside that
// shows exactly while the text is empty, and a typed return that ends editing instead of
// breaking the line (didEndEditing follows whenever the view loses the focus).
#include "platform/uikit/Label.h"

#include <QPlainTextEdit>

class Label;

class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    void setPlaceholder(const QString& text);
    QString placeholder() const;
    Label* placeholderLabel() const { return m_placeholder; }
    bool isPlaceholderShown() const;
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    void endEditing() { clearFocus(); }

signals:
    void didEndEditing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPlaceholder();

    Label* m_placeholder;
};
