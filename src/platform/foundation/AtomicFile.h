#pragma once
// Whole-file writes that never leave a half-written file: temp file, fsync, rename; owner-only.
// A write that fails anywhere (a full disk, a file-size limit) keeps the old file and reports
// false.
#include <QByteArray>
#include <QString>

namespace AtomicFile {
bool write(const QString& path, const QByteArray& data); // mode 0600
QByteArray read(const QString& path, bool* ok = nullptr);
} // namespace AtomicFile
