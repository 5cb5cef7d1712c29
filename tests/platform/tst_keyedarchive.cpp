/*
 * Checks how KeyedArchive stores a JSON object in a file under an archive kind and a version, and
 * what it gives back. An archive of the kind asked for, at the asked version or an older one,
 * reads back whole and reports its stored version. An archive of another kind or of a newer
 * version reads as an empty object with version 0, and its file is left byte for byte as it was. A
 * damaged file reads as empty with a warning and is replaced by a readable empty archive, while a
 * missing file reads as empty and is not created. Every test uses its own file, named after the
 * test function, in one temporary directory kept for the whole class.
 */
#include "platform/foundation/KeyedArchive.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

class TestKeyedArchive : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The name comes from the running test function, so no test reads a file that another one
    // wrote.
    QString path() const { return m_dir.filePath(QString(QTest::currentTestFunction()) + ".dat"); }
    static void writeRaw(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void roundTrip() {
        const QJsonObject fields{
            {"lines", QJsonArray{QJsonObject{{"goods_id", "17"}, {"num", 2}, {"price", 9.9}}}},
            {"note", "微商"}};
        QVERIFY(KeyedArchive::archiveRootObject(fields, path(), "cart", 1));
        int version = -1;
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile(path(), "cart", 1, &version), fields);
        QCOMPARE(version, 1);
        // The stored file must not be readable by the group or by others.
        QCOMPARE(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void olderVersionsAreStillRead() {
        QVERIFY(KeyedArchive::archiveRootObject({{"a", 1}}, path(), "cart", 1));
        int version = 0;
        // A reader that knows version 3 still accepts version 1 and reports the version that is
        // actually stored.
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile(path(), "cart", 3, &version),
                 QJsonObject({{"a", 1}}));
        QCOMPARE(version, 1);
    }

    // Not ours to read, and left as it is.
    void foreignOrNewerArchivesReadEmptyAndStay_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("version");
        QTest::newRow("other kind") << "contacts" << 1;
        QTest::newRow("newer version") << "cart" << 2;
    }
    void foreignOrNewerArchivesReadEmptyAndStay() {
        QFETCH(QString, kind);
        QFETCH(int, version);
        QVERIFY(KeyedArchive::archiveRootObject({{"a", 1}}, path(), kind, version));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        int read = -1;
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile(path(), "cart", 1, &read), QJsonObject());
        // A rejected archive reports version 0.
        QCOMPARE(read, 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void damagedArchiveReadsEmptyAndIsReplaced_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated") << QByteArray("{\"archive\":\"cart\",\"vers");
        QTest::newRow("binary") << QByteArray("\x04\x0bstreamtyped\x81\xe8\x03", 16);
        QTest::newRow("no fields") << QByteArray("{\"archive\":\"cart\",\"version\":1}");
        QTest::newRow("fields not an object")
            << QByteArray("{\"archive\":\"cart\",\"version\":1,\"fields\":[]}");
        QTest::newRow("version not a number")
            << QByteArray("{\"archive\":\"cart\",\"version\":\"1\",\"fields\":{}}");
        QTest::newRow("empty") << QByteArray();
    }
    void damagedArchiveReadsEmptyAndIsReplaced() {
        QFETCH(QByteArray, bytes);
        writeRaw(path(), bytes);
        // The first read of a damaged file must print a warning that contains "damaged".
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged"));
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile(path(), "cart", 1), QJsonObject());
        int version = 0;
        // The second read finds the archive that replaced the damaged file, so it reports version
        // 1 and an empty object.
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile(path(), "cart", 1, &version), QJsonObject());
        QCOMPARE(version, 1); // now a readable, empty archive
    }

    void missingArchiveReadsEmptyAndIsNotCreated() {
        // Reading a missing file gives an empty object and writes nothing to disk.
        QCOMPARE(KeyedArchive::unarchiveObjectWithFile(path(), "cart", 1), QJsonObject());
        QVERIFY(!QFile::exists(path()));
    }
};

QTEST_APPLESS_MAIN(TestKeyedArchive)
#include "tst_keyedarchive.moc"
