// The demo back-end's reads are answered while another request holds the write lock: a read
// runs on its connection outside any write transaction, so a long write (a big upload, a slow
// disk) delays no screen that only shows records.
#include "support/DemoInProcess.h"

#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kReadsPassword = QStringLiteral("reads-pw-77");

} // namespace

class TestDemoReads : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;
    const QString m_db = QStringLiteral("demo-reads-lock");

    DemoInProcess& demo() { return *m_demo; }
    QString scalar(const QString& sql, const QVariantList& binds = {})
    {
        return demo().store().scalar(sql, binds).toString();
    }

private slots:
    void init()
    {
        m_demo = std::make_unique<DemoInProcess>(kReadsPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_db);
        db.setDatabaseName(demo().dir.filePath("demo.sqlite"));
        QVERIFY(db.open());
    }
    void cleanup()
    {
        QSqlDatabase::database(m_db).rollback();
        QSqlDatabase::removeDatabase(m_db);
        m_demo.reset();
    }

    void aReadIsAnsweredWhileTheWriteLockIsHeld_data()
    {
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("key"); // a field of the answer's "data"
        QTest::newRow("order detail") << "orderdetail" << "" << "order_sn";
        QTest::newRow("after-sales list") << "orderreturn" << "index" << "total";
    }
    void aReadIsAnsweredWhileTheWriteLockIsHeld()
    {
        QFETCH(QString, c);
        QFETCH(QString, a);
        QFETCH(QString, key);
        const QString sn = scalar(QStringLiteral("SELECT order_sn FROM orders WHERE merchant_id = ? ORDER BY id LIMIT 1"),
                                  {demo().shop});
        QVERIFY(!sn.isEmpty());
        const DemoInProcess::Fields fields = a.isEmpty() ? DemoInProcess::Fields{{"order_sn", sn}}
                                                         : DemoInProcess::Fields{{"page_num", "1"}, {"mode", "1"}};
        // Another writer holds the lock for longer than the read may take.
        QSqlQuery writer(QSqlDatabase::database(m_db));
        QVERIFY(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QNetworkReply* read = demo().client->startSigned(c, fields, demo().token, a);
        QTRY_VERIFY_WITH_TIMEOUT(read->isFinished(), 3000);
        const QJsonObject answer = demo().client->finish(read);
        QCOMPARE(answer["code"].toInt(-1), 0);
        QVERIFY(answer["data"].toObject().contains(key));
        QVERIFY(writer.exec(QStringLiteral("ROLLBACK")));
    }
};

QTEST_MAIN(TestDemoReads)
#include "tst_demoreads.moc"
