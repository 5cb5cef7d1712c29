#include "demo-backend/SmsLog.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>

void appendToSmsLog(const QString& path, const QString& line)
{
    // Codes are sent from every request thread: one at a time here, so none lands in a file
    // while it is being moved.
    static std::mutex mutex;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const std::lock_guard lock(mutex);
    const QFileInfo current(path);
    if (current.exists() && current.size() + bytes.size() > kSmsLogBytes) {
        const QString previous = path + QStringLiteral(".1");
        QFile::remove(previous);
        QFile::rename(path, previous);
    }
    QFile log(path);
    if (log.open(QIODevice::Append)) {
        log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        log.write(bytes);
    }
}
