#pragma once
// The demo back-end in the test's own process on a data folder of its own, with its seller
// signed in: for tests that reach into the server's store, hold its writes (DemoWriteGate.h) or
// restart it on the folder an earlier run left. What each request answered is the test's to check.
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoStore.h"
#include "support/DemoClient.h"

#include <QTemporaryDir>
#include <QJsonArray>
#include <QUrlQuery>
#include <functional>
#include <memory>

class DemoInProcess {
public:
    using Fields = DemoClient::Fields;

    explicit DemoInProcess(QString password, QString payPassword = QStringLiteral("135790"))
        : m_password(std::move(password)), m_payPassword(std::move(payPassword)) {}

    // Starts the server on the data folder (a new one at the first start) and signs the seller
    // in; false with `error` set when either failed.
    bool start(QString* error)
    {
        server = std::make_unique<DemoServer>();
        if (clock)
            server->setClock(clock);
        DemoServer::Options options{dir.path(), 0, m_password, m_payPassword};
        if (idleTimeoutMs > 0)
            options.idleTimeoutMs = idleTimeoutMs;
        if (stallTimeoutMs > 0)
            options.stallTimeoutMs = stallTimeoutMs;
        if (!server->start(options, error))
            return false;
        client = std::make_unique<DemoClient>(server->endpoint());
        const QJsonObject login = client->open("login", {{"username", server->sellerLogin()},
                                                         {"password", m_password}, {"device", "Desktop"}});
        token = login["data"][u"token"].toString();
        shop = login["data"][u"merchant_id"].toVariant().toString();
        user = login["data"][u"user_id"].toVariant().toString();
        if (token.isEmpty())
            *error = QStringLiteral("the seller was not signed in");
        return !token.isEmpty();
    }
    void stop()
    {
        client.reset();
        server.reset();
    }
    // Stops and starts again on the same data folder, as a new run finds what the last one left.
    bool restart(QString* error)
    {
        stop();
        return start(error);
    }

    DemoStore& store() { return server->store(); }
    QString payPassword() const { return m_payPassword; }
    // A signed action of the seller.
    QJsonObject call(const QString& c, const Fields& fields, const QString& a = QString())
    {
        return client->signedPost(c, fields, token, a);
    }
    // A cached query of the seller: its fields, "c", the token and "agent_member_id".
    QUrlQuery query(const QString& c, const Fields& fields) const
    {
        QUrlQuery q{{"c", c}, {"token", token}, {"agent_member_id", user}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            q.addQueryItem(it.key(), it.value());
        return q;
    }
    QJsonObject ask(const QString& c, const Fields& fields) { return client->get(query(c, fields)); }
    // The id of the shop's delivery type of this name ("到店自提"), empty when it has none.
    QString deliveryType(const QString& name)
    {
        for (const QJsonValue& t : ask("deliverytype", {{"channels_id", shop}})["data"].toArray())
            if (t[u"delivery_type_name"].toString() == name)
                return t[u"delivery_type_id"].toString();
        return {};
    }

    QTemporaryDir dir;
    std::function<qint64()> clock; // the server's, when set before start()
    qint64 idleTimeoutMs = 0;       // the server's, when set before start()
    qint64 stallTimeoutMs = 0;      // the server's, when set before start()
    std::unique_ptr<DemoServer> server;
    std::unique_ptr<DemoClient> client;
    QString token;
    QString shop;
    QString user;

private:
    QString m_password;
    QString m_payPassword;
};
