// A product's spec rows in the demo back-end: publishing or editing costs work in proportion to
// the rows sent, the rows are capped, and an edit removes the rows it leaves out unless an order
// line names them.
#include "support/DemoInProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <atomic>
#include <sqlite3.h>

namespace {

const QString kPassword = QStringLiteral("spec-rows-pw-5");

// The virtual machine steps of every SQLite statement run in this process on a connection
// opened after install(): the work a request does in the store, counted, not timed.
class StoreSteps {
public:
    static void install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
    static void uninstall() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch)); }
    static qint64 count() { return s_steps.load(); }

private:
    static int watch(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &onProfile, nullptr);
        return SQLITE_OK;
    }
    static int onProfile(unsigned, void*, void* statement, void*)
    {
        s_steps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    }
    static inline std::atomic<qint64> s_steps{0};
};

// `count` new spec rows, their texts `prefix` and a number, after `rows`.
QJsonArray newRows(int count, const QString& prefix = QStringLiteral("S"), QJsonArray rows = {})
{
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"sku_str", prefix + QString::number(i)}, {"price", 1}, {"stock_num", 1}});
    return rows;
}

QString json(const QJsonArray& rows) { return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)); }

} // namespace

class TestDemoSpecRows : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

    // Publishes a new product of these rows with one picture; its reply.
    QJsonObject publish(const QJsonArray& rows)
    {
        return m_demo->client->finish(m_demo->client->startSignedUpload(
            "addproduct",
            {{"cid", "1"}, {"brand_id", "101"}, {"name", QStringLiteral("规格测试")}, {"stock_list", json(rows)}},
            m_demo->token, {{"product_pics[]", "p.jpg", DemoClient::smallJpeg()}}));
    }
    QJsonObject edit(const QString& product, const QJsonArray& rows)
    {
        return m_demo->call("addproduct", {{"product_id", product}, {"cid", "1"}, {"brand_id", "101"},
                                           {"name", QStringLiteral("规格测试")}, {"stock_list", json(rows)}});
    }
    // The store's steps for publishing, or editing `product` to, these rows.
    qint64 stepsToPublish(const QJsonArray& rows, QString* product = nullptr)
    {
        const qint64 before = StoreSteps::count();
        const QJsonObject reply = publish(rows);
        const qint64 steps = StoreSteps::count() - before;
        if (reply["code"].toInt(-1) != 0)
            return -1;
        if (product)
            *product = reply["data"]["product_id"].toString();
        return steps;
    }
    qint64 stepsToEdit(const QString& product, const QJsonArray& rows)
    {
        const qint64 before = StoreSteps::count();
        const bool done = edit(product, rows)["code"].toInt(-1) == 0;
        return done ? StoreSteps::count() - before : -1;
    }
    int rowsOf(const QString& product, const QString& where = QString())
    {
        return m_demo->store().scalar(QStringLiteral("SELECT COUNT(*) FROM goods_stocks WHERE product_id = ? %1").arg(where),
                                      {product}).toInt();
    }

private slots:
    void initTestCase()
    {
        StoreSteps::install();
        m_demo = std::make_unique<DemoInProcess>(kPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        m_demo.reset();
        StoreSteps::uninstall();
    }

    // Four times the rows cost about four times the work, publishing and editing alike: each
    // row is written once, without reading the others again.
    void workGrowsWithTheRowsSent()
    {
        QString small;
        QString large;
        const qint64 publish300 = stepsToPublish(newRows(300), &small);
        const qint64 publish1200 = stepsToPublish(newRows(1200), &large);
        QVERIFY(publish300 > 0 && publish1200 > 0);
        QVERIFY2(publish1200 <= 5 * publish300, qPrintable(QStringLiteral("%1 / %2").arg(publish1200).arg(publish300)));
        // Every row sent again by its text, and as many new ones.
        const qint64 edit300 = stepsToEdit(small, newRows(25, QStringLiteral("T"), newRows(300)));
        const qint64 edit1200 = stepsToEdit(large, newRows(100, QStringLiteral("T"), newRows(1200)));
        QVERIFY(edit300 > 0 && edit1200 > 0);
        QVERIFY2(edit1200 <= 5 * edit300, qPrintable(QStringLiteral("%1 / %2").arg(edit1200).arg(edit300)));
        qInfo("store steps: publishing 300 rows %lld, 1,200 rows %lld; editing to 325 rows %lld, to 1,300 rows %lld",
              publish300, publish1200, edit300, edit1200);
        QCOMPARE(rowsOf(small), 325);
        QCOMPARE(rowsOf(large), 1300);
    }

    void specRowsAreCapped()
    {
        QCOMPARE(publish(newRows(1501, QString()))["msg"].toString(), QStringLiteral("商品规格不能超过1500个"));
        QCOMPARE(publish(newRows(1500, QString()))["code"].toInt(-1), 0);
    }

    // Rows an edit leaves out go, but one an order line names, which stays hidden; edited again
    // and again, a product keeps the rows it was last sent.
    void anEditRemovesTheRowsItLeavesOut()
    {
        QString product;
        QVERIFY(stepsToPublish(newRows(3), &product) > 0);
        const QString ordered = m_demo->store().scalar(QStringLiteral("SELECT id FROM goods_stocks WHERE product_id = ?"
                                                                      " AND style1_value = 'S1'"), {product}).toString();
        QVERIFY(m_demo->store().insert(QStringLiteral("INSERT INTO order_products (order_id, product_name, num,"
                                                      " purchase_cents, selling_cents, stock_id)"
                                                      " VALUES ((SELECT MIN(id) FROM orders), '规格测试', 1, 100, 100, ?)"),
                                       {ordered}) > 0);
        for (int round = 0; round < 5; ++round) {
            QCOMPARE(edit(product, newRows(4, QStringLiteral("R%1-").arg(round)))["code"].toInt(-1), 0);
            QCOMPARE(rowsOf(product, QStringLiteral("AND hidden = 0")), 4);
        }
        QCOMPARE(rowsOf(product), 5);
        QCOMPARE(rowsOf(product, QStringLiteral("AND hidden = 1 AND id = %1").arg(ordered.toLongLong())), 1);
    }
};

QTEST_MAIN(TestDemoSpecRows)
#include "tst_demospecrows.moc"
