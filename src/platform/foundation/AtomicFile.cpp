#include "platform/foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Owner-only before any byte is written: these files hold the session and people's data.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Small data only reaches the disk at the flush; a full disk shows there, and commit()
    // would still rename the short file over the good one. Check before committing.
    if (f.write(data) != data.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QByteArray read(const QString& path, bool* ok) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

} // namespace AtomicFile
