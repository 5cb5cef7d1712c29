// What the demo back-end leaves after a power loss or a crash: every connection syncs each commit
// before its success is answered, and an upload's file and folder before the commit that names
// them; a start removes the files of uploads that no record names, as a
// crash between an upload's files and its commit leaves them, and only those.
#include "demo-backend/DiskSync.h"
#include "support/DemoInProcess.h"
#include "support/DemoServerProcess.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QImage>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The files of the data folder's attachments.
QStringList attachedIn(const QString& dataDir)
{
    return QDir(QDir(dataDir).filePath("attached")).entryList(QDir::Files, QDir::Name);
}

// The head picture the user's committed record names now, read on a connection of its own.
QString committedPortrait(const QString& databasePath, const QString& user)
{
    static std::atomic<int> opened{0};
    const QString name = QStringLiteral("committed-portrait-%1").arg(++opened);
    QString portrait;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(databasePath);
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT portrait FROM users WHERE id = %1").arg(user.toLongLong())) && q.next())
            portrait = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return portrait;
}

} // namespace

class TestDemoDurability : public QObject {
    Q_OBJECT
    // One server for the cases in the test's own process, started again by those that need it.
    std::unique_ptr<DemoInProcess> m_demo;

private slots:
    void initTestCase();
    void cleanupTestCase() { m_demo.reset(); }
    void everyConnectionSyncsItsCommits();
    void anUploadAndItsFolderAreOnDiskBeforeTheCommitThatNamesIt();
    void aStartRemovesOnlyUploadsNoRecordNames_data();
    void aStartRemovesOnlyUploadsNoRecordNames();
    void uploadsCutByAKillLeaveNoFileAfterTheRestart();
};

void TestDemoDurability::initTestCase()
{
    m_demo = std::make_unique<DemoInProcess>(QStringLiteral("durable-pw"));
    QString error;
    QVERIFY2(m_demo->start(&error), qPrintable(error));
}

void TestDemoDurability::everyConnectionSyncsItsCommits()
{
    DemoInProcess& demo = *m_demo;
    const QString full = QStringLiteral("2");
    QCOMPARE(demo.store().scalar(QStringLiteral("PRAGMA synchronous")).toString(), full);
    // Each thread opens a connection of its own, as each request's thread does.
    QString another;
    std::thread([&] { another = demo.store().scalar(QStringLiteral("PRAGMA synchronous")).toString(); }).join();
    QCOMPARE(another, full);
    // The write-ahead log stays: FULL is then a sync per commit, not per statement.
    QCOMPARE(demo.store().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// Each sync the server makes is seen with what the committed record names at that moment: the new
// head picture's file and then the attachments folder are synced while the record still names
// the old picture, and it names the new one once the upload is answered.
void TestDemoDurability::anUploadAndItsFolderAreOnDiskBeforeTheCommitThatNamesIt()
{
    // A server of its own: the shared one's files are the other cases' to count.
    DemoInProcess demo(QStringLiteral("synced-pw"));
    QString error;
    QVERIFY2(demo.start(&error), qPrintable(error));
    const QString database = demo.store().path();
    const QString attached = QDir(demo.dir.path()).filePath("attached");
    struct Synced {
        QString path;
        QString portrait; // committed when it was synced
    };
    std::mutex mutex;
    QList<Synced> synced;
    disksync::observe([&](const QString& path) {
        const Synced seen{QDir::cleanPath(path), committedPortrait(database, demo.user)};
        const std::lock_guard lock(mutex);
        synced << seen;
    });
    const QString before = committedPortrait(database, demo.user);
    const QJsonObject reply = demo.client->finish(
        demo.client->startSignedUpload("useredit", {}, demo.token, {{"portrait", "p.jpg", DemoClient::smallJpeg()}}));
    disksync::observe({});
    QCOMPARE(reply.value("error").toInt(-1), 0);
    const QString portrait = committedPortrait(database, demo.user);
    QVERIFY(portrait != before);

    const std::lock_guard lock(mutex);
    QStringList order;
    for (const Synced& s : std::as_const(synced)) {
        order << s.path;
        QCOMPARE(s.portrait, before);
    }
    QCOMPARE(order, (QStringList{QDir::cleanPath(QDir(attached).filePath(portrait)), QDir::cleanPath(attached)}));
}

void TestDemoDurability::aStartRemovesOnlyUploadsNoRecordNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("namedBy"); // the statement that names the file (bound first, the user second), or none
    QTest::addColumn<bool>("stays");
    const QString portrait = QStringLiteral("UPDATE users SET portrait = ? WHERE id = ?");
    QTest::newRow("a head picture no record names") << "portrait_0123456789abcdef.jpg" << QString() << false;
    QTest::newRow("a product picture no record names") << "product_00ff00ff00ff00ff.jpg" << QString() << false;
    QTest::newRow("an after-sales photo no record names") << "return_a1b2c3d4e5f60718.jpg" << QString() << false;
    QTest::newRow("a head picture its record names") << "portrait_fedcba9876543210.jpg" << portrait << true;
    QTest::newRow("an order's picture")
        << "product_1111222233334444.jpg"
        << "UPDATE orders SET product_thumb = ? WHERE id = (SELECT MIN(id) FROM orders) AND ? IS NOT NULL" << true;
    QTest::newRow("a photo of an after-sales request's list")
        << "return_5555666677778888.jpg"
        << R"(UPDATE order_returns SET pics = '["return_0000000000000000.jpg","' || ? || '"]')"
           " WHERE id = (SELECT MIN(id) FROM order_returns) AND ? IS NOT NULL"
        << true;
    QTest::newRow("a sample picture") << "head.png" << QString() << true;
    QTest::newRow("another picture") << "shop_photo.jpg" << QString() << true;
    QTest::newRow("a name too short") << "portrait_0123.jpg" << QString() << true;
    QTest::newRow("another prefix") << "banner_0123456789abcdef.jpg" << QString() << true;
    QTest::newRow("another suffix") << "portrait_0123456789abcdef.png" << QString() << true;
}

void TestDemoDurability::aStartRemovesOnlyUploadsNoRecordNames()
{
    QFETCH(QString, file);
    QFETCH(QString, namedBy);
    QFETCH(bool, stays);
    DemoInProcess& demo = *m_demo;
    const QString path = QDir(demo.dir.filePath("attached")).filePath(file);
    if (!QFile::exists(path)) {
        QFile written(path);
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(DemoClient::smallJpeg()) > 0);
    }
    if (!namedBy.isEmpty())
        QCOMPARE(demo.store().change(namedBy, {file, demo.user}), 1);
    QStringList others = attachedIn(demo.dir.path());
    others.removeAll(file);

    QString error;
    QVERIFY2(demo.restart(&error), qPrintable(error));
    QCOMPARE(QFile::exists(path), stays);
    QStringList after = attachedIn(demo.dir.path());
    after.removeAll(file);
    QCOMPARE(after, others);
}

// Product uploads of a small picture and a big one, the server killed as the first file of one
// appears: while the big picture decodes, that file is written and not yet committed.
void TestDemoDurability::uploadsCutByAKillLeaveNoFileAfterTheRestart()
{
    const QString password = QStringLiteral("kil1ed-pw");
    DemoServerProcess server;
    QVERIFY2(server.start(password), qPrintable(server.error()));
    QByteArray big;
    {
        QImage image(3000, 3000, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        QBuffer jpeg(&big);
        jpeg.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&jpeg, "JPG"));
    }
    const DemoClient::Fields product{{"cid", "1"}, {"brand_id", "101"}, {"name", QStringLiteral("断电商品")}, {"price", "10"},
                                     {"detail_info", ""}, {"stock_list", R"([{"sku_str":"默认","price":"10","stock_num":"3"}])"}};
    const QString attached = QDir(server.dataDir()).filePath("attached");
    const QStringList before = attachedIn(server.dataDir());

    for (int round = 0; round < 2; ++round) {
        DemoClient client(server.endpoint());
        const QString token = client.signIn(server.seller(), password);
        QVERIFY(!token.isEmpty());
        QFileSystemWatcher watcher({attached});
        QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
        std::vector<std::unique_ptr<QNetworkReply>> uploads;
        for (int i = 0; i < 8; ++i)
            uploads.emplace_back(client.startSignedUpload(
                "addproduct", product, token,
                {{"product_pics[]", "small.jpg", DemoClient::smallJpeg()}, {"product_pics[]", "big.jpg", big}}));
        QVERIFY(changed.wait(20000));
        server.process().kill();
        QVERIFY(server.process().waitForFinished(10000));
        uploads.clear();
        QVERIFY2(server.start(password), qPrintable(server.error()));
    }
    QVERIFY(server.stop());

    // Every upload's file that is left is one a record names.
    QStringList named;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "durability-check");
        db.setDatabaseName(QDir(server.dataDir()).filePath("demo.sqlite"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT path FROM goods_pictures UNION SELECT pic FROM goods_products"));
        while (q.next())
            named << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("durability-check");
    QStringList unnamed;
    for (const QString& file : attachedIn(server.dataDir()))
        if (!before.contains(file) && !named.contains(file))
            unnamed << file;
    QCOMPARE(unnamed, QStringList());
}

QTEST_MAIN(TestDemoDurability)
#include "tst_demodurability.moc"
