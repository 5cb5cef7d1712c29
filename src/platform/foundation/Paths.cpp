#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString& dataDirRef() {
    static QString dir;
    return dir;
}
} // namespace

namespace Paths {

void setDataDir(const QString& dir) {
    const QString abs = QDir(dir).absolutePath();
    QDir().mkpath(abs);
    QFile::setPermissions(abs, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner);
    dataDirRef() = abs;
}

QString dataDir() {
    if (dataDirRef().isEmpty())
        setDataDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return dataDirRef();
}

QString documentsDir() { return dataDir(); }

QString cacheDir() {
    const QString dir = dataDir() + "/caches";
    QDir().mkpath(dir);
    return dir;
}

QString filePath(const QString& name) { return dataDir() + "/" + name; }

} // namespace Paths
