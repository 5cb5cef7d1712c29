#pragma once
// Key/value settings persisted as one flat JSON object in <data-dir>/defaults.json.
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

class UserDefaults : public QObject {
    Q_OBJECT
public:
    static UserDefaults& standardUserDefaults();

    // Points the store at a file and reads it; a missing or damaged file reads as empty.
    void load(const QString& path);
    QString path() const { return m_path; }

    void setObject(const QJsonValue& value, const QString& key); // undefined/null removes
    QJsonValue objectForKey(const QString& key) const;           // undefined when missing
    QString stringForKey(const QString& key) const;              // "" when missing or not text
    void removeObjectForKey(const QString& key);
    bool synchronize(); // atomic write, mode 0600
    QJsonObject dictionaryRepresentation() const { return m_values; }
    void clear(); // for tests

private:
    QString m_path;
    QJsonObject m_values;
};
