/*
 * Tests AppConfig's reading of a JSON config file and its string lookups by key. It also checks
 * that the example config in the source tree lists exactly the known keys and leaves each secret
 * key empty.
 */
#include "platform/foundation/AppConfig.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    void readsStringsAndRejectsBadFiles() {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.json");
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"endpoint\": \"http://127.0.0.1:8080/wsapi.php\", \"installed_apps\": 3}");
        f.close();

        AppConfig config;
        // load takes a file path and returns whether it succeeded; the optional second argument
        // receives an error message on failure.
        QVERIFY(config.load(good));
        QCOMPARE(config.string(AppConfig::kEndpoint), QString("http://127.0.0.1:8080/wsapi.php"));
        QCOMPARE(config.string(AppConfig::kInstalledApps), QString());   // not text
        QCOMPARE(config.string(AppConfig::kWeChatAppSecret), QString()); // absent

        QString error;
        // A path that does not exist makes load return false and write a message into the error
        // string.
        QVERIFY(!config.load(dir.filePath("absent.json"), &error));
        QVERIFY(error.contains("cannot read"));
        QCOMPARE(config.string(AppConfig::kEndpoint),
                 QString("http://127.0.0.1:8080/wsapi.php")); // a failed load changes nothing
    }

    // The example shipped in docs/ names every key and carries no secret.
    void exampleConfigListsEveryKeyWithoutSecrets() {
        const QString src = qEnvironmentVariable("MERIVO_SOURCE_DIR");
        // The example file is located relative to this variable, so without it there is nothing to
        // open.
        if (src.isEmpty())
            QSKIP("MERIVO_SOURCE_DIR is not set (run through CTest)");
        QFile f(src + "/docs/config.example.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject example = QJsonDocument::fromJson(f.readAll()).object();
        // Equal counts plus the containment loop below mean the example holds no key outside
        // knownKeys, provided knownKeys lists each key once.
        QCOMPARE(example.keys().size(), AppConfig::knownKeys().size());
        for (const QString& key : AppConfig::knownKeys())
            QVERIFY2(example.contains(key), qPrintable(key));
        // Each listed secret key must read as empty text in the example.
        for (const char* secret : {AppConfig::kWeChatAppSecret, AppConfig::kAlipayPrivateKey,
                                   AppConfig::kWxPayPartnerKey, AppConfig::kWxPayAppKey,
                                   AppConfig::kAlipayStandInSignKey, AppConfig::kWeiboAppSecret,
                                   AppConfig::kQZoneAppSecret})
            QCOMPARE(example.value(secret).toString(), QString());
    }
};

QTEST_APPLESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
