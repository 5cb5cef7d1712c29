#include "demo-backend/RequestSigning.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {
QString md5Upper(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}
} // namespace

namespace signing {

QString joined(Params params)
{
    std::stable_sort(params.begin(), params.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QString out;
    for (const auto& p : params)
        out += p.first + p.second;
    return out;
}

QString signString(const Params& params) { return md5Upper(joined(params)); }

QString checkSignString(const Params& params, const QString& token)
{
    return md5Upper(token + joined(params) + token);
}

} // namespace signing
