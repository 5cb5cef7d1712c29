// A data folder written by an earlier build of the demo back-end (orders without state texts,
// kinds, own consignees or lines) is upgraded when the server starts, and a second start
// changes nothing more. A folder the server cannot use soundly (a damaged database, one it may
// not write) is refused at start, naming the file, and left as it was found.
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoStore.h"
#include "support/DemoServerProcess.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every file under the folder with a hash of its bytes.
QMap<QString, QByteArray> folderContents(const QString& dir)
{
    QMap<QString, QByteArray> out;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        out.insert(f.fileName(), f.open(QIODevice::ReadOnly)
                                     ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                     : QByteArray("unreadable"));
    }
    return out;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// In a child about to run the server as root: drops the rights by which root passes over a file's
// mode (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) from every set, the bounding one
// included so the program run next does not get them back. It stays uid 0, so it still reaches
// the checkout and the folders root owns, wherever they are. Exits 99 when it cannot.
void dropFileRights()
{
    const auto fail = [] {
        static const char why[] = "cannot drop the rights over file modes\n";
        [[maybe_unused]] const ssize_t n = ::write(2, why, sizeof why - 1);
        ::_exit(99);
    };
    const int rights[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
    __u32 mask = 0;
    for (int right : rights) {
        if (::prctl(PR_CAPBSET_DROP, right, 0, 0, 0) != 0)
            fail();
        mask |= 1u << right; // all three are below 32: the first word of the sets
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, sets) != 0)
        fail();
    sets[0].effective &= ~mask;
    sets[0].permitted &= ~mask;
    sets[0].inheritable &= ~mask;
    if (::syscall(SYS_capset, &header, sets) != 0)
        fail();
}

} // namespace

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

    void anUnsoundDataFolderIsRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("pages overwritten") << "pages";
        QTest::newRow("database not writable") << "database";
        QTest::newRow("folder not writable") << "folder";
        QTest::newRow("a statement fails half-way") << "statement";
    }
    void anUnsoundDataFolderIsRefused()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        {
            DemoServer server;
            QString error;
            QVERIFY2(server.start({dir.path(), 0, QStringLiteral("pw-1")}, &error), qPrintable(error));
        }
        const QString database = dir.filePath("demo.sqlite");
        const bool notWritable = fault == "database" || fault == "folder";
        if (fault == "random") {
            QFile f(database);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(randomBytes(64 * 1024));
        } else if (fault == "pages") {
            // Three pages of the tables' data, past the header page.
            QFile f(database);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 16 * 4096);
            for (qint64 page : {3, 6, 9}) {
                f.seek(page * 4096);
                f.write(randomBytes(4096));
            }
        } else if (fault == "statement") {
            // The last write of the start fails, after the seller's password and an upgrade of
            // spec ids given twice, as an earlier build left them.
            DemoStore store;
            QString error;
            QVERIFY2(store.open(database, &error), qPrintable(error));
            QVERIFY(store.change("DROP INDEX goods_stocks_sku") >= 0);
            QVERIFY(store.change("DROP INDEX goods_stocks_outer") >= 0);
            QCOMPARE(store.change("UPDATE goods_stocks SET sku_id = 'SKU1-1', outer_id = 'OUT1-1'"
                                  " WHERE id = (SELECT MAX(id) FROM goods_stocks WHERE product_id = 1)"), 1);
            QVERIFY(store.change("CREATE TRIGGER refuse_pay_password BEFORE UPDATE OF pay_password_hash ON users"
                                 " BEGIN SELECT RAISE(ABORT, 'refused'); END") >= 0);
            store.close();
        } else if (notWritable) {
            // Not writable by its owner. Root may write anyway: as root, the server runs without
            // the rights that pass over a file's mode (below).
            const auto mode = [](const QString& path, mode_t m) { return ::chmod(QFile::encodeName(path).constData(), m) == 0; };
            QVERIFY(mode(database, fault == "folder" ? 0600 : 0400));
            QVERIFY(mode(dir.path(), fault == "folder" ? 0500 : 0700));
        }
        const QMap<QString, QByteArray> before = folderContents(dir.path());

        QProcess server;
        server.setProgram(DemoServerProcess::program());
        server.setArguments({"--port", "0", "--data-dir", dir.path()});
        const bool asRoot = ::geteuid() == 0;
        if (notWritable && asRoot)
            server.setChildProcessModifier(dropFileRights);
        server.start();
        QVERIFY(server.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(server.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(server.readAllStandardError());
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QVERIFY2(server.exitCode() != 0 && server.exitCode() != 99, qPrintable(err));
        QVERIFY2(!out.contains("listening on"), qPrintable(out));
        QVERIFY2(!err.contains("gave"), qPrintable(err)); // an upgrade not written is not reported
        QVERIFY2(err.contains(fault == "folder" ? dir.path() : database), qPrintable(err));
        QCOMPARE(folderContents(dir.path()), before);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700); // for the folder's removal
    }
};

QTEST_MAIN(TestDemoOrderUpgrade)
#include "tst_demoorderupgrade.moc"
