#pragma once
// Input views: a view that rises at the bottom of the window in place of the keyboard while
// its text field is being edited (has the focus), and goes away when the editing ends. The
// field owns its input view: it is deleted with the field. Clicking inside the input view
// does not end the editing; it takes no focus. A TextField with an input view takes no typing
// (TextField::setPickerInput).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class InputViewHost : public QObject {
    Q_OBJECT
public:
    static InputViewHost& instance();

    // Replaces (and deletes) a previous input view of the field; nullptr removes it.
    void setInputView(QWidget* field, QWidget* inputView);
    QWidget* inputView(QWidget* field) const;

    // The input view on screen now, and the field it belongs to (nullptr when none).
    QWidget* shownInputView() const { return m_shown; }
    QWidget* editingField() const { return m_field; }

    // Docks the field's input view now / puts it away; focus changes call these.
    void showFor(QWidget* field);
    void hide();

signals:
    void inputViewShown(QWidget* field, QWidget* inputView);
    void inputViewHidden(QWidget* field, QWidget* inputView);

private:
    InputViewHost();
    void focusChanged(QWidget* old, QWidget* now);
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHash<QWidget*, QPointer<QWidget>> m_views;
    QHash<QWidget*, QMetaObject::Connection> m_watches; // one per field while it has a view
    QPointer<QWidget> m_shown;
    QPointer<QWidget> m_field;
    QPointer<QWidget> m_window;
};
