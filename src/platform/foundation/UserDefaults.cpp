#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"

#include <QJsonDocument>

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults instance;
    return instance;
}

void UserDefaults::load(const QString& path) {
    m_path = path;
    m_values = {};
    bool ok = false;
    const QByteArray bytes = AtomicFile::read(path, &ok);
    if (!ok)
        return;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    // A damaged file reads as empty and is replaced, so start-up never stops on it.
    synchronize();
}

void UserDefaults::setObject(const QJsonValue& value, const QString& key) {
    if (value.isUndefined() || value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

QJsonValue UserDefaults::objectForKey(const QString& key) const {
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : QString();
}

void UserDefaults::removeObjectForKey(const QString& key) { m_values.remove(key); }

bool UserDefaults::synchronize() {
    if (m_path.isEmpty())
        return false;
    return AtomicFile::write(m_path, QJsonDocument(m_values).toJson(QJsonDocument::Indented));
}

void UserDefaults::clear() { m_values = {}; }
