/*
 * Looks up display text in per-table JSON resources and keeps each table in a static cache after
 * its first use. A table that fails to open or parse is cached as an empty object, so it is never
 * read again and every key falls back to itself.
 */
#include "platform/foundation/Bundle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace Bundle {

QString localizedString(const QString& key, const QString& table) {
    static QHash<QString, QJsonObject> tables;
    auto it = tables.find(table);
    if (it == tables.end()) {
        QFile file(QStringLiteral(":/strings/%1.json").arg(table));
        QJsonObject texts;
        if (file.open(QIODevice::ReadOnly))
            texts = QJsonDocument::fromJson(file.readAll()).object();
        it = tables.insert(table, texts);
    }
    const QJsonValue text = it->value(key);
    return text.isString() ? text.toString() : key;
}

} // namespace Bundle
