#pragma once
// The data folder (--data-dir): defaults.json, archives, caches. The documents folder is the
// data folder.
#include <QString>

namespace Paths {
bool setDataDir(const QString& dir); // creates it (0700); false when it is not a usable folder
QString dataDir();
// The folder set, without the default: empty when none is set.
QString dataDirSetting();
// Back to a setting read earlier (empty: none, so the default applies on next use).
void resetDataDir(const QString& setting);
QString documentsDir();
QString cacheDir();                    // <data>/caches, created on demand
QString filePath(const QString& name); // <data>/<name>
} // namespace Paths
