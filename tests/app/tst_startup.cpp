// Starts the built executable the way a user does and watches it from outside.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "BuiltApp.h"

class TestStartup : public QObject {
    Q_OBJECT
    QString m_exe;
    // One temporary folder serves every test function, so each test writes under its own sub-path
    // ("data", "engine", or the row's data tag) to keep its files apart from the others.
    QTemporaryDir m_dir;

    // Both display variables are always removed, so the child cannot reach a real screen. With
    // withDisplay the child gets the offscreen platform and can build its window headless. Without
    // it, no platform is set either, so only a path that opens no window can succeed.
    QProcessEnvironment environment(bool withDisplay) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (withDisplay)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        else
            env.remove("QT_QPA_PLATFORM");
        return env;
    }

    // Creates missing parent folders and truncates any earlier content. It returns an empty string
    // when the file cannot be opened, and the caller passes that on unchanged as a command-line
    // argument.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(bytes);
        return path;
    }

private slots:
    // An empty path means the build folder is unknown, so the whole case is skipped instead of
    // failing. A path that exists but cannot be executed fails here, with the path as the message.
    void initTestCase() {
        m_exe = builtAppPath();
        if (m_exe.isEmpty())
            QSKIP("MERIVO_BINARY_DIR is not set (run through CTest)");
        QVERIFY2(QFileInfo(m_exe).isExecutable(), qPrintable(m_exe));
        QVERIFY(m_dir.isValid());
    }

    // Runs with no display and no platform plugin. Exit code 0 and the usage text therefore show
    // that "--help" is answered before any GUI is needed.
    void helpWorksWithoutADisplay() {
        QProcess p;
        p.setProcessEnvironment(environment(false));
        p.start(m_exe, {"--help"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        QVERIFY2(out.contains("--config <FILE>") && out.contains("--data-dir <DIR>"),
                 qPrintable(out));
    }

    // defaults.json is cut off mid-string, so it is not valid JSON. The config points the endpoint
    // at a loopback address so that no outside host is contacted.
    void keepsRunningWithADamagedDefaultsFile() {
        const QString dataDir = m_dir.filePath("data");
        writeFile("data/defaults.json", "{\"user_sid\": \"12");
        const QString config =
            writeFile("c.json", "{\"endpoint\": \"http://127.0.0.1:9/wsapi.php\"}");

        QProcess p;
        p.setProcessEnvironment(environment(true));
        p.start(m_exe, {"--config", config, "--data-dir", dataDir});
        QVERIFY(p.waitForStarted(30000));
        // readAllStandardError returns only bytes not read before, so they are appended here. QTRY
        // re-evaluates the expression until the accumulated text holds the marker or 30 s pass.
        QByteArray err;
        // The line is written once the event loop runs, i.e. the window is up.
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("merivo: running"),
                                 30000);
        // Still running after the marker: the damaged defaults file was reported, not fatal.
        QCOMPARE(p.state(), QProcess::Running);
        QVERIFY2(err.contains("damaged"), err.constData());

        // The damaged file has been replaced by an empty, owner-only one.
        QFile f(dataDir + "/defaults.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonParseError perr{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &perr);
        QCOMPARE(perr.error, QJsonParseError::NoError);
        QCOMPARE(doc.object(), QJsonObject());
        // Neither the group nor others may read the rewritten file.
        QVERIFY(!(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));

        // The app never exits by itself, so it is killed. The wait keeps the child from outliving
        // the test.
        p.kill();
        QVERIFY(p.waitForFinished(30000));
    }

    // The browser engine (and the Quick and QML libraries it pulls in) is loaded only when a
    // page is shown: a start maps none of them.
    void startsWithoutTheBrowserEngine() {
        const QString config =
            writeFile("engine/c.json", "{\"endpoint\": \"http://127.0.0.1:9/wsapi.php\"}");
        QProcess p;
        p.setProcessEnvironment(environment(true));
        p.start(m_exe, {"--config", config, "--data-dir", m_dir.filePath("engine/data")});
        QVERIFY(p.waitForStarted(30000));
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("merivo: running"),
                                 30000);
        // Linux lists every shared object mapped into a process in /proc/<pid>/maps. Finding the
        // Widgets library first shows the listing was read and names libraries as expected, so the
        // absence checks that follow are meaningful.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Widgets"));
        for (const char* lib : {"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "merivo_webengine"})
            QVERIFY2(!mapped.contains(lib), lib);
        p.kill();
        QVERIFY(p.waitForFinished(30000));
    }

    // Each row gives the arguments and a fragment the error output must contain. The usage hint
    // "--help" is checked for every row.
    void unknownOptionsEndWithTheUsageWithoutADisplay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
        QTest::newRow("unknown short option") << QStringList{"-z"} << "Unknown option 'z'";
        QTest::newRow("missing value") << QStringList{"--config"} << "Missing value after '--config'";
    }
    void unknownOptionsEndWithTheUsageWithoutADisplay() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess p;
        p.setProcessEnvironment(environment(false));
        p.start(m_exe, args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Usage errors end with exit code 2, the same code as the bad starts below.
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(message) && err.contains("--help"), qPrintable(err));
    }

    void badStartsEndWithAMessage_data() {
        QTest::addColumn<QString>("config"); // file content, or empty for no such file
        QTest::addColumn<bool>("dataDirIsAFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing config") << QString() << false << "cannot read configuration";
        QTest::newRow("config not json") << "endpoint=x" << false << "not a JSON object";
        QTest::newRow("config an array") << "[]" << false << "not a JSON object";
        QTest::newRow("data folder is a file") << "{}" << true << "data folder";
    }
    void badStartsEndWithAMessage() {
        QFETCH(QString, config);
        QFETCH(bool, dataDirIsAFile);
        QFETCH(QString, message);
        // The row's tag names its subfolder. For example, "missing config" points at "missing
        // config/absent.json", which is never written, so the read fails.
        const QString tag = QTest::currentDataTag();
        const QString configPath = config.isEmpty() ? m_dir.filePath(tag + "/absent.json")
                                                    : writeFile(tag + "/c.json", config.toUtf8());
        // A plain file named "file" is passed where a folder is expected.
        const QString dataDir =
            dataDirIsAFile ? writeFile(tag + "/file", "x") : m_dir.filePath(tag + "/data");
        QProcess p;
        p.setProcessEnvironment(environment(true));
        p.start(m_exe, {"--config", configPath, "--data-dir", dataDir});
        // These starts get the offscreen platform, so the failure comes from the config or
        // data-folder check and not from a missing display. They must also end on their own within
        // 30 s.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

// The test process itself needs no GUI; only the children it starts do.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
