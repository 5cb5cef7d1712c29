/*
 * Checks the process-wide UserDefaults store against one JSON file per test function. Each test
 * loads its own file in init(), changes keys, then reads the file back as parsed JSON or raw bytes
 * to see what was saved, with which permissions, and what was left after a failure. Saves happen
 * either through synchronize() or on a later turn of the event loop, which is why some checks use
 * processEvents() or the QTRY_ macros. AtomicFile's write and read are also tested on their own.
 */
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The permissions every saved file is expected to end with: read and write for the owner, nothing
// for group or other.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Used after saves to check that the file's mode came out as kOwnerOnly, whatever mode it had
// before.
QFileDevice::Permissions ownerGroupOther(const QString& path) {
    // ReadUser etc. mirror the owner bits; compare only owner, group and other.
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Returns an empty object both when the file cannot be opened and when it holds no JSON object;
// `valid`, when given, tells these apart from a file that really holds {}.
QJsonObject readJsonObject(const QString& path, bool* valid = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (valid)
            *valid = false;
        return {};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (valid)
        *valid = err.error == QJsonParseError::NoError && doc.isObject();
    // On a parse error or a non-object document, object() gives an empty object.
    return doc.object();
}

// Puts exact bytes on disk without going through UserDefaults, to set up files the store would not
// write itself. A failed QVERIFY here returns from this helper only, not from the calling test.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

// Every test shares the standardUserDefaults instance, so values carry from one test to the next
// unless init() loads a fresh path.
class TestUserDefaults : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the current test function's file, set anew in init().
    QString m_path;
    UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        // Naming the file after the test function keeps each test's file apart, and lets a later
        // check filter the folder listing by that name.
        m_path = m_dir.filePath(QString("defaults-%1.json").arg(QTest::currentTestFunction()));
        // Removing a file left by an earlier run makes each test start from a missing file, which
        // loads as empty.
        QFile::remove(m_path);
        defaults().load(m_path);
    }

    // Each value must come back from disk with the type it was set with: the string "1" and the
    // integer 1 stay distinct after a reload.
    void valuesSurviveAReloadWithTheirTypes() {
        defaults().setObject(QString("1"), "user_login");
        defaults().setObject(1, "user_tabbarnum");
        defaults().setObject(2.5, "ratio");
        defaults().setObject(true, "flag");
        // 2^53 + 1 cannot be held exactly by a double, so reading back the same digits shows the
        // integer kept its precision through the file.
        defaults().setObject(qint64(9007199254740993LL), "user_sid");
        defaults().setObject(QString("微商"), "username");
        QVERIFY(defaults().synchronize());

        // Reloading the same path replaces the values in memory with those read from the file just
        // written.
        defaults().load(m_path);
        QVERIFY(!defaults().wasDamaged());
        QVERIFY(ns::isEqualToString(defaults().objectForKey("user_login"), "1"));
        QVERIFY(!ns::isEqualToString(defaults().objectForKey("user_tabbarnum"), "1"));
        QCOMPARE(ns::intValue(defaults().objectForKey("user_tabbarnum")), 1);
        QCOMPARE(ns::text(defaults().objectForKey("ratio")), QString("2.5"));
        QCOMPARE(defaults().objectForKey("flag"), QJsonValue(true));
        QCOMPARE(ns::text(defaults().objectForKey("user_sid")), QString("9007199254740993"));
        QCOMPARE(defaults().stringForKey("username"), QString("微商"));
        // stringForKey gives a null string for a value that is not text; it does not convert the
        // number.
        QCOMPARE(defaults().stringForKey("user_tabbarnum"), QString()); // not text
        QVERIFY(defaults().objectForKey("absent").isUndefined());
        // A missing key reads as undefined, which ns::text renders as "(null)".
        QCOMPARE(ns::text(defaults().objectForKey("absent")), QString("(null)"));
    }

    // Setting Null and removing a key must both leave no entry in the file, not a key holding
    // null.
    void nullAndRemoveDeleteTheKey() {
        defaults().setObject(QString("a"), "token");
        defaults().setObject(QString("b"), "user_mob");
        defaults().setObject(QJsonValue::Null, "token");
        defaults().removeObjectForKey("user_mob");
        QVERIFY(defaults().synchronize());
        QCOMPARE(readJsonObject(m_path), QJsonObject());
    }

    // A signed-out start removes the session keys it finds; finding none must not rewrite
    // the file (written as the defaults would never write it, so a rewrite shows).
    void removingAnAbsentKeyWritesNothing() {
        const QByteArray stored = R"({"user_login":"0"})";
        writeRaw(m_path, stored);
        defaults().load(m_path);
        defaults().removeObjectForKey("token");
        // Gives a queued save the chance to run; since nothing changed, the bytes must stay
        // exactly as written.
        QCoreApplication::processEvents();
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), stored);
        // Removing a key that does exist is a change, so a save follows on a later turn of the
        // event loop, which QTRY_COMPARE waits for.
        defaults().removeObjectForKey("user_login");
        QTRY_COMPARE(readJsonObject(m_path), QJsonObject());
    }

    // As on a full disk: the write fails, is reported, and the file that was there stays
    // whole (a session written at sign-in is not lost to a refresh that could not be saved).
    void aWriteOverTheFileSizeLimitKeepsTheOldFile_data() {
        // Every limit is below the size of the file the change would produce, so the write fails
        // at once or part way.
        QTest::addColumn<qint64>("limit");
        QTest::newRow("nothing may be written") << qint64(0);
        QTest::newRow("a few bytes") << qint64(5);
        QTest::newRow("most of the file") << qint64(60);
    }
    void aWriteOverTheFileSizeLimitKeepsTheOldFile() {
        QFETCH(qint64, limit);
        const QByteArray before = R"({"token": "T1", "user_login": "1", "user_sid": "1001"})";
        writeRaw(m_path, before);
        // Load, change and save all run under the limit, and what synchronize() returned comes
        // back as `saved`.
        const int saved = runWithFileSizeLimit(limit, [this] {
            defaults().load(m_path);
            defaults().setObject(QString(40, 'N'), "token");
            return defaults().synchronize();
        });
        QCOMPARE(saved, 0); // the child ran and was told that nothing was saved
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are compared exactly, so a partly written or emptied file would fail here.
        QCOMPARE(f.readAll(), before);
        // Hidden files are listed too; only the target itself may carry this test's name.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QTest::currentTestFunction()),
                 QStringList{QFileInfo(m_path).fileName()}); // no temporary file left behind
    }

    // A save that failed is not forgotten: it is tried again with the next change, and the
    // unwritable folder is reported once, not at every change.
    void aFailedSaveIsRetriedWithTheNextChange() {
        // A plain file where the folder should be makes every save into it fail until a real
        // folder takes its place.
        const QString folder = m_dir.filePath("blocked");
        writeRaw(folder, "a file where the folder should be");
        const QString path = folder + "/defaults.json";
        defaults().load(path);
        int warnings = 0;
        // A lambda used as a QtMessageHandler cannot capture, so it reaches the count through a
        // static pointer set just before installing it.
        static int* counter = nullptr;
        counter = &warnings;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg && text.contains("cannot be written"))
                    ++*counter;
            });
        defaults().setObject(QString("T1"), "token");
        // The first failed save prints the warning counted below, and the change stays unsaved.
        QVERIFY(!defaults().synchronize());
        QVERIFY(defaults().hasUnsavedChanges());
        // This second change queues another save, which fails again but must not warn again.
        defaults().setObject(QString("1"), "user_login");
        QCoreApplication::processEvents(); // the queued save runs, and fails again
        QVERIFY(defaults().hasUnsavedChanges());
        // The previous handler is put back before asserting, so later messages go to the usual
        // output.
        qInstallMessageHandler(previous);
        QCOMPARE(warnings, 1);

        // Replacing the file with a real folder lets the next save succeed.
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().mkpath(folder));
        defaults().setObject(QString("x"), "user_baocun");
        // All three keys must arrive, including the two set while saving was failing.
        QTRY_VERIFY(!defaults().hasUnsavedChanges());
        QCOMPARE(readJsonObject(path),
                 QJsonObject({{"token", "T1"}, {"user_login", "1"}, {"user_baocun", "x"}}));
    }

    void fileIsOwnerOnlyFlatJson() {
        writeRaw(m_path, "{\"old\": \"x\"}");
        // The file starts readable by group and other, and holds a key the store did not set.
        QFile::setPermissions(m_path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        defaults().load(m_path);
        defaults().setObject(QString("t0k3n"), "token");
        QVERIFY(defaults().synchronize());
        // The save leaves the file owner-only even though it was readable by group and other
        // before.
        QCOMPARE(ownerGroupOther(m_path), kOwnerOnly);
        // The key read from the file is kept and written back beside the new one, in a single flat
        // object.
        QCOMPARE(readJsonObject(m_path), QJsonObject({{"old", "x"}, {"token", "t0k3n"}}));
    }

    void changesAreSavedWithoutAnExplicitSynchronize() {
        defaults().setObject(QString("1"), "user_baocun");
        defaults().setObject(3, "user_tabbarnum");
        QVERIFY(!QFile::exists(m_path)); // written on the next turn of the event loop
        // QTRY_COMPARE runs the event loop until the deferred save has written both changes or its
        // timeout passes.
        QTRY_COMPARE(readJsonObject(m_path),
                     QJsonObject({{"user_baocun", "1"}, {"user_tabbarnum", 3}}));
    }

    // Changes made before loading another path are written to the file they belong to, and the new
    // path starts with none of them.
    void pendingChangesStayWithTheirFileWhenAnotherIsLoaded() {
        defaults().setObject(QString("kept"), "k");
        const QString other = m_dir.filePath("other.json");
        defaults().load(other);
        // No synchronize() and no turn of the event loop run between load() and this read, so the
        // write must happen within load() itself.
        QCOMPARE(readJsonObject(m_path), QJsonObject({{"k", "kept"}}));
        QVERIFY(defaults().objectForKey("k").isUndefined());
    }

    // After init() removed the file, the store is empty, not marked damaged, and loading alone
    // creates no file.
    void missingFileReadsEmptyAndIsNotDamaged() {
        QVERIFY(defaults().dictionaryRepresentation().isEmpty());
        QVERIFY(!defaults().wasDamaged());
        QVERIFY(!QFile::exists(m_path));
    }

    // Each row is file content that is not a JSON object: cut short, not text, empty, an array, or
    // a bare string. All of them must count as damaged.
    void damagedFileReadsEmptyAndIsReplaced_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated") << QByteArray("{\"user_sid\": \"12");
        QTest::newRow("garbage") << QByteArray("\x00\xff\xfe garbage", 12);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("bare string") << QByteArray("\"user_sid\"");
    }
    void damagedFileReadsEmptyAndIsReplaced() {
        QFETCH(QByteArray, bytes);
        writeRaw(m_path, bytes);
        // load() is expected to warn with a message matching "damaged"; the test also fails if no
        // such warning is printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged"));
        defaults().load(m_path);
        QVERIFY(defaults().wasDamaged());
        QVERIFY(defaults().dictionaryRepresentation().isEmpty());
        bool valid = false;
        // The damaged content is replaced on disk by a valid empty object, and `valid` tells this
        // apart from an unreadable file.
        QCOMPARE(readJsonObject(m_path, &valid), QJsonObject());
        QVERIFY(valid);
        QCOMPARE(ownerGroupOther(m_path), kOwnerOnly);

        // Usable afterwards as if nothing had happened.
        defaults().setObject(QString("1"), "user_login");
        QVERIFY(defaults().synchronize());
        // Reloading the rewritten file must not flag it as damaged again.
        defaults().load(m_path);
        QVERIFY(!defaults().wasDamaged());
        QCOMPARE(defaults().stringForKey("user_login"), QString("1"));
    }

    void atomicWriteReplacesWholeFileAndLeavesNoTemporaries() {
        const QString dir = m_dir.filePath("nested/deeper");
        const QString path = dir + "/shopCar.dat";
        // The nested folders do not exist yet, so write() must create them.
        QVERIFY(AtomicFile::write(path, QByteArray(100000, 'a')));
        // A short write after a long one shows the file is replaced as a whole; overwriting in
        // place would keep the tail of the 100000 bytes.
        QVERIFY(AtomicFile::write(path, "short"));
        bool ok = false;
        QCOMPARE(AtomicFile::read(path, &ok), QByteArray("short"));
        QVERIFY(ok);
        QCOMPARE(ownerGroupOther(path), kOwnerOnly);
        // Only the target remains in the folder, hidden files included.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"shopCar.dat"});

        // A missing file reads with ok set to false.
        AtomicFile::read(dir + "/absent", &ok);
        QVERIFY(!ok);
    }

    void atomicWriteFailureIsReported() {
        // The target is a folder: nothing can be written there.
        const QString folder = m_dir.filePath("is-a-folder");
        QVERIFY(QDir().mkpath(folder));
        // write() reports failure, and the folder is left as it was.
        QVERIFY(!AtomicFile::write(folder, "x"));
        QVERIFY(QFileInfo(folder).isDir());
    }
};

// Runs the tests under a QCoreApplication, whose event loop the deferred saves need.
QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
