#pragma once
// The two request signatures the app sends, computed over the parameters as received.
#include <QList>
#include <QPair>
#include <QString>

namespace signing {
using Params = QList<QPair<QString, QString>>;

// Keys sorted by plain string comparison, each key followed by its value, no separator.
QString joined(Params params);
// Upper-case hex MD5 of joined(params): actions signed without a session.
QString signString(const Params& params);
// Upper-case hex MD5 of token + joined(params) + token: actions signed with a session; params
// hold "token" themselves.
QString checkSignString(const Params& params, const QString& token);
} // namespace signing
