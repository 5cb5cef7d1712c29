/*
 * Stores a JSON object of fields inside an envelope that records a kind and a version, and reads
 * it back. Writes go through AtomicFile. A read checks the envelope's shape and rewrites a
 * malformed file as an empty archive at maxVersion. A missing file, another kind or a newer
 * version reads as empty fields.
 */
#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/AtomicFile.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace KeyedArchive {

namespace {
const QString kKind = QStringLiteral("archive");
const QString kVersion = QStringLiteral("version");
const QString kFields = QStringLiteral("fields");
} // namespace

bool archiveRootObject(const QJsonObject& fields, const QString& path, const QString& kind,
                       int version) {
    // The envelope keys sit beside "fields", not inside it, so callers may use any field names.
    const QJsonObject doc{{kKind, kind}, {kVersion, version}, {kFields, fields}};
    return AtomicFile::write(path, QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

QJsonObject unarchiveObjectWithFile(const QString& path, const QString& kind, int maxVersion,
                                    int* version) {
    if (version)
        *version = 0;
    bool ok = false;
    const QByteArray bytes = AtomicFile::read(path, &ok);
    if (!ok)
        return {};
    QJsonParseError err{};
    const QJsonObject doc = QJsonDocument::fromJson(bytes, &err).object();
    const QJsonValue storedKind = doc.value(kKind);
    const QJsonValue storedVersion = doc.value(kVersion);
    const QJsonValue fields = doc.value(kFields);
    // Any one of these counts as damage: a parse error, a kind that is not a string, a version
    // that is not a positive number, or fields that are not an object.
    const bool wellFormed = err.error == QJsonParseError::NoError && storedKind.isString() &&
                            storedVersion.isDouble() && storedVersion.toInteger() > 0 &&
                            fields.isObject();
    if (!wellFormed) {
        qWarning("archive %s was damaged; replacing it with an empty one",
                 qUtf8Printable(QFileInfo(path).fileName()));
        // Whether or not this rewrite succeeds, the caller gets empty fields.
        archiveRootObject({}, path, kind, maxVersion);
        return {};
    }
    // Another kind or a newer format is not ours to read, and not ours to overwrite here.
    if (storedKind.toString() != kind || storedVersion.toInteger() > maxVersion)
        return {};
    if (version)
        *version = int(storedVersion.toInteger());
    return fields.toObject();
}

} // namespace KeyedArchive
