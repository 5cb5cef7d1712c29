/*
 * Builds the strings that the app's two request signatures hash: parameters are sorted by key and
 * concatenated, then passed through demo::md5Upper, once bare and once wrapped in the session
 * token.
 */
#include "demo-backend/RequestSigning.h"
#include "demo-backend/DemoUtil.h"

#include <QCryptographicHash>
#include <algorithm>

namespace signing {

QString joined(Params params)
{
    // A stable sort keeps repeated keys in received order, so {b,2},{a,1},{a,0} joins to "a1a0b2".
    std::stable_sort(params.begin(), params.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QString out;
    for (const auto& p : params)
        out += p.first + p.second;
    return out;
}

QString signString(const Params& params) { return demo::md5Upper(joined(params)); }

QString checkSignString(const Params& params, const QString& token)
{
    return demo::md5Upper(token + joined(params) + token);
}

} // namespace signing
