#pragma once
// Small helpers every demo action file shares.
#include <QDateTime>
#include <QString>

namespace demo {

inline qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Cents as the service writes money: "12.50".
inline QString money(qint64 cents) { return QString::asprintf("%.2f", double(cents) / 100.0); }

} // namespace demo
