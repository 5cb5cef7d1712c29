/*
 * Keeps one input view per field in a single host that follows application focus changes. Focus
 * landing on a field with a view shows that view across the bottom of the field's window; focus
 * leaving the field, other than into the view itself, hides it. Only one view is shown at a time.
 * An event filter on the current window keeps the view placed when the window resizes. A
 * destroyed-signal connection per field clears its entry and deletes its view when the field goes
 * away.
 */
#include "platform/uikit/InputViewHost.h"

#include "platform/uikit/TextField.h"

#include <QApplication>
#include <QEvent>

namespace {
void takeNoFocus(QWidget* w) {
    w->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

// The walk starts at w itself, so the container counts as inside itself.
bool isInside(const QWidget* w, const QWidget* container) {
    for (; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}
} // namespace

InputViewHost& InputViewHost::instance() {
    // Created on first use and never deleted, so it lasts for the rest of the program.
    static InputViewHost* host = new InputViewHost;
    return *host;
}

InputViewHost::InputViewHost() {
    connect(qApp, &QApplication::focusChanged, this, &InputViewHost::focusChanged);
}

void InputViewHost::setInputView(QWidget* field, QWidget* inputView) {
    if (!field)
        return;
    QPointer<QWidget> old = m_views.value(field);
    // A field whose picker was deleted still has its entry (the pointer gone null): removing it
    // must still end its picker mode.
    if (inputView && old == inputView)
        return;
    // A replaced view that is on screen is hidden first; deleteLater defers its deletion until
    // control returns to the event loop.
    if (old) {
        if (m_shown == old)
            hide();
        old->deleteLater();
    }
    // What a picker chose is not typed over.
    if (auto* textField = qobject_cast<TextField*>(field))
        textField->setPickerInput(inputView != nullptr);
    if (!inputView) {
        m_views.remove(field);
        disconnect(m_watches.take(field));
        return;
    }
    // The lambda uses field only as a hash key and never dereferences it, because by then the
    // field is being destroyed.
    if (!m_watches.contains(field)) {
        m_watches[field] = connect(field, &QObject::destroyed, this, [this, field] {
            m_watches.remove(field);
            QPointer<QWidget> view = m_views.take(field);
            if (m_field == field || (view && view == m_shown))
                hide();
            if (view)
                view->deleteLater();
        });
    }
    m_views.insert(field, inputView);
    takeNoFocus(inputView);
    inputView->hide();
    // A field that already has the focus gets no focus change, so its view is shown here.
    if (field->hasFocus())
        showFor(field);
}

QWidget* InputViewHost::inputView(QWidget* field) const { return m_views.value(field); }

void InputViewHost::showFor(QWidget* field) {
    QWidget* view = m_views.value(field);
    if (!view)
        return;
    if (m_shown && m_shown != view)
        hide();
    m_field = field;
    m_shown = view;
    QWidget* window = field->window();
    // The event filter moves to the field's window, so only the window that holds the view
    // triggers placement.
    if (m_window != window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    }
    if (view->parentWidget() != window)
        view->setParent(window);
    place();
    view->show();
    view->raise();
    emit inputViewShown(field, view);
}

void InputViewHost::hide() {
    // The pointers are cleared before the signal, so anything reacting to it sees no view shown;
    // either pointer may already be null if its widget died.
    QPointer<QWidget> view = m_shown;
    QPointer<QWidget> field = m_field;
    m_shown = nullptr;
    m_field = nullptr;
    if (view)
        view->hide();
    if (view || field)
        emit inputViewHidden(field, view);
}

void InputViewHost::place() {
    if (!m_shown || !m_window)
        return;
    // A view not yet sized uses its size hint, e.g. a hint of 216 in a 390x844 window gives (0,
    // 628, 390, 216).
    const int h = m_shown->height() > 0 ? m_shown->height() : m_shown->sizeHint().height();
    m_shown->setGeometry(0, m_window->height() - h, m_window->width(), h);
}

void InputViewHost::focusChanged(QWidget* old, QWidget* now) {
    if (now && m_views.contains(now)) {
        showFor(now);
        return;
    }
    if (!m_shown)
        return;
    // Focus that moves into the input view itself keeps the editing going.
    if (now && isInside(now, m_shown))
        return;
    // Any focus that reaches this point and lands somewhere other than the editing field, or
    // nowhere, ends the editing.
    if (old == m_field || !now || now != m_field)
        hide();
}

bool InputViewHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
