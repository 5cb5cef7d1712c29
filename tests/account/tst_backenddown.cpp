// With the back-end unreachable, the account screens that are tables of fixed rows still
// show their rows and say what failed; nothing is left as an empty grey page.
#include "ScreenHost.h"
#include "account/AccountScenes.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/TableViewController.h"
#include "support/TestEnv.h"

#include <QTest>

class TestBackEndDown : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ScreenHost::main()->clear();
        registerAccountScenes();
    }

    void fixedRowsShow_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("rows");   // at least this many rows on screen
        QTest::addColumn<QString>("error"); // what the screen says, "" for nothing
        QTest::newRow("my page") << "tab_mine" << 6 << "网络错误";
        QTest::newRow("personal info") << "myinfo" << 5 << "网络错误";
        QTest::newRow("settings") << "setting" << 5 << "";
        QTest::newRow("shop settings") << "shopsetting" << 3 << "";
    }
    void fixedRowsShow() {
        QFETCH(QString, scene);
        QFETCH(int, rows);
        QFETCH(QString, error);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        env.refuseConnections();
        ScreenHost host;
        auto* screen = host.push<TableViewController>(scene);
        QTRY_VERIFY(screen->isAppeared());
        QTRY_VERIFY(ScreenHost::shownCells(screen->tableView()) >= rows);
        QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        if (!error.isEmpty())
            QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, error));
        QVERIFY(ScreenHost::shownCells(screen->tableView()) >= rows);
    }
};

QTEST_MAIN(TestBackEndDown)
#include "tst_backenddown.moc"
