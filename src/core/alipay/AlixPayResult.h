#pragma once
// The result text Alipay hands back: either JSON {"memo": {"ResultStatus", "memo", "result"}}
// or the form resultStatus={..};memo={..};result={..}. The signed part and the signature are
// cut out of "result".
#include <QString>

class AlixPayResult {
public:
    AlixPayResult() = default;
    explicit AlixPayResult(const QString& text);

    int statusCode() const { return m_statusCode; }
    QString statusMessage() const { return m_statusMessage; }
    QString resultString() const { return m_resultString; } // null when not found
    QString signType() const { return m_signType; }
    QString signString() const { return m_signString; }
    QString description() const;

    static constexpr int kPaid = 9000;

private:
    void parseJson(const class QJsonObject& root);
    void parseFormStr(const QString& text);

    int m_statusCode = 0;
    QString m_statusMessage = QStringLiteral("未知错误。");
    QString m_resultString;
    QString m_signType;
    QString m_signString;
};
