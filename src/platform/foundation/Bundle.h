#pragma once
// The app's strings tables: resources/strings/<table>.json, a JSON object of key → text.
#include <QString>

namespace Bundle {

// The table's text for key; the key itself when the table or the key is missing.
QString localizedString(const QString& key, const QString& table = QStringLiteral("Localizable"));

} // namespace Bundle
