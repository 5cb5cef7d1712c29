#pragma once
// The group adds, renames and deletes the seller asks for, sent one after another in the order
// asked. The queue belongs to the application, not to group management: closing the screen
// while changes wait drops none of them. What a change shows, it shows through the screen that
// asked for it, so only while that screen is on top: a failure after it closed says nothing over
// another screen. A change that a signed-out session asked for is never sent under the next one.
#include "core/ScreenHud.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class ViewController;

class GroupChangeQueue : public QObject {
    Q_OBJECT
public:
    static GroupChangeQueue& shared();

    // Queues {"c": action, ...params}. While `screen` (the one that asked) is on top, the
    // working message shows over it, a failure's message, and `success` 0.4 s after the last
    // change of a run that all went through.
    void append(const QString& action, const QVariantMap& params, const QString& success,
                ViewController* screen);
    // A change runs, or waits for the one before it.
    bool isBusy() const { return m_busy; }

signals:
    // A change went through: the groups are worth loading again.
    void changed();

private:
    struct Change {
        QString action;
        QVariantMap params;
        QString success;
        quint64 session; // the session it was asked in
        QPointer<ViewController> screen;
        ScreenHud hud; // the screen's
    };
    using QObject::QObject;
    void sendNext();
    void finish(const Change& change, quint64 serial, bool ok, const QJsonObject& reply);

    QList<Change> m_changes;
    bool m_busy = false;
    bool m_failed = false; // a change of this run failed: its message stays on
    quint64 m_serial = 0;
};
