// Every registered screen with the back-end stopped: the app starts signed in from a stored
// session, every scene of both storyboards is opened by its identifier on the first tab, and
// each must come on screen without crashing, leave no HUD blocking touches, and say that its
// request failed (a HUD error or an alert) whenever it sent one.
#include "core/LaunchFixture.h"
#include "finance/AppScenes.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "support/FakeClock.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

const QStringList kBoards{QStringLiteral("Main"), QStringLiteral("Second")};

// What the screen that opens a scene always hands over, where the scene needs it to send
// anything at all.
QVariantMap handedOver(const QString& scene) {
    static const QHash<QString, QVariantMap> values{
        {QStringLiteral("tixianD"), {{"selectType", "1"}}},
    };
    return values.value(scene);
}

// Screens whose failed request is meant to go unremarked.
const QSet<QString> kSilentOnFailure{
    QStringLiteral("selectCompany"), // a failed channel list stays empty and says nothing
    QStringLiteral("forHim"),        // the delivery types: a lost request shows nothing
};

bool hudShowedError() {
    for (const Hud::Record& r : Hud::shown())
        if (r.kind == Hud::Kind::Error)
            return true;
    return false;
}

// The screen a person sees once `vc` is up: the top of a navigation controller it brings.
ViewController* shownScreen(ViewController* vc) {
    if (auto* nav = qobject_cast<NavigationController*>(vc))
        return nav->topViewController();
    return vc;
}

} // namespace

class TestBackEndDown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerAppScenes(); }

    void everyScreen_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("scene");
        for (const QString& board : kBoards) {
            QStringList ids = Storyboard::storyboardWithName(board)->sceneIdentifiers();
            ids.sort();
            for (const QString& id : ids)
                QTest::addRow("%s/%s", qPrintable(board), qPrintable(id)) << board << id;
        }
    }
    void everyScreen() {
        QFETCH(QString, board);
        QFETCH(QString, scene);
        FakeClock clock;
        Clock::setInstance(&clock);
        const auto restoreClock = qScopeGuard([] { Clock::setInstance(nullptr); });

        LaunchFixture fx;
        registerAppScenes();
        fx.seedSession();
        fx.env.refuseConnections();
        AppDelegate& app = fx.launch();
        TabBarController* tabs = app.tabBar();
        QCOMPARE(app.window()->rootViewController(), tabs);
        HttpManager& http = HttpManager::defaultManager();
        QTRY_COMPARE(http.queuedOperationCount(), 0); // the tabs' own requests have failed
        clock.advance(10000);
        auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
        QVERIFY(nav);
        Hud::reset();
        Alert::clearShown();

        QSignalSpy requests(http.networkAccessManager(), &QNetworkAccessManager::finished);
        ViewController* vc =
            Storyboard::storyboardWithName(board)->instantiateViewControllerWithIdentifier(scene, handedOver(scene));
        QVERIFY2(vc, "the scene makes no screen");
        QPointer<ViewController> screen = vc;
        if (qobject_cast<NavigationController*>(vc) || qobject_cast<TabBarController*>(vc))
            nav->topViewController()->presentViewController(vc, false);
        else
            nav->pushViewController(vc, false);
        QTRY_VERIFY(screen && shownScreen(screen)->isAppeared());
        QTRY_COMPARE(http.queuedOperationCount(), 0);
        QTRY_COMPARE(http.runningTransferCount(), 0);
        QCoreApplication::processEvents();

        const bool sent = !requests.isEmpty();
        const bool said = hudShowedError() || !Alert::shown().isEmpty();
        if (sent && !kSilentOnFailure.contains(scene))
            QVERIFY2(said, "a request failed and the screen said nothing");

        // Messages end by themselves; nothing is left in the way of the next touch.
        clock.advance(10000);
        QVERIFY2(!(Hud::isVisible() && Hud::blocksTouches()), qPrintable(Hud::text()));
        QVERIFY(screen);
    }
};

QTEST_MAIN(TestBackEndDown)
#include "tst_backenddown.moc"
