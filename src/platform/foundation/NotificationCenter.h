#pragma once
// Post/observe by plain string name. Observers go away with their QObject.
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
    };
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};
