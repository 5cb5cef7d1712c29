// A refusal of the demo back-end names what is wrong: a value that is missing and one that is
// too long (or too many, too large) are told apart, each in its own words.
#include "support/DemoInProcess.h"

#include <QJsonDocument>
#include <QTest>

namespace {

const QString kCausesPassword = QStringLiteral("causes-pw-7");

// Builds the stock_list text for one spec row priced 10 with 5 in stock, as compact JSON, so only
// the spec text varies between cases.
QString specRows(const QString& spec)
{
    const QJsonArray rows{QJsonObject{{"sku_str", spec}, {"price", "10"}, {"stock_num", "5"}}};
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// Repeats a line naming product 1 count times, then Base64-encodes the JSON. For example, 0 gives
// an empty list that is refused as no goods, and 101 gives one line past the limit of 100.
QString orderLines(int count)
{
    const QJsonArray lines(QJsonArray::fromVariantList(QVariantList(count, QVariantMap{{"product_id", "1"}})));
    return QString::fromLatin1(QJsonDocument(lines).toJson(QJsonDocument::Compact).toBase64());
}

} // namespace

class TestDemoRefusalCauses : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

private slots:
    // One server is started for the whole run, so every row shares its data, including the rows
    // that are taken.
    void initTestCase()
    {
        m_demo = std::make_unique<DemoInProcess>(kCausesPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_demo.reset(); }

    void eachRefusalNamesItsCause_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<DemoClient::Fields>("fields");
        // When the message is empty, the request must succeed with code 0.
        QTest::addColumn<QString>("message"); // empty: taken
        using F = DemoClient::Fields;
        // With edit, "own" is a placeholder that the test body swaps for one of the seller's real
        // products.
        const auto product = [](const QString& stockList, bool edit) {
            F f{{"cid", "1"}, {"brand_id", "101"}, {"name", QStringLiteral("规格试验")}, {"stock_list", stockList}};
            if (edit)
                f.insert("product_id", "own"); // the test puts in one of the seller's own products
            return f;
        };
        // Each spec case runs twice, as a publish and as an edit. Both send "addproduct" and
        // differ only in product_id; form only names the row.
        for (const bool edit : {false, true}) {
            const char* form = edit ? "editproduct" : "addproduct";
            // 61 is the first length past the limit, and 78 wide characters are well past it.
            // Since 60 of the same wide character are taken below, length is counted in
            // characters, not bytes.
            QTest::addRow("%s: a spec of 78 characters", form)
                << "addproduct" << product(specRows(QString(78, u'码')), edit) << "规格不能超过60个字";
            QTest::addRow("%s: a spec of 61 characters", form)
                << "addproduct" << product(specRows(QString(61, u'x')), edit) << "规格不能超过60个字";
            // A spec of spaces, an empty row list and an absent list all count as missing, which
            // is a different message from malformed JSON.
            QTest::addRow("%s: a blank spec", form) << "addproduct" << product(specRows("   "), edit) << "规格不能为空";
            QTest::addRow("%s: no spec rows", form) << "addproduct" << product("[]", edit) << "规格不能为空";
            QTest::addRow("%s: no spec list", form) << "addproduct" << product("", edit) << "规格不能为空";
            QTest::addRow("%s: a spec list that is no list", form)
                << "addproduct" << product("{\"sku_str\":", edit) << "规格格式错误";
        }
        // Exactly 60 characters is the limit itself and must be taken.
        QTest::newRow("editproduct: a spec of 60 characters")
            << "addproduct" << product(specRows(QString(60, u'码')), true) << "";

        const F invite{{"supplier_id", "1"}, {"agent_level", "1"}, {"hours", "720"}};
        const auto invited = [&invite](const QString& num) {
            F f = invite;
            f.insert("num", num);
            return f;
        };
        QTest::newRow("invite code: no uses") << "invitecode" << invited("0") << "使用次数须为 1 以上的整数";
        QTest::newRow("invite code: not a number") << "invitecode" << invited("3x") << "使用次数须为 1 以上的整数";
        QTest::newRow("invite code: 100,001 uses") << "invitecode" << invited("100001") << "使用次数不能超过100000次";
        // A count too large for 64 bits is still reported as too many uses, not as a non-number.
        QTest::newRow("invite code: uses past 64 bits")
            << "invitecode" << invited("99999999999999999999999") << "使用次数不能超过100000次";
        QTest::newRow("invite code: 100,000 uses") << "invitecode" << invited("100000") << "";

        QTest::newRow("order: no goods") << "orderadd" << F{{"products", ""}} << "请选择商品";
        QTest::newRow("order: an empty list") << "orderadd" << F{{"products", orderLines(0)}} << "请选择商品";
        QTest::newRow("order: 101 lines") << "orderadd" << F{{"products", orderLines(101)}} << "商品不能超过100种";
        QTest::newRow("order: not Base64") << "orderadd" << F{{"products", "%%"}} << "商品信息有误";
    }
    void eachRefusalNamesItsCause()
    {
        QFETCH(QString, action);
        QFETCH(DemoClient::Fields, fields);
        QFETCH(QString, message);
        // Takes the seller's oldest product, and copies its cid and brand_id from its detail, so
        // the edit carries that product's own category and brand rather than the defaults.
        // toVariant copes with either numbers or strings.
        if (fields.value("product_id") == u"own") {
            const QString own = m_demo->store().scalar(QStringLiteral("SELECT MIN(id) FROM goods_products WHERE owner_id = ?"),
                                                       {m_demo->shop}).toString();
            const QJsonObject detail = m_demo->call("productdetail", {{"product_id", own}})["data"].toObject();
            fields.insert("product_id", own);
            fields.insert("cid", detail["cid"].toVariant().toString());
            fields.insert("brand_id", detail["brand_id"].toVariant().toString());
        }
        const QJsonObject reply = m_demo->call(action, fields);
        if (message.isEmpty()) {
            QVERIFY2(reply["code"].toInt(-1) == 0, qPrintable(reply["msg"].toString()));
            return;
        }
        // Every refusal answers code 1, so only the message tells the causes apart.
        QCOMPARE(reply["code"].toInt(), 1);
        QCOMPARE(reply["msg"].toString(), message);
    }
};

QTEST_MAIN(TestDemoRefusalCauses)
#include "tst_demorefusalcauses.moc"
