// The demo back-end in-process: the request forms it accepts, what it refuses, and the
// account flows the sign-in screens run against it.
#include "demo-backend/DemoServer.h"
#include "demo-backend/RequestSigning.h"

#include <QCryptographicHash>
#include <QHttpMultiPart>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Params = QList<QPair<QString, QString>>;

// The client side of the signatures, written out plainly so the server's own code is not
// checked against itself.
QString md5Upper(const QString& s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString joinSorted(QMap<QString, QString> m)
{
    QString out;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out += it.key() + it.value();
    return out;
}

QByteArray formBody(const QMap<QString, QString>& m)
{
    QByteArray out;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return out;
}

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestDemoBackend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signatureKnownAnswers_data();
    void signatureKnownAnswers();
    void signInAndReadProfile();
    void refusals_data();
    void refusals();
    void registerChecksSmsCode();
    void smsCodeDiesAfterWrongGuesses();
    void passwordResetEndsOldSessions();
    void refreshForgetAndLogout();
    void pagingOfMessagesAndOrders();
    void pictureUploads();
    void orderHistoryPage();
    void dataSurvivesRestart();

private:
    // Requests in the forms the app sends.
    QJsonObject open(const QString& c, QMap<QString, QString> params, const QString& a = QString());
    QJsonObject signedPost(const QString& c, QMap<QString, QString> params, const QString& token,
                           const QString& a = QString());
    QJsonObject get(const QUrlQuery& query);
    QJsonObject post(const QString& url, const QByteArray& body);
    QByteArray fetch(const QString& url, int* status = nullptr, QByteArray* type = nullptr);
    QJsonObject finish(QNetworkReply* reply);
    QString signIn(const QString& name, const QString& password);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DemoServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

void TestDemoBackend::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<DemoServer>();
    QString error;
    QVERIFY2(m_server->start({m_dir->path(), 0, QStringLiteral("s3cret-pw")}, &error), qPrintable(error));
    m_nam = std::make_unique<QNetworkAccessManager>();
}

void TestDemoBackend::cleanup()
{
    m_nam.reset();
    m_server.reset();
    m_dir.reset();
}

QJsonObject TestDemoBackend::finish(QNetworkReply* reply)
{
    std::unique_ptr<QNetworkReply> owned(reply);
    if (!reply->isFinished()) {
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!done.wait(10000))
            return {};
    }
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QJsonObject TestDemoBackend::post(const QString& url, const QByteArray& body)
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return finish(m_nam->post(req, body));
}

QJsonObject TestDemoBackend::open(const QString& c, QMap<QString, QString> params, const QString& a)
{
    QMap<QString, QString> signedSet = params;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    QString url = m_server->endpoint() + "?c=" + c + (a.isEmpty() ? QString() : "&a=" + a)
        + "&sign=" + md5Upper(joinSorted(signedSet));
    return post(url, formBody(params));
}

QJsonObject TestDemoBackend::signedPost(const QString& c, QMap<QString, QString> params, const QString& token,
                                        const QString& a)
{
    params.insert("token", token);
    QMap<QString, QString> signedSet = params;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    const QString sign = md5Upper(token + joinSorted(signedSet) + token);
    QString url = m_server->endpoint() + "?c=" + c + (a.isEmpty() ? QString() : "&a=" + a) + "&sign=" + sign;
    return post(url, formBody(params));
}

QJsonObject TestDemoBackend::get(const QUrlQuery& query)
{
    QUrl url(m_server->endpoint());
    url.setQuery(query);
    return finish(m_nam->get(QNetworkRequest(url)));
}

QByteArray TestDemoBackend::fetch(const QString& url, int* status, QByteArray* type)
{
    std::unique_ptr<QNetworkReply> reply(m_nam->get(QNetworkRequest(QUrl(url))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(10000);
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (type)
        *type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return reply->readAll();
}

QString TestDemoBackend::signIn(const QString& name, const QString& password)
{
    const QJsonObject reply = open("login", {{"username", name}, {"password", password}, {"device", "Desktop"}});
    return reply.value("code").toInt() == 0 ? reply["data"][u"token"].toString() : QString();
}

void TestDemoBackend::signatureKnownAnswers_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("hashedText");
    const Params list{{"page_num", "1"}, {"per_num", "20"}, {"c", "productlist"}};
    QTest::newRow("open action") << list << QString() << "cproductlistpage_num1per_num20";
    QTest::newRow("with session") << (list + Params{{"token", "TK"}}) << "TK"
                                  << "TKcproductlistpage_num1per_num20tokenTKTK";
    // Capital letters, then '_', then small letters; an empty value still counts its key.
    QTest::newRow("byte order and empty value") << Params{{"a", "1"}, {"_x", ""}, {"B", "2"}} << QString()
                                                << "B2_xa1";
    QTest::newRow("utf8 value") << Params{{"name", "王"}} << QString() << "name王";
}

void TestDemoBackend::signatureKnownAnswers()
{
    QFETCH(Params, params);
    QFETCH(QString, token);
    QFETCH(QString, hashedText);
    const QString got = token.isEmpty() ? signing::signString(params) : signing::checkSignString(params, token);
    QCOMPARE(got, md5Upper(hashedText));
}

void TestDemoBackend::signInAndReadProfile()
{
    // By login name and by mobile number.
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!token.isEmpty());
    QVERIFY(!signIn(m_server->sellerMobile(), "s3cret-pw").isEmpty());

    const QJsonObject login = open("login", {{"username", m_server->sellerLogin()}, {"password", "s3cret-pw"}, {"device", "D"}});
    const QJsonObject data = login.value("data").toObject();
    for (const char* key : {"user_id", "merchant_id", "token", "mobile", "username", "real_name"})
        QVERIFY2(!data.value(key).toString().isEmpty(), key);

    const QJsonObject info = signedPost("userinfo", {}, token);
    QCOMPARE(info.value("code").toInt(), 0);
    QCOMPARE(info["data"][u"mobile"].toString(), m_server->sellerMobile());
    QCOMPARE(info["data"][u"user_name"].toString(), m_server->sellerLogin());

    const QJsonObject shop = signedPost("merchantinfo", {}, token);
    QCOMPARE(shop.value("code").toInt(), 0);
    QVERIFY(!shop["data"][u"merchant_name"].toString().isEmpty());
    int status = 0;
    QByteArray type;
    const QByteArray logo = fetch(shop["data"][u"shop_logo"].toString(), &status, &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, QByteArray("image/png"));
    QVERIFY(!QImage::fromData(logo).isNull());

    const QJsonObject stat = signedPost("stat", {}, token);
    // The 35 sample orders, and the finance seeder's three on each of today, yesterday and, when
    // it comes earlier, the 1st of the month.
    const int seededDays = QDate::currentDate().day() > 2 ? 3 : 2;
    QCOMPARE(stat["data"][u"order"].toString(), QString::number(35 + 3 * seededDays));
    QVERIFY(stat["data"][u"distributor"].toString().toInt() > 0);
    QCOMPARE(signedPost("accountpool", {}, token)[u"data"][u"all_money"].toString(), QStringLiteral("12886.50"));
    const QJsonArray numbers = signedPost("customer", {}, token).value("data").toArray();
    QVERIFY(!numbers.isEmpty());
    QVERIFY(numbers.first().toObject().contains("mobile"));
    QCOMPARE(signedPost("feedback", {{"feedback_type", "1"}, {"content", "  "}}, token).value("code").toInt(), 0);
}

void TestDemoBackend::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expectedCode");
    QTest::newRow("wrong signature") << "badsign" << 4001;
    QTest::newRow("body changed after signing") << "tampered" << 4001;
    QTest::newRow("unknown token") << "unknowntoken" << 403;
    QTest::newRow("signed action without a token") << "notoken" << 403;
    QTest::newRow("signed action sent unsigned") << "unsigned" << 4001;
    QTest::newRow("signed action as a cached query") << "query" << 1;
    QTest::newRow("wrong password") << "badpassword" << 1;
    QTest::newRow("quote in login name") << "injection" << 1;
    QTest::newRow("unknown action") << "unknown" << 1;
}

void TestDemoBackend::refusals()
{
    QFETCH(QString, kind);
    QFETCH(int, expectedCode);
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!token.isEmpty());
    QJsonObject reply;
    if (kind == "badsign") {
        reply = post(m_server->endpoint() + "?c=userinfo&sign=0123456789ABCDEF0123456789ABCDEF", "token=" + token.toUtf8());
    } else if (kind == "tampered") {
        const QString sign = md5Upper(token + "cuseredit" "real_name" "A" "token" + token + token);
        reply = post(m_server->endpoint() + "?c=useredit&sign=" + sign, "real_name=B&token=" + token.toUtf8());
    } else if (kind == "unknowntoken") {
        reply = signedPost("userinfo", {}, "feedfacefeedfacefeedfacefeedface");
    } else if (kind == "notoken") {
        reply = post(m_server->endpoint() + "?c=userinfo&sign=" + md5Upper("(null)cuserinfo(null)"), QByteArray());
    } else if (kind == "unsigned") {
        reply = post(m_server->endpoint(), "c=userinfo&token=" + token.toUtf8());
    } else if (kind == "query") {
        reply = get(QUrlQuery{{"c", "userinfo"}});
    } else if (kind == "badpassword") {
        reply = open("login", {{"username", m_server->sellerLogin()}, {"password", "wrong"}, {"device", "D"}});
    } else if (kind == "injection") {
        reply = open("login", {{"username", "' OR 1=1 --"}, {"password", "x"}, {"device", "D"}});
    } else {
        reply = signedPost("nosuchaction", {}, token);
    }
    // Whichever envelope a screen reads, it sees the refusal.
    const QString key = reply.contains("code") ? "code" : "error";
    QCOMPARE(reply.value(key).toInt(), expectedCode);
    QVERIFY(!reply.contains("data") || reply.value("data").toObject().value("token").isUndefined());
    if (expectedCode != 1 || kind == "unknown") {
        QCOMPARE(reply.value("error").toInt(), expectedCode);
        QVERIFY(!reply.value("msg").toString().isEmpty());
    }
}

void TestDemoBackend::registerChecksSmsCode()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = "13912340000";
    QCOMPARE(open("checkmobile", {{"mobile", mobile}}).value("code").toInt(), 0);
    QCOMPARE(open("checkmobile", {{"mobile", m_server->sellerMobile()}}).value("code").toInt(), 1);
    // A registered number gets no registration code.
    QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "1"}}, "index").value("code").toInt(), 1);

    const QJsonObject sent = open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index");
    QCOMPARE(sent.value("code").toInt(), 0);
    QVERIFY(!QJsonDocument(sent).toJson().contains("\"code\":\"")); // no code travels in the reply
    QCOMPARE(sms.count(), 1);
    const QString code = sms.first().at(2).toString();
    QCOMPARE(code.size(), 6);
    QVERIFY(!QJsonDocument(sent).toJson().contains(code.toUtf8()));
    QFile log(m_server->smsLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains(code.toUtf8()));

    const QString wrong = code == "000000" ? "111111" : "000000";
    QMap<QString, QString> form{{"username", mobile}, {"password", "pw1"}, {"code", ""}, {"device", "D"}};
    form.insert("sms_code", wrong);
    QCOMPARE(open("register", form).value("code").toInt(), 1);
    form.remove("sms_code");
    QCOMPARE(open("register", form).value("code").toInt(), 1);
    form.insert("sms_code", code);
    const QJsonObject reg = open("register", form);
    QCOMPARE(reg.value("code").toInt(), 0);
    QCOMPARE(reg.value("error").toInt(), 0); // the company screens read the error envelope
    QVERIFY(!reg["data"][u"token"].toString().isEmpty());
    QVERIFY(!reg["data"][u"user_id"].toString().isEmpty());
    QCOMPARE(reg["data"][u"agent_member_id"], reg["data"][u"user_id"]);
    // The code is used up, and the number is taken now.
    QCOMPARE(open("register", form).value("code").toInt(), 1);
    QVERIFY(!signIn(mobile, "pw1").isEmpty());
}

void TestDemoBackend::smsCodeDiesAfterWrongGuesses()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString mobile = "13912340001";
    QCOMPARE(open("msg", {{"mobile", mobile}, {"msg_type", "1"}}, "index").value("code").toInt(), 0);
    const QString code = sms.first().at(2).toString();
    QMap<QString, QString> form{{"username", mobile}, {"password", "pw"}, {"device", "D"}};
    for (int i = 0; i < 5; ++i) {
        form.insert("sms_code", QString::asprintf("%06d", (code.toInt() + 1 + i) % 1000000));
        QCOMPARE(open("register", form).value("code").toInt(), 1);
    }
    form.insert("sms_code", code);
    QCOMPARE(open("register", form).value("code").toInt(), 1);
}

void TestDemoBackend::passwordResetEndsOldSessions()
{
    QSignalSpy sms(m_server.get(), &DemoServer::smsSent);
    const QString oldToken = signIn(m_server->sellerLogin(), "s3cret-pw");
    QVERIFY(!oldToken.isEmpty());
    QCOMPARE(open("msg", {{"mobile", "13900000009"}, {"msg_type", "2"}}, "index").value("code").toInt(), 1);
    QCOMPARE(open("msg", {{"mobile", m_server->sellerMobile()}, {"msg_type", "2"}}, "index").value("code").toInt(), 0);
    const QString code = sms.last().at(2).toString();
    QCOMPARE(open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w"}, {"sms_code", "x"}})
                 .value("code").toInt(), 1);
    QCOMPARE(open("repass", {{"login_name", m_server->sellerMobile()}, {"new_password", "n3w"}, {"sms_code", code}})
                 .value("code").toInt(), 0);
    QVERIFY(signIn(m_server->sellerLogin(), "s3cret-pw").isEmpty());
    QVERIFY(!signIn(m_server->sellerLogin(), "n3w").isEmpty());
    QCOMPARE(signedPost("userinfo", {}, oldToken).value("code").toInt(), 403);
}

void TestDemoBackend::refreshForgetAndLogout()
{
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    const QJsonObject refreshed = signedPost("refreshtoken", {}, token);
    QCOMPARE(refreshed.value("code").toInt(), 0);
    const QString newToken = refreshed["data"][u"token"].toString();
    QVERIFY(!newToken.isEmpty());
    QVERIFY(newToken != token);
    QCOMPARE(signedPost("userinfo", {}, newToken).value("code").toInt(), 0);
    // Requests already on their way with the old token still pass for a moment.
    QCOMPARE(signedPost("userinfo", {}, token).value("code").toInt(), 0);

    QVERIFY(m_server->forgetSessions() >= 2);
    QCOMPARE(signedPost("userinfo", {}, newToken).value("code").toInt(), 403);
    QCOMPARE(signedPost("refreshtoken", {}, newToken).value("code").toInt(), 403);

    const QString again = signIn(m_server->sellerLogin(), "s3cret-pw");
    QCOMPARE(signedPost("logout", {}, again).value("code").toInt(), 0);
    QCOMPARE(signedPost("userinfo", {}, again).value("code").toInt(), 403);
}

void TestDemoBackend::pagingOfMessagesAndOrders()
{
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    QList<int> sizes;
    for (int page = 1; page <= 3; ++page) {
        const QJsonObject r = signedPost("contents", {{"page_num", QString::number(page)}, {"page_size", "20"}}, token);
        QCOMPARE(r["data"][u"num"].toString(), QStringLiteral("45"));
        sizes << int(r["data"][u"data"].toArray().size());
    }
    QCOMPARE(sizes, (QList<int>{20, 20, 5}));
    const QJsonObject first = signedPost("contents", {{"page_num", "1"}, {"page_size", "20"}}, token)[u"data"][u"data"][0].toObject();
    for (const char* key : {"content", "type_id", "add_time", "type_name"})
        QVERIFY2(!first.value(key).toString().isEmpty(), key);

    sizes.clear();
    QSet<QString> seen;
    for (int page = 1; page <= 3; ++page) {
        const QJsonObject r = signedPost("orders", {{"page", QString::number(page)}, {"per_num", "10"},
                                                    {"status", "0"}, {"address_id", "1"}}, token);
        QCOMPARE(r["data"][u"total"].toString(), QStringLiteral("25"));
        const QJsonArray orders = r["data"][u"orders"].toArray();
        sizes << int(orders.size());
        for (const auto& o : orders) {
            seen.insert(o[u"order_sn"].toString());
            QCOMPARE(o[u"profit_price"].toString().toDouble(),
                     o[u"selling_prices"].toString().toDouble() - o[u"purchase_price"].toString().toDouble());
            QVERIFY(o[u"product_thumb"].toString().startsWith("http://127.0.0.1:"));
        }
    }
    QCOMPARE(sizes, (QList<int>{10, 10, 5}));
    QCOMPARE(seen.size(), 25);
    const QJsonObject other = signedPost("orders", {{"page", "1"}, {"per_num", "10"}, {"status", "0"},
                                                    {"address_id", "1 OR 1=1"}}, token);
    QCOMPARE(other["data"][u"total"].toString(), QStringLiteral("0"));
}

void TestDemoBackend::pictureUploads()
{
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    auto upload = [&](const QString& c, const QString& sign, const QList<QPair<QString, QByteArray>>& texts,
                      const QString& fileField, const QByteArray& bytes) {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& t : texts) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(t.first));
            part.setBody(t.second);
            multi->append(part);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"../../evil.jpg\"").arg(fileField));
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        file.setBody(bytes);
        multi->append(file);
        QNetworkReply* reply = m_nam->post(QNetworkRequest(QUrl(m_server->endpoint() + "?c=" + c + "&sign=" + sign)), multi);
        multi->setParent(reply);
        return finish(reply);
    };
    // The head-picture upload signs {"c": "useredit"} with the session and sends only the token.
    const QString sign = md5Upper(token + "cuseredittoken" + token + token);
    QJsonObject r = upload("useredit", sign, {{"token", token.toUtf8()}}, "portrait", pngBytes());
    QCOMPARE(r.value("error").toInt(), 0);
    QVERIFY(signedPost("userinfo", {}, token)[u"data"][u"portrait"].toString().contains("/scm/attached/portrait_"));
    r = upload("useredit", sign, {{"token", token.toUtf8()}}, "portrait", "not an image");
    QCOMPARE(r.value("error").toInt(), 1);
    QVERIFY(!QFile::exists(QDir(m_dir->path()).filePath("evil.jpg")));

    // The shop logo goes as a signed upload.
    const QString logoSign = md5Upper(token + "cmerchantedittoken" + token + token);
    r = upload("merchantedit", logoSign, {{"token", token.toUtf8()}}, "shop_logo", pngBytes());
    QCOMPARE(r.value("code").toInt(), 0);
    const QString logoUrl = signedPost("merchantinfo", {}, token)[u"data"][u"shop_logo"].toString();
    QVERIFY(logoUrl.contains("/scm/attached/logo_"));
    int status = 0;
    QVERIFY(!QImage::fromData(fetch(logoUrl, &status)).isNull());
    QCOMPARE(status, 200);

    QCOMPARE(signedPost("merchantedit", {{"contactinfo_type", "2"}, {"contactinfo", "021-1234"}}, token).value("code").toInt(), 0);
    QCOMPARE(signedPost("merchantinfo", {}, token)[u"data"][u"contactinfo_type"].toString(), QStringLiteral("电话号码"));
    QCOMPARE(signedPost("merchantedit", {{"contactinfo_type", "9"}, {"contactinfo", "x"}}, token).value("code").toInt(), 1);

    for (const char* bad : {"/scm/attached/..%2Fdemo.sqlite", "/scm/attached/%2E%2E/demo.sqlite", "/scm/attached/nothere.png"}) {
        fetch(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()) + bad, &status);
        QCOMPARE(status, 404);
    }
}

void TestDemoBackend::orderHistoryPage()
{
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    const QString sign = md5Upper(token + "corderhistorytoken" + token + token);
    int status = 0;
    QByteArray type;
    QByteArray page = fetch(m_server->endpoint() + "?c=orderhistory&sign=" + sign + "&token=" + token, &status, &type);
    QCOMPARE(status, 200);
    QVERIFY(type.startsWith("text/html"));
    QVERIFY(page.contains("<title>历史订单</title>"));
    QVERIFY(page.contains("MV2024"));

    page = fetch(m_server->endpoint() + "?c=orderhistory&sign=" + sign + "&token=ffff", &status);
    QCOMPARE(status, 403);
    QVERIFY(!page.contains("MV2024"));
}

void TestDemoBackend::dataSurvivesRestart()
{
    const QString token = signIn(m_server->sellerLogin(), "s3cret-pw");
    QCOMPARE(signedPost("useredit", {{"real_name", "新名字"}}, token).value("code").toInt(), 0);
    m_nam = std::make_unique<QNetworkAccessManager>();
    m_server = std::make_unique<DemoServer>();
    QString error;
    QVERIFY(m_server->start({m_dir->path(), 0, QString()}, &error));
    // A restart sets a new seller password but keeps the data.
    QCOMPARE(m_server->sellerPassword().size(), 8);
    const QString again = signIn(m_server->sellerLogin(), m_server->sellerPassword());
    QVERIFY(!again.isEmpty());
    QCOMPARE(signedPost("userinfo", {}, again)[u"data"][u"real_name"].toString(), QStringLiteral("新名字"));
    QCOMPARE(signedPost("contents", {{"page_num", "1"}, {"page_size", "20"}}, again)[u"data"][u"num"].toString(),
             QStringLiteral("45"));
}

QTEST_MAIN(TestDemoBackend)
#include "tst_demobackend.moc"
