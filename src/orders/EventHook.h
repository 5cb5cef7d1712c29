#pragma once
// A handler for one widget's events, kept beside the widget (deleted with it), for screens
// that react to taps and keys on their own labels and text boxes.
#include <QEvent>
#include <QObject>
#include <functional>

class EventHook : public QObject {
public:
    // Returns true to consume the event.
    using Handler = std::function<bool(QEvent* event)>;

    static EventHook* install(QObject* target, Handler handler) {
        auto* hook = new EventHook(target, std::move(handler));
        target->installEventFilter(hook);
        return hook;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_handler(event); }

private:
    EventHook(QObject* target, Handler handler) : QObject(target), m_handler(std::move(handler)) {}
    Handler m_handler;
};
