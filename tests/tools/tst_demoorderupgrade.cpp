// A data folder written by an earlier build of the demo back-end (orders without state texts,
// kinds, own consignees or lines) is upgraded when the server starts, and a second start
// changes nothing more.
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoStore.h"

#include <QTemporaryDir>
#include <QTest>

class TestDemoOrderUpgrade : public QObject {
    Q_OBJECT
private slots:
    void earlierDatabaseIsUpgraded() {
        QTemporaryDir dir;
        {
            // What an earlier build left: the core schema and its sample data only.
            DemoStore old;
            QString error;
            QVERIFY2(old.open(dir.filePath("demo.sqlite"), &error), qPrintable(error));
            old.prepare(QStringLiteral("merivo_demo"));
            old.close();
        }
        int firstCount = 0;
        for (int start = 0; start < 2; ++start) {
            DemoServer server;
            QString error;
            QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw-1")}, &error), qPrintable(error));
            DemoStore& store = server.store();
            QCOMPARE(store.scalar("SELECT COUNT(*) FROM orders WHERE state_text IS NULL").toInt(), 0);
            // The 35 earlier samples and this month's sales; a second start adds none.
            const int seller = store.scalar("SELECT COUNT(*) FROM orders o JOIN merchants m ON m.id = o.merchant_id"
                                            " JOIN users u ON u.id = m.user_id WHERE u.login_name = 'merivo_demo'").toInt();
            QVERIFY(seller >= 35);
            if (start == 0)
                firstCount = seller;
            QCOMPARE(seller, firstCount);
            // Every order has lines; the four-line sample is there once.
            QCOMPARE(store.scalar("SELECT COUNT(*) FROM orders o WHERE NOT EXISTS"
                                  " (SELECT 1 FROM order_products p WHERE p.order_id = o.id)").toInt(), 0);
            QCOMPARE(store.scalar("SELECT COUNT(*) FROM (SELECT order_id FROM order_products GROUP BY order_id"
                                  " HAVING COUNT(*) = 4)").toInt(), 1);
            // The first paid order not yet bought from the supplier.
            QCOMPARE(store.scalar("SELECT state_text FROM orders WHERE id = 2").toString(), QString("待采购"));
            QCOMPARE(store.scalar("SELECT COUNT(*) FROM users WHERE login_name = 'demo_second_shop'").toInt(), 1);
        }
    }
};

QTEST_MAIN(TestDemoOrderUpgrade)
#include "tst_demoorderupgrade.moc"
