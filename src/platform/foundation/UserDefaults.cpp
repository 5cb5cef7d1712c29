#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults instance;
    return instance;
}

void UserDefaults::load(const QString& path) {
    if (m_savePending)
        synchronize(); // what was set for the previous file belongs there
    m_path = path;
    m_values = {};
    m_savePending = false;
    m_writeQueued = false;
    m_reportedUnwritable = false;
    m_wasDamaged = false;
    if (!m_quitHooked && QCoreApplication::instance()) {
        // Changes not yet written when the application quits are written then.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (m_savePending)
                synchronize();
        });
        m_quitHooked = true;
    }
    if (path.isEmpty())
        return; // no file: changes stay in memory
    bool ok = false;
    const QByteArray bytes = AtomicFile::read(path, &ok);
    if (!ok)
        return; // first start: nothing stored yet
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    // A damaged file reads as empty and is replaced, so start-up never stops on it.
    qWarning("settings file %s was damaged; starting with empty settings",
             qUtf8Printable(QFileInfo(path).fileName()));
    m_wasDamaged = true;
    synchronize();
}

void UserDefaults::setObject(const QJsonValue& value, const QString& key) {
    if (value.isUndefined() || value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    changed();
}

QJsonValue UserDefaults::objectForKey(const QString& key) const {
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : QString();
}

void UserDefaults::removeObjectForKey(const QString& key) {
    // Removing what is not there changes nothing, and writes nothing.
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    changed();
}

void UserDefaults::changed() {
    if (m_path.isEmpty())
        return;
    // A save that failed earlier stays pending: this change retries it with everything else.
    m_savePending = true;
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    // Coalesces a burst of changes (a sign-in writes many keys) into one write.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writeQueued = false;
            if (m_savePending)
                synchronize();
        },
        Qt::QueuedConnection);
}

bool UserDefaults::synchronize() {
    if (m_path.isEmpty()) {
        m_savePending = false;
        return false;
    }
    const bool saved =
        AtomicFile::write(m_path, QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    // Unsaved changes stay pending until a later change or the quit writes them.
    m_savePending = !saved;
    if (!saved && !m_reportedUnwritable) {
        m_reportedUnwritable = true;
        qWarning("merivo: the data folder %s cannot be written; settings are kept until it can",
                 qUtf8Printable(QFileInfo(m_path).absolutePath()));
    } else if (saved) {
        m_reportedUnwritable = false;
    }
    return saved;
}

void UserDefaults::clear() {
    m_values = {};
}
