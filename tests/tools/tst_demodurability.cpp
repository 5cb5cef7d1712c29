// What the demo back-end leaves after a power loss or a crash: every connection syncs each commit
// before its success is answered.
#include "support/DemoInProcess.h"

#include <QTest>
#include <thread>

class TestDemoDurability : public QObject {
    Q_OBJECT
private slots:
    void everyConnectionSyncsItsCommits();
};

void TestDemoDurability::everyConnectionSyncsItsCommits()
{
    DemoInProcess demo(QStringLiteral("durable-pw"));
    QString error;
    QVERIFY2(demo.start(&error), qPrintable(error));
    const QString full = QStringLiteral("2");
    QCOMPARE(demo.store().scalar(QStringLiteral("PRAGMA synchronous")).toString(), full);
    // Each thread opens a connection of its own, as each request's thread does.
    QString another;
    std::thread([&] { another = demo.store().scalar(QStringLiteral("PRAGMA synchronous")).toString(); }).join();
    QCOMPARE(another, full);
    // The write-ahead log stays: FULL is then a sync per commit, not per statement.
    QCOMPARE(demo.store().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

QTEST_MAIN(TestDemoDurability)
#include "tst_demodurability.moc"
