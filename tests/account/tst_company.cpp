// The channel items of the "channels" query.
#include "account/Company.h"
#include "platform/foundation/AppConfig.h"

#include <QJsonDocument>
#include <QTest>

// Checks how Company::setDataParams turns a "channels" reply into items, with the attachment base
// taken from AppConfig.
class TestCompany : public QObject {
    Q_OBJECT
private slots:
    // The configuration is saved here and put back in cleanupTestCase, so the base set by
    // parsesItems does not reach other tests in the run.
    void initTestCase() { m_config = AppConfig::instance().values(); }
    void cleanupTestCase() { AppConfig::instance().setValues(m_config); }

    void parsesItems() {
        AppConfig::instance().setValues({{AppConfig::kAttachmentsBase, "http://host/scm/attached/"}});
        // Of the three entries, the bare string is not an item and is dropped, leaving two; the
        // ids come as a number (12) and as text ("13"), and both read back as text.
        const QJsonObject reply = QJsonDocument::fromJson(R"({"error":0,"data":[
            {"channels_name":"甲品牌","channels_id":12,"ad_pic":"ad/a.jpg","intro":"i","price_ctrl":"1","tel":"400"},
            "not an item",
            {"channels_name":"乙","channels_id":"13","ad_pic":null}
        ]})").object();
        const QList<Company> list = Company::setDataParams(reply);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].channels_name, QStringLiteral("甲品牌"));
        QCOMPARE(list[0].channels_id, QStringLiteral("12"));
        // One slash between the base and the path.
        QCOMPARE(list[0].pic_url, QStringLiteral("http://host/scm/attached/ad/a.jpg"));
        QCOMPARE(list[0].tel, QStringLiteral("400"));
        QCOMPARE(list[1].channels_id, QStringLiteral("13"));
        QCOMPARE(list[1].pic_url, QString()); // no picture: nothing to load
    }

    void noListIsEmpty() {
        // A reply with no "data", and one whose "data" is an object rather than an array, both
        // give an empty list.
        QVERIFY(Company::setDataParams(QJsonDocument::fromJson(R"({"error":1})").object()).isEmpty());
        QVERIFY(Company::setDataParams(QJsonDocument::fromJson(R"({"data":{"a":1}})").object()).isEmpty());
    }

private:
    QJsonObject m_config;
};

QTEST_MAIN(TestCompany)
#include "tst_company.moc"
