#pragma once
// The app's multi-line text field, as the phone's text view: every multi-line field of a screen
// is one. A paste with nothing to paste does nothing (the engine underneath would crash on a
// clipboard that no program owns). As the order forms use it: a grey placeholder inside that
// shows exactly while the text is empty, and, when asked, a typed return that ends editing
// instead of breaking the line (didEndEditing follows whenever the view loses the focus). Its font
// is its screen's (15 px where the screen sets none), and the placeholder's is the view's.
#include "platform/uikit/Label.h"

#include <QPlainTextEdit>


class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kDefaultPixelSize = 15;

    explicit TextView(QWidget* parent = nullptr);

    void setPlaceholder(const QString& text);
    QString placeholder() const;
    Label* placeholderLabel() const { return m_placeholder; }
    bool isPlaceholderShown() const;
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    void endEditing() { clearFocus(); }
    void setReturnEndsEditing(bool ends) { m_returnEndsEditing = ends; }

signals:
    void didEndEditing();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void layoutPlaceholder();

    Label* m_placeholder;
    bool m_returnEndsEditing = false;
};
