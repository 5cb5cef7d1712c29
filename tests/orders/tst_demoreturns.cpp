// The demo back-end's return requests and exchanges, through the app's own client: what a
// request for a line must satisfy, the upload limits, the record it makes, and the exchanges of
// the seller's shop only.
#include "core/NetApi.h"
#include "platform/foundation/AppConfig.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// The same password starts the demo back-end in initTestCase and signs the seller in before every
// test, so both calls must get this one value.
const QString kReturnsPassword = QStringLiteral("returns-pass-3");
using Post = void (NetApi::*)(const QVariantMap&, NetApi::Complete);

// Builds one upload entry: an 80 by 60 image filled with blue, the form key (FILES[] by default,
// "file" for the exchange upload) and a file name from the index, so i = 2 gives "FILES[2].jpg".
QVariantMap photo(int i, const QString& key = QStringLiteral("FILES[]")) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return {{"file", image}, {"key", key}, {"name", QString::asprintf("FILES[%d].jpg", i)}};
}

} // namespace

// Each test gets a fresh TestEnv and a fresh sign-in from init, while the demo process lives for
// the whole case, so server-side records made by one test stay visible to the later ones.
class TestDemoReturns : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    // Made in init and reset in cleanup, so no test sees the previous test's environment.
    std::unique_ptr<TestEnv> env;
    // The signed-in seller's merchant id, read through toVariant so that a numeric id in the reply
    // still becomes text; the exchange tests send it as channels_id.
    QString m_shop;

    // Calls the given NetApi member on the default client through requested() and hands back the
    // reply, so callers can index straight into the JSON.
    QJsonObject ask(Post post, const QVariantMap& params) {
        const Outcome out = requested(NetApi::defaultNetApi(), post, params);
        // QVERIFY returns from its function on failure, which a function returning QJsonObject
        // cannot do, so it runs inside a void lambda; a failure is recorded, but this helper still
        // returns the reply.
        [&] { QVERIFY(out.ok); }();
        return out.reply;
    }
    // The return-request call with uploads; files holds maps shaped like those from photo().
    QJsonObject returnProduct(const QVariantMap& params, const QVariantList& files = {}) {
        const Outcome out = completed([&](NetApi::Complete done) {
            NetApi::defaultNetApi().postOrderreturnProduct(params, files, {}, std::move(done));
        });
        [&] { QVERIFY(out.ok); }();
        return out.reply;
    }
    // The exchange-application call with uploads, checked the same way as returnProduct.
    QJsonObject returnApply(const QVariantMap& params, const QVariantList& files = {}) {
        const Outcome out = completed([&](NetApi::Complete done) {
            NetApi::defaultNetApi().postReturnApply(params, files, std::move(done));
        });
        [&] { QVERIFY(out.ok); }();
        return out.reply;
    }
    // A line of the seller's orders that may still be returned, with its order's id and freight.
    QJsonObject freeLine() {
        // Only the first page of at most 100 orders is read, each order is fetched again for its
        // lines, and the first line that qualifies wins.
        const QJsonArray orders = ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "100"}, {"status", "0"}, {"type", "0"}})
                                      [u"data"][u"orders"].toArray();
        for (const auto& o : orders) {
            const QJsonObject d = ask(&NetApi::postOrderdetail, {{"order_sn", o[u"order_sn"].toString()}})[u"data"].toObject();
            for (const auto& p : d[u"products"].toArray()) {
                // A line qualifies when can_type is "1" and is_return is empty or only whitespace.
                if (p[u"can_type"].toString() == u"1" && p[u"is_return"].toString().trimmed().isEmpty()) {
                    QJsonObject line = p.toObject();
                    // The order's id, number and freight are copied into the line, so callers get
                    // everything they send from one object.
                    line.insert("order_id", d[u"order_id"]);
                    line.insert("order_sn", d[u"order_sn"]);
                    line.insert("express_fee", d[u"express_fee"]);
                    return line;
                }
            }
        }
        // Empty when no line qualifies; the callers check this with QVERIFY before going on.
        return {};
    }

private slots:
    void initTestCase() { QVERIFY2(m_demo.start(kReturnsPassword), qPrintable(m_demo.error())); }
    void cleanupTestCase() { QVERIFY(m_demo.stop()); }
    void init() {
        env = std::make_unique<TestEnv>();
        const Outcome login = signInDemoSeller(m_demo, *env, kReturnsPassword);
        QCOMPARE(login.reply.value("code").toInt(), 0);
        // toVariant().toString() turns either a number or a string in the reply into the same
        // text.
        m_shop = login.reply[u"data"][u"merchant_id"].toVariant().toString();
    }
    void cleanup() { env.reset(); }

    // Every reason needs a non-empty id and name, and the set of return_type values must be
    // exactly "1" and "2": one missing or a third value fails. toVariant makes a numeric 1 and the
    // string "1" the same entry.
    void reasonsOfBothModes() {
        const Outcome out = completed([](NetApi::Complete done) { NetApi::defaultNetApi().postExchangeReasoncomplete(std::move(done)); });
        QCOMPARE(out.reply["code"].toInt(), 0);
        QSet<QString> types;
        for (const auto& r : out.reply["data"].toArray()) {
            QVERIFY(!r[u"id"].toString().isEmpty() && !r[u"reason_name"].toString().isEmpty());
            types.insert(r[u"return_type"].toVariant().toString());
        }
        QCOMPARE(types, (QSet<QString>{"1", "2"}));
    }

    void returnRequestRules() {
        const QJsonObject line = freeLine();
        QVERIFY(!line.isEmpty());
        const QString id = line["order_product_id"].toString();
        // The most money a refund may ask for, in cents: the unit price rounded to cents times the
        // quantity, so selling_price "12.50" and num "2" give 1250 × 2 = 2500.
        const qint64 most = qRound64(line["selling_price"].toString().toDouble() * 100) * line["num"].toString().toLongLong();
        // The accepted request; each refused case below changes exactly one key of it, or adds
        // files.
        const QVariantMap good{{"return_mode", "2"}, {"order_product_id", id}, {"reason_id", "5"},
                               {"return_money", "1.00"}, {"express_fee", "0"}, {"reason_msg", "坏了"}};
        const auto with = [&good](const QString& key, const QString& value) {
            QVariantMap p = good;
            p[key] = value;
            return p;
        };
        // files is the number of photos to attach; an empty msg means only a non-zero code is
        // checked, not the message text.
        const struct {
            QVariantMap params;
            int files;
            QString msg;
        } refused[] = {
            {with("return_money", "0"), 0, ""},
            {with("return_money", QString::asprintf("%.2f", double(most + 1) / 100)), 0, ""},
            {with("return_money", "abc"), 0, ""},
            {with("express_fee", "9999"), 0, "退回运费不能大于订单运费"},
            {with("reason_id", "1"), 0, "请选择退款原因"}, // a refund-only reason for a return
            {with("return_mode", "3"), 0, "请选择退款方式"},
            {good, 4, "最多上传3张图片"},
        };
        // Every case must be refused: one accepted by mistake would take the line and make the
        // later valid request fail as already applied.
        for (const auto& c : refused) {
            QVariantList files;
            for (int i = 0; i < c.files; ++i)
                files.append(photo(i));
            const QJsonObject r = returnProduct(c.params, files);
            // The failure text shows the case's return_money, which tells the money cases apart.
            QVERIFY2(r["code"].toInt() != 0, qPrintable(c.params.value("return_money").toString()));
            if (!c.msg.isEmpty())
                QCOMPARE(r["msg"].toString(), c.msg);
        }
        // A file entry whose bytes are not an image, under the usual key and a .jpg name.
        const QJsonObject notImage = returnProduct(good, {QVariantMap{{"file", QByteArray("no picture")}, {"key", "FILES[]"}, {"name", "FILES[0].jpg"}}});
        QCOMPARE(notImage["msg"].toString(), QString("图片格式错误"));

        // Three photos pass where four were refused above, so three is the limit this test pins
        // down.
        const QJsonObject made = returnProduct(good, {photo(0), photo(1), photo(2)});
        QCOMPARE(made["code"].toInt(), 0);
        const QString returnId = made[u"data"][u"order_return_id"].toString();
        QJsonObject record;
        // Finds the new request in the first page of the mode 1 list by id; if it is missing,
        // record stays empty and the comparisons below fail.
        for (const auto& v : ask(&NetApi::postOrderreturn, {{"mode", "1"}, {"page_num", "1"}})[u"data"][u"data"].toArray())
            if (v[u"order_return_id"].toVariant().toString() == returnId)
                record = v.toObject();
        QCOMPARE(record["return_status"].toVariant().toString(), QString("1"));
        QCOMPARE(record["return_mode_name"].toString(), QString("退款退货"));
        QCOMPARE(record["return_money"].toString(), QString("1.00"));
        // The line is taken: no second request.
        QCOMPARE(returnProduct(good)["msg"].toString(), QString("该商品已申请过售后"));
        // The applicant may cancel it; the other shop answers it.
        QVERIFY(ask(&NetApi::postOrderreturnChange, {{"order_return_id", returnId}, {"mode", "5"}})["code"].toInt() != 0);
        QCOMPARE(ask(&NetApi::postOrderreturnChange, {{"order_return_id", returnId}, {"mode", "7"}})["code"].toInt(), 0);
    }

    // Takes the highest order_product_id among the seller's first 100 orders; text that is not a
    // number gives 0 and leaves the maximum as it was.
    void anotherShopsLinesAreUnknown() {
        int sellersLast = 0;
        for (const auto& o : ask(&NetApi::postOrders, {{"page", "1"}, {"per_num", "100"}, {"status", "0"}, {"type", "0"}})
                                 [u"data"][u"orders"].toArray()) {
            const QJsonObject d = ask(&NetApi::postOrderdetail, {{"order_sn", o[u"order_sn"].toString()}})[u"data"].toObject();
            for (const auto& p : d[u"products"].toArray())
                sellersLast = std::max(sellersLast, p[u"order_product_id"].toString().toInt());
        }
        // The three ids right above the seller's highest, so a highest of 40 tries 41, 42 and 43;
        // each must be answered as a line that does not exist.
        for (int id = sellersLast + 1; id <= sellersLast + 3; ++id) {
            const QJsonObject r = returnProduct({{"return_mode", "1"}, {"order_product_id", QString::number(id)},
                                                 {"reason_id", "1"}, {"return_money", "1"}, {"express_fee", "0"}});
            QCOMPARE(r["msg"].toString(), QString("订单商品不存在"));
        }
    }

    void exchanges() {
        const QJsonObject line = freeLine();
        QVERIFY(!line.isEmpty());
        // return_products is a JSON array in compact form, then Base64; Latin-1 is enough because
        // Base64 output is plain ASCII.
        const QString products = QString::fromLatin1(
            QJsonDocument(QJsonArray{QJsonObject{{"num", "1"}, {"exchange_reason_id", "5"}, {"appearance", "1"}, {"packaging", "2"},
                                                 {"problem_type", "1"}, {"order_product_id", line["order_product_id"]}}})
                .toJson(QJsonDocument::Compact)
                .toBase64());
        QVariantMap apply{{"channels_id", m_shop},    {"order_id", line["order_id"].toVariant().toString()},
                          {"consignee", "张三"},      {"mobile", "13800001111"},
                          {"message", "有划痕"},      {"return_products", products}};
        QVariantMap otherShop = apply;
        // A shop id one above the seller's, so "12" becomes "13".
        otherShop["channels_id"] = QString::number(m_shop.toInt() + 1);
        // Sent before the real application, while the line is still free, so a refusal here can
        // only come from the shop id.
        QVERIFY(returnApply(otherShop)["error"].toInt() != 0);
        // The one photo goes under the key "file", not FILES[].
        const QJsonObject made = returnApply(apply, {photo(0, "file")});
        QCOMPARE(made["error"].toInt(), 0);
        const QString exchangeId = made[u"data"][u"exchange_id"].toString();
        QVERIFY(!exchangeId.isEmpty());
        QCOMPARE(returnApply(apply)["error"].toInt(), 1); // one waiting request per line

        // The record must come back at once with error 0; data is an array whose first entry is
        // the new exchange.
        const QJsonObject info = ask(&NetApi::postReturnInfo, {{"channels_id", m_shop}, {"exchange_id", exchangeId}});
        QCOMPARE(info["error"].toInt(), 0);
        const QJsonObject record = info["data"].toArray().first().toObject();
        QCOMPARE(record["return_status"].toString(), QString("申请"));
        QCOMPARE(record["problem_pic"].toArray().size(), 1);
        QCOMPARE(record["consignee"].toString(), QString("张三"));
        // The other shop gets the same message as the unknown id 99999, so it cannot tell a
        // foreign record from a missing one.
        QCOMPARE(ask(&NetApi::postReturnInfo, {{"channels_id", otherShop["channels_id"]}, {"exchange_id", exchangeId}})
                     ["error_info"].toString(), QString("换货记录不存在"));
        QCOMPARE(ask(&NetApi::postReturnInfo, {{"channels_id", m_shop}, {"exchange_id", "99999"}})["error_info"].toString(),
                 QString("换货记录不存在"));

        // An express number of only a space is refused; "YT9" is then stored and read back from
        // the record.
        QVERIFY(ask(&NetApi::postExpressModify, {{"exchange_id", exchangeId}, {"express_num", " "}})["error"].toInt() != 0);
        QCOMPARE(ask(&NetApi::postExpressModify, {{"exchange_id", exchangeId}, {"express_num", "YT9"}})["error"].toInt(), 0);
        QCOMPARE(ask(&NetApi::postReturnInfo, {{"channels_id", m_shop}, {"exchange_id", exchangeId}})[u"data"][0]
                     [u"express_num"].toString(), QString("YT9"));
        QCOMPARE(ask(&NetApi::postExpressModify, {{"exchange_id", "99999"}, {"express_num", "YT9"}})["error_info"].toString(),
                 QString("换货记录不存在"));

        // A quantity beyond the line is refused.
        QVariantMap tooMany = apply;
        // Same order and line, but 99 pieces, which the test takes to be more than the line holds.
        tooMany["return_products"] = QString::fromLatin1(
            QJsonDocument(QJsonArray{QJsonObject{{"num", "99"}, {"exchange_reason_id", "5"},
                                                 {"order_product_id", line["order_product_id"]}}})
                .toJson(QJsonDocument::Compact)
                .toBase64());
        QCOMPARE(returnApply(tooMany)["error_info"].toString(), QString("请输入正确的数量"));
    }
};

// QTEST_MAIN creates the application and runs the private slots, calling init before and cleanup
// after each test.
QTEST_MAIN(TestDemoReturns)
#include "tst_demoreturns.moc"
