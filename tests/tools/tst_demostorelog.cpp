// The demo back-end's write-ahead log: under writes that keep coming while others read, it is
// emptied at its bound instead of growing by every write.
#include "demo-backend/DemoStore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

class TestDemoStoreLog : public QObject {
    Q_OBJECT
private slots:
    void theLogStaysBoundedWhileReadersComeAndGo();
};

// Four threads read without pause while one writes 3000 rows of 4 KB, each a commit (some
// 24 MB of log were it never emptied). SQLite's own checkpoint found a reader in the log
// every time and the file grew with the writes; it is now emptied when it reaches its 1000
// pages, so it never holds much more.
void TestDemoStoreLog::theLogStaysBoundedWhileReadersComeAndGo()
{
    QTemporaryDir dir;
    DemoStore store;
    QString error;
    const QString path = dir.filePath("log.sqlite");
    QVERIFY2(store.open(path, &error), qPrintable(error));
    QCOMPARE(store.change(QStringLiteral("CREATE TABLE t (v TEXT)")), 0);

    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            // Each a read transaction of a few statements, as a request's reads are.
            while (writing) {
                store.exec(QStringLiteral("BEGIN"));
                for (int k = 0; k < 20; ++k)
                    store.scalar(QStringLiteral("SELECT length(v) FROM t ORDER BY rowid DESC LIMIT 1"));
                store.exec(QStringLiteral("COMMIT"));
                ++reads;
            }
        });
    const QString row(4000, u'x');
    const QFileInfo log(path + QStringLiteral("-wal"));
    qint64 largest = 0;
    int written = 0;
    for (int i = 0; i < 3000; ++i) {
        DemoTransaction tx(store);
        written += tx && store.change(QStringLiteral("INSERT INTO t VALUES (?)"), {row}) == 1 && tx.commit();
        largest = std::max(largest, QFileInfo(log.filePath()).size());
    }
    writing = false;
    for (auto& reader : readers)
        reader.join();

    QCOMPARE(written, 3000);
    QVERIFY(reads > 0);
    QVERIFY2(largest <= 6 * 1024 * 1024, qPrintable(QString::number(largest)));
}

QTEST_MAIN(TestDemoStoreLog)
#include "tst_demostorelog.moc"
