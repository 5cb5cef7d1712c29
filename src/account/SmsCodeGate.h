#pragma once
// Decides whether a typed SMS code may be submitted. A code counts only for the mobile number
// and the purpose ("msg_type") it was requested for; when the back-end handed the code to the
// device it must also match, otherwise the back-end checks the code sent as "sms_code".
#include <QJsonValue>
#include <QString>

class SmsCodeGate {
public:
    enum class Verdict { Accepted, NoCodeRequested, OtherNumber, OtherPurpose, WrongCode };

    // msgType: "1" registration, "2" password reset (the "msg" request's "msg_type").
    static QString msgTypeForMode(int viewType) { return viewType == 1 ? "1" : "2"; }

    // A "msg" request for mobile/msgType succeeded; code is its "data" → "code" (undefined when
    // the reply carries none).
    void codeSent(const QString& mobile, const QString& msgType, const QJsonValue& code);
    Verdict check(const QString& mobile, const QString& msgType, const QString& typed) const;
    bool hasRequest() const { return m_requested; }
    // The code the back-end handed over with the last request; undefined when it sent none.
    QJsonValue code() const { return m_code; }
    void reset();

private:
    bool m_requested = false;
    QString m_mobile;
    QString m_msgType;
    QJsonValue m_code;
};
