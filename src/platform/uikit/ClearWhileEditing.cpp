/*
 * Attaches a watcher to a line edit that turns the clear button on when the edit gains focus and
 * off when it loses focus.
 */
#include "platform/uikit/ClearWhileEditing.h"

#include <QEvent>
#include <QLineEdit>

namespace {
class FocusWatcher : public QObject {
public:
    // The watcher is parented to the field, so it is deleted with it. The starting state follows
    // the field's current focus.
    explicit FocusWatcher(QLineEdit* field) : QObject(field), m_field(field) {
        field->installEventFilter(this);
        field->setClearButtonEnabled(field->hasFocus());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_field->setClearButtonEnabled(event->type() == QEvent::FocusIn);
        // Returning false lets the field still handle every event itself.
        return false;
    }

private:
    QLineEdit* m_field;
};
} // namespace

namespace ClearWhileEditing {
void apply(QLineEdit* field) {
    // A null field is ignored.
    if (field)
        new FocusWatcher(field);
}
} // namespace ClearWhileEditing
