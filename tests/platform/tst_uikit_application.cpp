// The application object (URLs, badge, background/foreground) and the style sheet.
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/Window.h"

#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

// Every slot goes through the one shared Application, so init puts it back to a known state before
// each slot, and state from one slot (handlers, badge, foreground state, recorded opens) cannot
// reach the next.
class TestUikitApplication : public QObject {
    Q_OBJECT
private slots:
    // The reset comes first and the opener is installed after it. From then on, any URL the
    // application hands to the system lands in `opened` and counts as opened, and nothing leaves
    // the process.
    void init() {
        app().reset();
        app().setSystemOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        // The opener appends to this member, so clearing it makes every count in a slot start from
        // zero.
        opened.clear();
    }
    // The opener installed in init captures this test object, so the shared application is reset
    // once more before the object goes away.
    void cleanupTestCase() { app().reset(); }

    // From the start, before any button of the app's is made, a '&' in any button's text is a
    // character: it takes no Alt+letter from the window.
    void anAmpersandIsACharacterFromTheStart() {
        // The button is made before any button of the app's. An empty shortcut means its '&' was
        // not read as a marker. An empty mnemonic for "&Save", a text that would otherwise carry
        // Alt+S, shows the setting holds for the whole process, not only for the app's own
        // buttons.
        QToolButton button;
        button.setText(QStringLiteral("R&D"));
        QVERIFY(button.shortcut().isEmpty());
        QVERIFY(QKeySequence::mnemonic(QStringLiteral("&Save")).isEmpty());
    }

    void openURLGoesToTheHandlerOfItsScheme() {
        QList<QPair<QUrl, QString>> received;
        // The scheme is registered in mixed case and the URL below uses lower case, so matching
        // ignores case. The handler also receives the source string as given.
        app().installURLHandler("Merivo", [&](const QUrl& url, const QString& source) {
            received.append({url, source});
            return true;
        });
        app().installURLHandler("wxabc", [](const QUrl&, const QString&) { return false; });

        const QUrl payResult("merivo://safepay/?resultStatus=9000");
        QVERIFY(app().openURL(payResult, "com.alipay.iphoneclient"));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first, payResult);
        QCOMPARE(received.first().second, QString("com.alipay.iphoneclient"));
        // The handler returned false and openURL returns the same. `opened` is still empty
        // afterwards, so a URL whose scheme has a handler is not passed on to the system even when
        // its handler declines it.
        QVERIFY(!app().openURL(QUrl("wxabc://pay/?ret=0"))); // the handler's answer counts
        QVERIFY(opened.isEmpty()); // handled URLs never reach the system

        // canOpenURL matches schemes without regard to case, as openURL does.
        QVERIFY(app().canOpenURL(QUrl("MERIVO://x")));
        app().removeURLHandler("merivo");
        // With the handler removed, this scheme is not one of those passed to the system, so
        // canOpenURL and openURL both refuse it and the opener is still not called.
        QVERIFY(!app().canOpenURL(QUrl("merivo://x")));
        QVERIFY(!app().openURL(QUrl("merivo://x")));
        QVERIFY(opened.isEmpty());
    }

    // The handler removes its own registration while it runs. That call still finishes and returns
    // true. The next open finds no handler and fails, and `calls` staying at 1 shows the removed
    // handler was not run again.
    void aHandlerMayReplaceItself() {
        int calls = 0;
        app().installURLHandler("once", [&](const QUrl&, const QString&) {
            ++calls;
            app().removeURLHandler("once");
            return true;
        });
        QVERIFY(app().openURL(QUrl("once://a")));
        QVERIFY(!app().openURL(QUrl("once://a")));
        QCOMPARE(calls, 1);
    }

    // With no handler installed, these rows set which URLs reach the system. Accepted: http and
    // https with a host, tel and telprompt with digits, sms and mailto, including composer forms
    // that carry only a query. Refused: shell characters after a number, file, javascript,
    // app-store and custom schemes, tel without digits or with letters, http with an empty host,
    // and a mailto address with two '@'.
    void onlySafeURLsReachTheSystem_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handed");
        QTest::newRow("http") << "http://example.com/a?b=1" << true;
        QTest::newRow("https") << "https://example.com" << true;
        QTest::newRow("call prompt") << "telprompt:400-820-8820" << true;
        QTest::newRow("tel") << "tel:+8613800138000" << true;
        QTest::newRow("sms") << "sms:13800138000" << true;
        QTest::newRow("mailto") << "mailto:shop@example.com" << true;
        QTest::newRow("sms composer") << "sms:?body=%E4%BD%A0%E5%A5%BD" << true;
        QTest::newRow("mail composer") << "mailto:?subject=a&body=b" << true;
        QTest::newRow("sms with command text") << "sms:1;$(reboot)" << false;
        QTest::newRow("app store link") << "itms-apps://itunes.example.com/app/1" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("tel with command text") << "tel:123;rm -rf /" << false;
        QTest::newRow("tel without digits") << "tel:" << false;
        QTest::newRow("tel letters") << "telprompt:abc" << false;
        QTest::newRow("http without host") << "http:///path" << false;
        QTest::newRow("mailto with a broken address") << "mailto:a@b@c" << false;
        QTest::newRow("custom scheme") << "Alipay://location?id=1" << false;
    }
    // canOpenURL and openURL must agree on every row. An accepted URL reaches the opener once,
    // unchanged, and appears once in openedInSystem. For that count of 1 to hold on every row,
    // init's reset has to leave openedInSystem empty.
    void onlySafeURLsReachTheSystem() {
        QFETCH(QString, url);
        QFETCH(bool, handed);
        const QUrl u(url);
        QCOMPARE(app().canOpenURL(u), handed);
        QCOMPARE(app().openURL(u), handed);
        QCOMPARE(opened.size(), handed ? 1 : 0);
        QCOMPARE(app().openedInSystem().size(), handed ? 1 : 0);
        if (handed)
            QCOMPARE(opened.first(), u);
    }

    // Installing a handler makes canOpenURL answer yes for a custom scheme the system list
    // refuses. The URL's mixed-case scheme still matches the lower-case registration.
    void installedAppsAnswerCanOpenURL() {
        const QUrl alipay("Alipay://location?id=1");
        QVERIFY(!app().canOpenURL(alipay));
        app().installURLHandler("alipay", [](const QUrl&, const QString&) { return true; });
        QVERIFY(app().canOpenURL(alipay));
    }

    // Every set is signalled, even one that repeats the current value. The sets 1, 0, 0 give three
    // emissions, the first carrying 1, and the number ends at 0.
    void badgeSetsAreAllSignalled() {
        QSignalSpy spy(&app(), &Application::applicationIconBadgeNumberChanged);
        app().setApplicationIconBadgeNumber(1);
        app().setApplicationIconBadgeNumber(0);
        app().setApplicationIconBadgeNumber(0);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).first().toInt(), 1);
        QCOMPARE(app().applicationIconBadgeNumber(), 0);
    }

    // The launch options constant reads back under the key "remoteNotification". The delegate is
    // not owned and is tracked: deleting the object makes delegate() return null rather than a
    // dead pointer.
    void launchOptionsAndDelegate() {
        QVariantMap push{{"aps", QVariantMap{{"alert", "新订单"}}}};
        app().setLaunchOptions({{Application::kLaunchOptionsRemoteNotificationKey, push}});
        QCOMPARE(app().launchOptions().value("remoteNotification").toMap(), push);
        auto* delegate = new QObject;
        app().setDelegate(delegate);
        QCOMPARE(app().delegate(), delegate);
        delete delegate;
        QCOMPARE(app().delegate(), nullptr);
    }

    // After the reset the application is Active, so entering the foreground does nothing. A second
    // enterBackground is also ignored, which is why resign and background each count 1.
    void backgroundAndForegroundAreSignalledOncePerChange() {
        QSignalSpy background(&app(), &Application::didEnterBackground);
        QSignalSpy foreground(&app(), &Application::willEnterForeground);
        QSignalSpy active(&app(), &Application::didBecomeActive);
        QSignalSpy resign(&app(), &Application::willResignActive);

        app().enterForeground(); // already in front: nothing
        QCOMPARE(foreground.count(), 0);
        app().enterBackground();
        app().enterBackground();
        QCOMPARE(resign.count(), 1);
        QCOMPARE(background.count(), 1);
        QCOMPARE(app().applicationState(), Application::State::Background);
        app().enterForeground();
        QCOMPARE(foreground.count(), 1);
        QCOMPARE(active.count(), 1);
        QCOMPARE(app().applicationState(), Application::State::Active);

        // Losing focus is not going to the background.
        app().resignActive();
        app().becomeActive();
        QCOMPARE(background.count(), 1);
        QCOMPARE(foreground.count(), 1);
        QCOMPARE(active.count(), 2);
    }

    // Emitting QGuiApplication's own signal drives the mapping with no window system involved.
    // Inactive gives resign, and back to Active gives active. Hidden gives resign and then
    // background, and Active after Hidden gives foreground and then active.
    void followsQtApplicationState() {
        auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        app().followApplicationState(gui);
        QStringList events;
        connect(&app(), &Application::willResignActive, this, [&] { events << "resign"; });
        connect(&app(), &Application::didEnterBackground, this, [&] { events << "background"; });
        connect(&app(), &Application::willEnterForeground, this, [&] { events << "foreground"; });
        connect(&app(), &Application::didBecomeActive, this, [&] { events << "active"; });
        emit gui->applicationStateChanged(Qt::ApplicationInactive);
        emit gui->applicationStateChanged(Qt::ApplicationActive);
        emit gui->applicationStateChanged(Qt::ApplicationHidden);
        emit gui->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(events, QStringList({"resign", "active", "resign", "background", "foreground",
                                      "active"}));
        // The lambdas hold `events`, a local, by reference, so they are disconnected before the
        // slot returns.
        disconnect(&app(), nullptr, this, nullptr);
    }

    // The inner scope destroys the window, and keyWindow() then answers null, so the application
    // does not keep a pointer to a window that is gone.
    void keyWindowFollowsTheLastMadeKey() {
        {
            Window window;
            window.makeKeyAndVisible();
            QCOMPARE(app().keyWindow(), &window);
            QVERIFY(window.isVisible());
        }
        QCOMPARE(app().keyWindow(), nullptr);
    }

    void styleSheetParsesAndGivesThePhoneLook() {
        const QString source = qEnvironmentVariable("MERIVO_SOURCE_DIR"); // set by CTest
        QVERIFY2(!source.isEmpty(), "run through ctest, or set MERIVO_SOURCE_DIR");
        const QString path = source + "/resources/style/merivo.qss";
        // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture
        // anything. The list it fills is therefore static and is cleared here for each run.
        static QStringList warnings;
        warnings.clear();
        auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                  const QString& msg) {
            if (type >= QtWarningMsg)
                warnings.append(msg);
        });
        auto* qapp = qobject_cast<QApplication*>(QCoreApplication::instance());
        QVERIFY(Style::apply(*qapp, path));
        // Messages are collected while the sheet is applied and while a bar is first shown and
        // polished, where the sheet's rules are first used.
        NavigationBar bar;
        bar.show();
        QCoreApplication::processEvents();
        // The previous handler is restored before the check, so the check's own failure message is
        // printed normally.
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        // The sheet's accent colour also becomes the palette's Highlight, a font family is set for
        // the whole application, and a missing file makes apply return false. The sheet is cleared
        // at the end so later slots run unstyled.
        QVERIFY(qapp->styleSheet().contains("rgb(0, 122, 255)"));
        QCOMPARE(qapp->font().families().value(0), QString("WenQuanYi Micro Hei"));
        QCOMPARE(qapp->palette().color(QPalette::Highlight), QColor(0, 122, 255));
        auto* title = bar.findChild<QLabel*>("navigationTitle");
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!Style::apply(*qapp, path + ".missing"));
        qapp->setStyleSheet({});
    }

private:
    // One shared instance serves every slot, which is why init and cleanupTestCase reset it.
    static Application& app() { return Application::sharedApplication(); }
    // URLs the replacement opener received since init, in order.
    QList<QUrl> opened;
};

// The test builds a QApplication, which the QApplication cast and the widgets in these slots need.
QTEST_MAIN(TestUikitApplication)
#include "tst_uikit_application.moc"
