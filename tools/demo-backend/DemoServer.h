#pragma once
// The demo back-end: "/wsapi.php" with the app's request forms and signatures checked as a
// careful server would, the attachments path and a few pages, on 127.0.0.1 only.
#include "demo-backend/DemoStore.h"
#include "httpform/HttpForm.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

class DemoServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString dataDir;
        quint16 port = 0;
        QString sellerPassword; // empty: a new random one at every start
    };

    explicit DemoServer(QObject* parent = nullptr);
    ~DemoServer() override;

    bool start(const Options& options, QString* error);
    quint16 port() const { return m_port; }
    QString endpoint() const;
    QString sellerLogin() const { return QStringLiteral("merivo_demo"); }
    QString sellerMobile() const { return QStringLiteral("13800138000"); }
    QString sellerPassword() const { return m_sellerPassword; }
    QString smsLogPath() const;

    // Ends every session, as when the server restarts with its sessions lost.
    int forgetSessions();

signals:
    // A code was "sent" by text message (also printed and appended to the SMS log).
    void smsSent(const QString& mobile, const QString& msgType, const QString& code);

public:
    enum class Envelope { Code, Error, Both };
    enum Form : unsigned { Open = 1, Signed = 2, Query = 4, Unsigned = 8, PublicQuery = 16 };

    // A request to "/wsapi.php" once decoded and checked.
    struct ApiRequest {
        bool isGet = false;
        QString c;
        QString a;
        QMap<QString, QString> fields; // form fields, text parts, or for GET the query
        QList<httpform::Part> files;
        QString token;
        qint64 userId = 0;
        qint64 merchantId = 0;
        Envelope envelope = Envelope::Code;
        QString field(const QString& name) const { return fields.value(name); }
        bool has(const QString& name) const { return fields.contains(name); }
    };

private:
    struct Action {
        unsigned forms = 0;
        Envelope envelope = Envelope::Code;
        bool html = false;
        std::function<QHttpServerResponse(ApiRequest&)> handler;
    };

    void registerActions();
    QHttpServerResponse handleApi(const QHttpServerRequest& request);
    QHttpServerResponse fail(const Action* action, int code, const QString& msg) const;

    // Replies in the envelope of the request's action.
    static QJsonObject ok(const ApiRequest& r, const QJsonValue& data = QJsonValue(),
                          const QString& msg = QString());
    static QJsonObject failure(Envelope envelope, int code, const QString& msg);
    QString attachmentUrl(const QString& file) const;
    QString shopUrl(qint64 merchantId) const;

    // Sessions
    QString newSession(qint64 userId, const QString& device);
    qint64 sessionUser(const QString& token);
    QJsonObject sessionData(qint64 userId, const QString& token);

    // SMS codes
    QString sendCode(const QString& mobile, const QString& msgType);
    bool takeCode(const QString& mobile, const QString& msgType, const QString& code);
    std::optional<QString> storeUpload(const httpform::Part& part, const QString& prefix);

    // Action handlers
    QHttpServerResponse login(ApiRequest& r);
    QHttpServerResponse registerUser(ApiRequest& r);
    QHttpServerResponse repass(ApiRequest& r);
    QHttpServerResponse msg(ApiRequest& r);
    QHttpServerResponse checkmobile(ApiRequest& r);
    QHttpServerResponse refreshtoken(ApiRequest& r);
    QHttpServerResponse logout(ApiRequest& r);
    QHttpServerResponse userinfo(ApiRequest& r);
    QHttpServerResponse merchantinfo(ApiRequest& r);
    QHttpServerResponse stat(ApiRequest& r);
    QHttpServerResponse accountpool(ApiRequest& r);
    QHttpServerResponse contents(ApiRequest& r);
    QHttpServerResponse orders(ApiRequest& r);
    QHttpServerResponse feedback(ApiRequest& r);
    QHttpServerResponse customer(ApiRequest& r);
    QHttpServerResponse useredit(ApiRequest& r);
    QHttpServerResponse merchantedit(ApiRequest& r);
    QHttpServerResponse channels(ApiRequest& r);
    QHttpServerResponse weixincheck(ApiRequest& r);
    QHttpServerResponse orderhistory(ApiRequest& r);

    std::unique_ptr<QHttpServer> m_http;
    DemoStore m_store;
    QHash<QString, Action> m_actions; // "c" or "c\na"
    QString m_dataDir;
    QString m_sellerPassword;
    quint16 m_port = 0;
};
