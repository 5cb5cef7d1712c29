#include "core/alipay/AlixPayResult.h"

#include "platform/foundation/NSText.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString kTypeMarker = QStringLiteral("&sign_type=\"");
const QString kSignMarker = QStringLiteral("sign=\"");
constexpr QChar kQuote = u'"';

// "%@" of a possibly missing text.
QString shown(const QString& s) { return s.isNull() ? u"(null)"_s : s; }

} // namespace

AlixPayResult::AlixPayResult(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && !doc.isNull()) {
        if (doc.isObject())
            parseJson(doc.object());
        return;
    }
    parseFormStr(text);
}

void AlixPayResult::parseJson(const QJsonObject& root) {
    const QJsonValue memoValue = root.value(QStringLiteral("memo"));
    if (!memoValue.isObject())
        return;
    const QJsonObject memo = memoValue.toObject();
    m_statusCode = ns::intValue(memo.value(QStringLiteral("ResultStatus")));
    const QJsonValue message = memo.value(QStringLiteral("memo"));
    m_statusMessage = message.isUndefined() || message.isNull() ? QString() : ns::text(message);
    if (m_statusCode != kPaid)
        return;

    // Here the signature type stands before the signature.
    const QString result = memo.value(QStringLiteral("result")).toString();
    const qsizetype typeAt = result.indexOf(kTypeMarker);
    if (typeAt < 0)
        return;
    m_resultString = result.left(typeAt);
    const qsizetype typeFrom = typeAt + kTypeMarker.size();
    const qsizetype typeEnd = result.indexOf(kQuote, typeFrom);
    if (typeEnd < 0 || typeEnd == typeFrom)
        return;
    m_signType = result.mid(typeFrom, typeEnd - typeFrom);
    const qsizetype signAt = result.indexOf(kSignMarker, typeEnd);
    if (signAt < 0)
        return;
    const qsizetype signFrom = signAt + kSignMarker.size();
    const qsizetype signEnd = result.indexOf(kQuote, signFrom);
    if (signEnd > signFrom)
        m_signString = result.mid(signFrom, signEnd - signFrom);
}

void AlixPayResult::parseFormStr(const QString& text) {
    QString key, value, status, memo, result;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'=') {
            if (i == n - 1)
                continue;
            if (text.at(i + 1) == u'{') {
                key += value;
                value.clear();
                ++i;
                continue;
            }
            value += c;
        } else if (c == u'}') {
            if (i + 1 < n && text.at(i + 1) != u';') {
                value += c;
                continue;
            }
            if (key == u"resultStatus")
                status += value;
            else if (key == u"memo")
                memo += value;
            else if (key == u"result")
                result += value;
            key.clear();
            value.clear();
            ++i; // the ';'
        } else {
            value += c;
        }
    }

    // Here the signature stands before the signature type: ...&sign="S"&sign_type="T".
    // Any other arrangement, or a marker at the very start, yields no signature.
    const qsizetype typeAt = result.indexOf(kTypeMarker);
    if (typeAt >= 0) {
        const qsizetype typeFrom = typeAt + kTypeMarker.size();
        const qsizetype typeEnd = result.indexOf(kQuote, typeFrom);
        if (typeEnd > typeFrom) {
            m_signType = result.mid(typeFrom, typeEnd - typeFrom);
            const qsizetype signAt = result.indexOf(kSignMarker);
            if (signAt >= 1) {
                m_resultString = result.left(signAt - 1);
                const qsizetype signFrom = signAt + kSignMarker.size();
                const qsizetype signEnd = typeAt - 1; // the signature's closing quote
                if (signEnd >= signFrom)
                    m_signString = result.mid(signFrom, signEnd - signFrom);
            }
        }
    }
    m_statusCode = ns::intValue(status);
    m_statusMessage = memo.isNull() ? QString(u""_s) : memo;
}

QString AlixPayResult::description() const {
    return QStringLiteral("result = {\n") + QStringLiteral("\tstatusCode=%1\n").arg(m_statusCode)
           + QStringLiteral("\tstatusMessage=%1\n").arg(shown(m_statusMessage))
           + QStringLiteral("\tsignType=%1\n").arg(shown(m_signType))
           + QStringLiteral("\tsignString=%1\n").arg(shown(m_signString))
           + QStringLiteral("}\n");
}
