// Alipay order strings, RSA-SHA1 signing and verification, and result parsing. Keys are made
// at test time; the openssl command-line tool checks our signatures independently.
#include "core/alipay/AlixPayResult.h"
#include "core/alipay/Order.h"
#include "core/alipay/RSADataSigner.h"
#include "core/alipay/RSADataVerifier.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

struct TestKey {
    QString privatePem, publicPem;   // PEM text
    QString privateB64, publicB64;   // one-line Base64 DER, as in a configuration file
};

QString pemBase64(const QString& pem) {
    QStringList lines = pem.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith(u"-----"); });
    return lines.join(QString());
}

QString bioText(BIO* bio) {
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, len);
}

TestKey makeKey(int bits) {
    TestKey k;
    EVP_PKEY* key = EVP_RSA_gen(unsigned(bits));
    BIO* priv = BIO_new(BIO_s_mem());
    BIO* pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr); // PKCS #8
    PEM_write_bio_PUBKEY(pub, key);
    k.privatePem = bioText(priv);
    k.publicPem = bioText(pub);
    k.privateB64 = pemBase64(k.privatePem);
    k.publicB64 = pemBase64(k.publicPem);
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
    return k;
}

const TestKey& key1024() {
    static const TestKey k = makeKey(1024);
    return k;
}
const TestKey& key2048() {
    static const TestKey k = makeKey(2048);
    return k;
}

QByteArray rawSignature(const QString& urlEncoded) {
    return QByteArray::fromBase64(QUrl::fromPercentEncoding(urlEncoded.toLatin1()).toLatin1());
}

// Runs the openssl tool in dir; returns its exit code.
int runOpenssl(const QString& dir, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitCode();
}

bool writeKeyFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

Order paymentOrder() {
    Order o;
    o.partner = QStringLiteral("2088101122136241");
    o.seller = QStringLiteral("pay@merivo.example");
    o.tradeNO = QStringLiteral("1024-20240315093000");
    o.productName = QStringLiteral("Merivo订单:SN1024");
    o.productDescription = o.productName;
    o.amount = QStringLiteral("12.50");
    o.notifyURL = QStringLiteral("http://notify.example/alipay_app_order_notify.php");
    o.service = QStringLiteral("mobile.securitypay.pay");
    o.paymentType = QStringLiteral("1");
    o.inputCharset = QStringLiteral("utf-8");
    o.itBPay = QStringLiteral("30m");
    o.showUrl = QStringLiteral("m.alipay.com");
    return o;
}

} // namespace

Q_DECLARE_METATYPE(Order)

class TestAlipay : public QObject {
    Q_OBJECT
private slots:
    void orderDescription_data();
    void orderDescription();
    void orderValueChecks_data();
    void orderValueChecks();
    void keyFormatting();
    void signatureMatchesOpensslTool_data();
    void signatureMatchesOpensslTool();
    void signerRejectsUnusableKeys_data();
    void signerRejectsUnusableKeys();
    void verifier_data();
    void verifier();
    void signedRequestString();
    void resultParsing_data();
    void resultParsing();
    void resultDescription();
};

void TestAlipay::orderDescription_data() {
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << Order() << QString();
    Order onlyPartner;
    onlyPartner.partner = QStringLiteral("2088");
    QTest::newRow("partner only") << onlyPartner << QStringLiteral("partner=\"2088\"");
    Order noPartner;
    noPartner.seller = QStringLiteral("s@x");
    noPartner.amount = QStringLiteral("1");
    QTest::newRow("no partner keeps the leading &")
        << noPartner << QStringLiteral("&seller_id=\"s@x\"&total_fee=\"1\"");
    Order emptyValue;
    emptyValue.partner = QStringLiteral("p");
    emptyValue.productName = QStringLiteral("");
    QTest::newRow("empty value is written")
        << emptyValue << QStringLiteral("partner=\"p\"&subject=\"\"");
    Order extra;
    extra.partner = QStringLiteral("p");
    extra.appID = QStringLiteral("a1");
    extra.rsaDate = QStringLiteral("d");
    extra.extraParams = {{QStringLiteral("k"), QStringLiteral("v")}};
    QTest::newRow("late keys and extras")
        << extra << QStringLiteral("partner=\"p\"&sign_date=\"d\"&app_id=\"a1\"&k=\"v\"");
    QTest::newRow("payment")
        << paymentOrder()
        << QStringLiteral("partner=\"2088101122136241\"&seller_id=\"pay@merivo.example\""
                          "&out_trade_no=\"1024-20240315093000\"&subject=\"Merivo订单:SN1024\""
                          "&body=\"Merivo订单:SN1024\"&total_fee=\"12.50\""
                          "&notify_url=\"http://notify.example/alipay_app_order_notify.php\""
                          "&service=\"mobile.securitypay.pay\"&payment_type=\"1\""
                          "&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");
}

void TestAlipay::orderDescription() {
    QFETCH(Order, order);
    QFETCH(QString, expected);
    QCOMPARE(order.description(), expected);
}

void TestAlipay::orderValueChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");

    QTest::newRow("order trade no") << "tradeNO" << "1024-20240315093000" << true;
    QTest::newRow("alipay recharge trade no") << "tradeNO" << "-77-1710000000_4821" << true;
    QTest::newRow("wechat recharge trade no") << "tradeNO" << "(12)1710000000_3" << true;
    QTest::newRow("trade no with a space") << "tradeNO" << "10 24" << false;
    QTest::newRow("trade no smuggling a key") << "tradeNO" << "1\"&total_fee=\"0.01" << false;
    QTest::newRow("empty trade no") << "tradeNO" << "" << false;
    QTest::newRow("partner with a dot") << "partner" << "2088.1" << false;
    QTest::newRow("amount whole") << "amount" << "12" << true;
    QTest::newRow("amount two places") << "amount" << "0.01" << true;
    QTest::newRow("amount three places") << "amount" << "1.234" << false;
    QTest::newRow("amount negative") << "amount" << "-1" << false;
    QTest::newRow("amount exponent") << "amount" << "1e3" << false;
    QTest::newRow("amount bare point") << "amount" << ".5" << false;
    QTest::newRow("amount trailing newline") << "amount" << "5\n" << false;
    QTest::newRow("subject with a quote") << "productName" << "a\"b" << false;
    QTest::newRow("subject free text") << "productName" << "Merivo充值(ios)" << true;
}

void TestAlipay::orderValueChecks() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    Order o = paymentOrder();
    if (field == u"tradeNO")
        o.tradeNO = value;
    else if (field == u"partner")
        o.partner = value;
    else if (field == u"amount")
        o.amount = value;
    else
        o.productName = value;
    QCOMPARE(o.checkValues(), ok);
    // A value that fails never reaches the signer.
    const QString signedText = o.signedString(RSADataSignerWithPrivateKey(key1024().privateB64));
    QCOMPARE(signedText.isNull(), !ok);
}

void TestAlipay::keyFormatting() {
    // 848 characters with stray line breaks: ten lines of 79 and one of 58.
    QString key;
    for (int i = 0; i < 848; ++i)
        key += QChar(u'A' + i % 26);
    QString withBreaks = key;
    withBreaks.insert(100, u"\r\n").insert(500, u"\n");
    const QString pem = RSADataSigner::formatPrivateKey(withBreaks);
    const QStringList lines = pem.split(u'\n');
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.first(), QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    QCOMPARE(lines.last(), QStringLiteral("-----END PRIVATE KEY-----")); // no final line feed
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(lines.at(i).size(), 79);
    QCOMPARE(lines.at(11).size(), 58);
    QCOMPARE(lines.mid(1, 11).join(QString()), key);

    QCOMPARE(RSADataSigner::formatPrivateKey(QString()),
             QStringLiteral("-----BEGIN PRIVATE KEY-----\n\n-----END PRIVATE KEY-----"));

    const QString pub = RSADataVerifier::formatPublicKey(key.left(216));
    QCOMPARE(pub, QStringLiteral("-----BEGIN PUBLIC KEY-----\n") + key.left(76) + u'\n'
                      + key.mid(76, 76) + u'\n' + key.mid(152, 64)
                      + QStringLiteral("\n-----END PUBLIC KEY-----\n"));
}

void TestAlipay::signatureMatchesOpensslTool_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("pemForm");
    QTest::addColumn<QString>("message");
    const QString order = paymentOrder().description();
    QTest::newRow("1024 base64 key") << 1024 << false << order;
    QTest::newRow("1024 pem key") << 1024 << true << order;
    QTest::newRow("2048 key, bigger than a fixed buffer") << 2048 << false << order;
    QTest::newRow("empty message") << 1024 << false << QString();
}

void TestAlipay::signatureMatchesOpensslTool() {
    QFETCH(int, bits);
    QFETCH(bool, pemForm);
    QFETCH(QString, message);
    const TestKey& k = bits == 2048 ? key2048() : key1024();

    const QString encoded =
        RSADataSignerWithPrivateKey(pemForm ? k.privatePem : k.privateB64).signString(message);
    QVERIFY(!encoded.isNull());
    // URL-escaped: no raw Base64 specials survive.
    QVERIFY(!encoded.contains(u'+') && !encoded.contains(u'/') && !encoded.contains(u'='));
    const QByteArray signature = rawSignature(encoded);
    QCOMPARE(signature.size(), bits / 8);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeKeyFile(dir.filePath("key.pem"), k.privatePem.toLatin1()));
    QVERIFY(writeKeyFile(dir.filePath("pub.pem"), k.publicPem.toLatin1()));
    QVERIFY(writeKeyFile(dir.filePath("msg"), message.toUtf8()));
    QVERIFY(writeKeyFile(dir.filePath("ours.sig"), signature));

    // PKCS #1 v1.5 is deterministic: the tool's signature is the golden value.
    QByteArray golden;
    QCOMPARE(runOpenssl(dir.path(), {"dgst", "-sha1", "-sign", "key.pem", "msg"}, &golden), 0);
    QCOMPARE(signature.toHex(), golden.toHex());
    QCOMPARE(runOpenssl(dir.path(),
                        {"dgst", "-sha1", "-verify", "pub.pem", "-signature", "ours.sig", "msg"}),
             0);

    // And our verifier takes it in both key forms.
    const QString b64 = QString::fromLatin1(signature.toBase64());
    QVERIFY(RSADataVerifierWithPublicKey(k.publicB64).verifyString(message, b64));
    QVERIFY(RSADataVerifierWithPublicKey(k.publicPem).verifyString(message, b64));
}

void TestAlipay::signerRejectsUnusableKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("hasPassphrase");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("not base64") << QStringLiteral("not a key!") << false;
    QTest::newRow("public key") << key1024().publicB64 << false;
    QTest::newRow("truncated") << key1024().privateB64.left(400) << false;
    QTest::newRow("encrypted pem") << QString() << true;

    EVP_PKEY* ec = EVP_EC_gen("P-256");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, ec, nullptr, nullptr, 0, nullptr, nullptr);
    QTest::newRow("ec key") << bioText(bio) << false;
    BIO_free(bio);
    EVP_PKEY_free(ec);
}

void TestAlipay::signerRejectsUnusableKeys() {
    QFETCH(QString, key);
    QFETCH(bool, hasPassphrase);
    if (hasPassphrase) {
        // A locked key must fail quietly, never prompt on the terminal.
        EVP_PKEY* rsa = EVP_RSA_gen(1024);
        BIO* bio = BIO_new(BIO_s_mem());
        static char pass[] = "secret";
        PEM_write_bio_PKCS8PrivateKey(bio, rsa, EVP_aes_128_cbc(), pass, 6, nullptr, nullptr);
        key = bioText(bio);
        BIO_free(bio);
        EVP_PKEY_free(rsa);
    }
    QVERIFY(RSADataSignerWithPrivateKey(key).signString(QStringLiteral("x")).isNull());
    QVERIFY(paymentOrder().signedString(RSADataSignerWithPrivateKey(key)).isNull());
}

void TestAlipay::verifier_data() {
    QTest::addColumn<QString>("publicKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<bool>("valid");

    const QString text = QStringLiteral("partner=\"2088\"&success=\"true\"");
    const QByteArray sig = rawSignature(RSADataSignerWithPrivateKey(key1024().privateB64).signString(text));
    const QString good = QString::fromLatin1(sig.toBase64());
    QByteArray flipped = sig;
    flipped[10] = char(flipped[10] ^ 0x01);

    QTest::newRow("valid") << key1024().publicB64 << text << good << true;
    QTest::newRow("changed text") << key1024().publicB64 << text + u' ' << good << false;
    QTest::newRow("changed signature")
        << key1024().publicB64 << text << QString::fromLatin1(flipped.toBase64()) << false;
    QTest::newRow("signature cut short") << key1024().publicB64 << text << good.left(100) << false;
    QTest::newRow("not base64") << key1024().publicB64 << text << QStringLiteral("@@@@") << false;
    QTest::newRow("missing signature") << key1024().publicB64 << text << QString() << false;
    QTest::newRow("other key") << key2048().publicB64 << text << good << false;
    QTest::newRow("unreadable key") << QStringLiteral("AAAA") << text << good << false;
    QTest::newRow("no key") << QString() << text << good << false;
}

void TestAlipay::verifier() {
    QFETCH(QString, publicKey);
    QFETCH(QString, text);
    QFETCH(QString, sign);
    QFETCH(bool, valid);
    QCOMPARE(RSADataVerifierWithPublicKey(publicKey).verifyString(text, sign), valid);
}

void TestAlipay::signedRequestString() {
    const Order order = paymentOrder();
    const RSADataSigner signer = RSADataSignerWithPrivateKey(key1024().privateB64);
    const QString request = order.signedString(signer);
    const QString prefix = order.description() + QStringLiteral("&sign=\"");
    QVERIFY(request.startsWith(prefix));
    QVERIFY(request.endsWith(QStringLiteral("\"&sign_type=\"RSA\"")));
    const QString signature = request.mid(prefix.size()).section(u'"', 0, 0);
    QCOMPARE(signature, signer.signString(order.description()));
    QVERIFY(!request.contains(QStringLiteral("sign_date")));
    QVERIFY(!request.contains(QStringLiteral("app_id")));
}

void TestAlipay::resultParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("signType");
    QTest::addColumn<QString>("sign");

    const QString nil;
    QTest::newRow("json cancelled")
        << R"({"memo":{"ResultStatus":"6001","memo":"用户中途取消","result":""}})"
        << 6001 << "用户中途取消" << nil << nil << nil;
    QTest::newRow("json paid")
        << R"({"memo":{"ResultStatus":9000,"memo":"","result":"C=\"1\"&sign_type=\"RSA\"&sign=\"QUJD\""}})"
        << 9000 << "" << "C=\"1\"" << "RSA" << "QUJD";
    QTest::newRow("json paid, no type marker")
        << R"({"memo":{"ResultStatus":"9000","result":"C&sign=\"QUJD\""}})"
        << 9000 << nil << nil << nil << nil;
    QTest::newRow("json paid, empty type")
        << R"({"memo":{"ResultStatus":"9000","result":"C&sign_type=\"\"&sign=\"QUJD\""}})"
        << 9000 << nil << "C" << nil << nil;
    QTest::newRow("json without memo") << R"({"other":1})" << 0 << "未知错误。" << nil << nil << nil;
    QTest::newRow("json array") << "[1,2]" << 0 << "未知错误。" << nil << nil << nil;
    QTest::newRow("form paid")
        << "resultStatus={9000};memo={};result={C=\"1\"&sign=\"QUJD\"&sign_type=\"RSA\"}"
        << 9000 << "" << "C=\"1\"" << "RSA" << "QUJD";
    QTest::newRow("form brace inside value")
        << "resultStatus={4000};memo={a}b};result={}" << 4000 << "a}b" << nil << nil << nil;
    QTest::newRow("form unknown key dropped")
        << "resultStatus={6002};extra={zz};memo={网络连接出错}" << 6002 << "网络连接出错" << nil << nil << nil;
    QTest::newRow("form trailing =") << "resultStatus={8000};memo=" << 8000 << "" << nil << nil << nil;
    QTest::newRow("neither form") << "garbage text" << 0 << "" << nil << nil << nil;
    QTest::newRow("empty text") << "" << 0 << "" << nil << nil << nil;
    // Marker arrangements the form does not expect must not read outside the text.
    QTest::newRow("form sign at start")
        << "resultStatus={9000};result={sign=\"QUJD\"&sign_type=\"RSA\"}"
        << 9000 << "" << nil << "RSA" << nil;
    QTest::newRow("form type before sign")
        << "resultStatus={9000};result={C&sign_type=\"RSA\"&sign=\"QUJD\"}"
        << 9000 << "" << "C&sign_type=\"RSA\"" << "RSA" << nil;
}

void TestAlipay::resultParsing() {
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, result);
    QFETCH(QString, signType);
    QFETCH(QString, sign);
    const AlixPayResult r(text);
    QCOMPARE(r.statusCode(), status);
    QCOMPARE(r.statusMessage(), message);
    QCOMPARE(r.resultString().isNull(), result.isNull());
    QCOMPARE(r.resultString(), result);
    QCOMPARE(r.signType().isNull(), signType.isNull());
    QCOMPARE(r.signType(), signType);
    QCOMPARE(r.signString().isNull(), sign.isNull());
    QCOMPARE(r.signString(), sign);
}

void TestAlipay::resultDescription() {
    const AlixPayResult r(QStringLiteral("resultStatus={9000};memo={ok};result={C&sign=\"S\"&sign_type=\"RSA\"}"));
    QCOMPARE(r.description(), QStringLiteral("result = {\n\tstatusCode=9000\n\tstatusMessage=ok\n"
                                             "\tsignType=RSA\n\tsignString=S\n}\n"));
    QCOMPARE(AlixPayResult(QStringLiteral("x")).description(),
             QStringLiteral("result = {\n\tstatusCode=0\n\tstatusMessage=\n"
                            "\tsignType=(null)\n\tsignString=(null)\n}\n"));
}

QTEST_GUILESS_MAIN(TestAlipay)
#include "tst_alipay.moc"
