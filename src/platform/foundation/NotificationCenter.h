#pragma once
// Post/observe by plain string name. Observers go away with their QObject. Observers are
// added and removed on the main thread; posting works from any thread. A handler runs as its
// observer's RequestOwner: the requests it sends end with the observer, not with the poster.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;
    static NotificationCenter& defaultCenter();

    void addObserver(QObject* observer, const QString& name, Handler handler);
    void removeObserver(QObject* observer, const QString& name = {});
    // Delivers synchronously when called on the main thread, else queued to it.
    void postNotificationName(const QString& name, const QVariant& object = {},
                              const QVariantMap& userInfo = {});
    int observerCount(const QString& name) const;

private:
    struct Entry {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
        quint64 id;
        const QObject* key = nullptr; // identity for removal once the QPointer has cleared
    };
    void deliver(const Notification& note);
    void forget(const QObject* observer);
    std::vector<Entry> m_entries;
    QHash<const QObject*, QMetaObject::Connection> m_watched;
    quint64 m_nextId = 1;
};
