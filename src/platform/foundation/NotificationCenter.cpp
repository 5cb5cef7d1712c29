#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RequestOwner.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler) {
    if (!observer || !handler)
        return;
    m_entries.push_back(Entry{observer, name, std::move(handler), m_nextId++, observer});
    if (!m_watched.contains(observer)) {
        m_watched.insert(observer, connect(observer, &QObject::destroyed, this,
                                           [this, observer] { forget(observer); }));
    }
}

void NotificationCenter::removeObserver(QObject* observer, const QString& name) {
    if (!observer)
        return;
    std::erase_if(m_entries, [&](const Entry& e) {
        return e.key == observer && (name.isEmpty() || e.name == name);
    });
    const bool stillObserving = std::any_of(m_entries.begin(), m_entries.end(),
                                            [&](const Entry& e) { return e.key == observer; });
    if (!stillObserving)
        disconnect(m_watched.take(observer));
}

void NotificationCenter::forget(const QObject* observer) {
    std::erase_if(m_entries, [&](const Entry& e) { return e.key == observer; });
    m_watched.remove(observer);
}

void NotificationCenter::postNotificationName(const QString& name, const QVariant& object,
                                              const QVariantMap& userInfo) {
    Notification note{name, object, userInfo};
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Queued on the application object so the handlers always run on the main thread.
        QMetaObject::invokeMethod(
            app, [this, note] { deliver(note); }, Qt::QueuedConnection);
        return;
    }
    deliver(note);
}

void NotificationCenter::deliver(const Notification& note) {
    // Handlers may add or remove observers (themselves included) while this runs: walk a
    // snapshot of ids and skip whatever has gone meanwhile; observers added now wait for the
    // next post.
    std::vector<quint64> ids;
    for (const Entry& e : m_entries) {
        if (e.name == note.name)
            ids.push_back(e.id);
    }
    for (quint64 id : ids) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end() || it->observer.isNull())
            continue;
        const Handler handler = it->handler; // the entry may be erased while it runs
        // The handler acts for its observer: what it asks for belongs to the observer, not to
        // the screen that posted, which may be closing as it posts.
        RequestOwner owner(it->observer.data());
        handler(note);
    }
}

int NotificationCenter::observerCount(const QString& name) const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.name == name && !e.observer.isNull();
    }));
}
