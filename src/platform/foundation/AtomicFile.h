#pragma once
// Whole-file writes that never leave a half-written file: temp file, fsync, rename; owner-only.
#include <QByteArray>
#include <QString>

namespace AtomicFile {
bool write(const QString& path, const QByteArray& data); // mode 0600
QByteArray read(const QString& path, bool* ok = nullptr);
} // namespace AtomicFile
