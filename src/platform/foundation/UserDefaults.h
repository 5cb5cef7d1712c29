#pragma once
// Key/value settings persisted as one flat JSON object in <data-dir>/defaults.json. Changes are
// saved on their own shortly after (next turn of the event loop) and when the application
// quits; synchronize() saves at once. A save that fails stays pending and is tried again with
// the next change and at quit; the first failure is reported once on standard error.
// Main thread only.
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

class UserDefaults : public QObject {
    Q_OBJECT
public:
    static UserDefaults& standardUserDefaults();

    // Points the store at a file and reads it; a missing or damaged file reads as empty. An
    // empty path ties the store to no file.
    void load(const QString& path);
    QString path() const { return m_path; }

    void setObject(const QJsonValue& value, const QString& key); // undefined/null removes
    QJsonValue objectForKey(const QString& key) const;           // undefined when missing
    QString stringForKey(const QString& key) const;              // "" when missing or not text
    void removeObjectForKey(const QString& key);
    bool synchronize(); // atomic write, mode 0600; false when the file could not be written
    bool hasUnsavedChanges() const { return m_savePending; }
    QJsonObject dictionaryRepresentation() const { return m_values; }
    void clear();                                    // for tests
    bool wasDamaged() const { return m_wasDamaged; } // the last load() replaced a damaged file

private:
    void changed();
    QString m_path;
    QJsonObject m_values;
    bool m_savePending = false;
    bool m_writeQueued = false;
    bool m_reportedUnwritable = false;
    bool m_wasDamaged = false;
    bool m_quitHooked = false;
};
