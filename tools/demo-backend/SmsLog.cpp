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
    // Made owner-only as it is made, never readable by others for a moment; one left by an
    // earlier run is made so too.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (log.open(QIODevice::Append, ownerOnly)) {
        log.setPermissions(ownerOnly);
        log.write(bytes);
    }
}
