#pragma once
// Our own archive files (the cart, the partner cache): one JSON document naming its kind and
// format version, with named fields. Written atomically, owner-only. A missing, damaged or
// foreign file reads as empty; a damaged one is replaced by an empty archive.
#include <QJsonObject>
#include <QString>

namespace KeyedArchive {

bool archiveRootObject(const QJsonObject& fields, const QString& path, const QString& kind,
                       int version);

// The fields of the archive at path when it is of this kind and of a version up to
// maxVersion; otherwise {}. *version gets the stored version (0 when nothing was read).
QJsonObject unarchiveObjectWithFile(const QString& path, const QString& kind, int maxVersion,
                                    int* version = nullptr);

} // namespace KeyedArchive
