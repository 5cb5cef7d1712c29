#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& dataDirRef() {
    static QString dir;
    return dir;
}
} // namespace

namespace Paths {

bool setDataDir(const QString& dir) {
    const QString abs = QDir(dir).absolutePath();
    // Owner-only when we create it; a folder the user named that already exists (it may be
    // shared, like /tmp) keeps its permissions.
    if (!QFileInfo(abs).exists() && QDir().mkpath(abs))
        QFile::setPermissions(abs, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    dataDirRef() = abs;
    return QFileInfo(abs).isDir();
}

QString dataDir() {
    if (dataDirRef().isEmpty())
        setDataDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return dataDirRef();
}

QString dataDirSetting() { return dataDirRef(); }

void resetDataDir(const QString& setting) { dataDirRef() = setting; }

QString documentsDir() {
    return dataDir();
}

QString cacheDir() {
    const QString dir = dataDir() + "/caches";
    QDir().mkpath(dir);
    return dir;
}

QString filePath(const QString& name) {
    return dataDir() + "/" + name;
}

} // namespace Paths
