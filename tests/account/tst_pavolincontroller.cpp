// The signed-out screen: its panel modes, pages and countdown, and the password flows driven
// against the fake back-end inside a launched application.
#include "account/PavolinController.h"
#include "account/SignInScenes.h"
#include "account/SmsCountdown.h"
#include "core/LaunchFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "support/FakeClock.h"

#include <QCryptographicHash>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The valid eleven-digit number used throughout. Cases that expect a shake or an alert use shorter
// or non-numeric text instead, such as the ten-digit value in codeRequest.
const QString kMobile = QStringLiteral("13800138000");

// A login payload with every field set. signInReply takes a fresh copy for each row and then
// removes or nulls one field. tokenOfTheBackEndsAlphabet overwrites only the token, so the rest of
// the session stays valid.
QJsonObject fullLoginData() {
    return {{"user_id", "501"}, {"merchant_id", "88"}, {"token", "TOK"},
            {"mobile", "13800138000"}, {"username", "ann"}, {"real_name", "安"}};
}

// Reads the shared user-defaults store. The tests use isUndefined() on the result to prove that a
// key was never written, as opposed to written empty.
QJsonValue storedDefault(const QString& key) { return UserDefaults::standardUserDefaults().objectForKey(key); }

} // namespace

// init creates a new fake clock and launch fixture for every test function and data row. cleanup
// destroys them in reverse order, so no HUD, timer or stored default from one case leaks into the
// next.
class TestPavolinController : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClockScope> m_clock;
    std::unique_ptr<LaunchFixture> m_fx;
    // A QPointer, so it turns null if the screen is destroyed. After a relaunch the tests fetch
    // the new root screen again instead of trusting the old pointer.
    QPointer<PavolinController> m_screen;

    FakeBackend& backend() { return m_fx->env.backend(); }
    // Time only moves when a test calls advance(). This is what makes the countdown, the paging
    // timers and HUD expiry deterministic.
    FakeClock& clock() { return m_clock->clock(); }

    // Launches signed out: the window shows the sign-in screen.
    void launch() {
        // The scenes are registered before the fixture launches, in every test that goes through
        // this helper.
        registerSignInScenes();
        m_fx->launch();
        // The sign-in screen must be the root of the navigation controller. If it is not,
        // qobject_cast gives null and the QVERIFY records the failure.
        m_screen = qobject_cast<PavolinController*>(m_fx->app->viewCont()->rootViewController());
        QVERIFY(m_screen);
        // Signed out, the window's root is the navigation controller rather than the tab bar. The
        // sign-in and registration tests later expect the tab bar to take the root.
        QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->viewCont());
    }

    // Registration is reached through button 1. Sign-in and reset both start from button 2, and
    // reset also needs the find button. The final finishAnimations settles the panel, so later
    // checks of geometry and alpha read end values, not values from the middle of an animation.
    void open(int mode) {
        if (mode == PavolinController::Register) {
            m_screen->didClickOnButton1();
        } else {
            m_screen->didClickOnButton2();
            if (mode == PavolinController::Reset) {
                // The sign-in panel's slide-in is completed before the find button is pressed.
                // This way the switch to reset starts from a settled sign-in panel.
                m_screen->finishAnimations();
                m_screen->findButtonClicked();
            }
        }
        m_screen->finishAnimations();
    }

    // All four fields are set on every call. Arguments left out become empty strings, which clears
    // any code or invitation left from an earlier step.
    void fill(const QString& user, const QString& password, const QString& code = {},
              const QString& invite = {}) {
        m_screen->userTextField()->setText(user);
        m_screen->keytextField()->setText(password);
        m_screen->checkTextField()->setText(code);
        m_screen->yaoQingTexield()->setText(invite);
    }

    // Requests a code for the user field's number; the reply carries `code` when given.
    void requestCode(const QJsonValue& code = QJsonValue(QJsonValue::Undefined)) {
        // The request count is taken first, so the wait below is satisfied only by the request
        // this call makes, not by one from an earlier call.
        const int before = backend().requestsFor("msg").size();
        backend().enqueueReply("msg", FakeReply::codeEnvelope(
                                          0, code.isUndefined() ? QJsonValue() : QJsonValue(QJsonObject{{"code", code}})));
        m_screen->didClickOnCheckButton();
        // Polls until the request is recorded, because the click sends it asynchronously. The HUD
        // check after it confirms that the screen handled the success reply.
        QTRY_COMPARE(backend().requestsFor("msg").size(), before + 1);
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("验证码已成功发送"));
    }

    // The working HUD of a flow has been replaced by its outcome.
    static bool settled() { return !(Hud::isVisible() && Hud::kind() == Hud::Kind::Working); }

    // What is left on screen once messages have had their moment must not hold the window.
    void verifyNothingBlocks() {
        // First waits for the flow's outcome. Then it moves ten seconds of fake time so timed HUDs
        // can expire. Whatever HUD is still visible must let touches through, and its text becomes
        // the failure message if it does not.
        QTRY_VERIFY(settled());
        clock().advance(10000);
        QVERIFY2(!(Hud::isVisible() && Hud::blocksTouches()), qPrintable(Hud::text()));
    }

private slots:
    void init() {
        m_clock = std::make_unique<FakeClockScope>();
        m_fx = std::make_unique<LaunchFixture>();
    }
    void cleanup() {
        // The fixture is torn down while the fake clock is still installed. The clock goes last.
        m_fx.reset();
        m_clock.reset();
    }

    // ---- panel ---------------------------------------------------------------------------

    void panelAtRestAndAppearance_data() {
        // Selects which screen is checked. false means the sign-in screen at the window's root.
        // true means the help screen that novice() returns, pushed onto its own navigation
        // controller.
        QTest::addColumn<bool>("introduce");
        QTest::newRow("sign-in screen") << false;
        QTest::newRow("help screen") << true;
    }
    void panelAtRestAndAppearance() {
        QFETCH(bool, introduce);
        launch();
        // The sign-in screen is the window's root; the help screen is pushed as the My page does.
        PavolinController* s = m_screen;
        NavigationController* nav = m_fx->app->viewCont();
        std::unique_ptr<NavigationController> helpNav;
        if (introduce) {
            s = qobject_cast<PavolinController*>(m_fx->app->novice());
            QVERIFY(s);
            // A separate stack with a plain root controller stands in for the page that pushes
            // help. It is sized to the window so the geometry checks below compare against the
            // same width as the sign-in screen.
            helpNav = std::make_unique<NavigationController>(new ViewController);
            helpNav->setAutoDelete(false);
            helpNav->resize(Window::kWidth, Window::kHeight);
            helpNav->show();
            // Pushed without animation, so the screen appears without any time being advanced; the
            // QTRY_VERIFY below then confirms it has.
            helpNav->pushViewController(s, false);
            nav = helpNav.get();
        }
        // Only the help screen has the introduce flag. It hides the two side buttons and the user
        // field, and it keeps the navigation bar visible. On the sign-in screen the bar is hidden.
        QCOMPARE(s->introduceEn(), introduce);
        QTRY_VERIFY(s->isAppeared());
        QVERIFY(s->WXLognBtn()->isHidden());
        QVERIFY(s->headView()->isHidden());
        QCOMPARE(s->leftButton()->isHidden(), introduce);
        QCOMPARE(s->rightButton()->isHidden(), introduce);
        QCOMPARE(s->userTextField()->isHidden(), introduce);
        QCOMPARE(nav->isNavigationBarHidden(), !introduce);
        // At rest the panel waits off screen.
        QVERIFY(s->userTextField()->geometry().right() < 0);
        QVERIFY(s->keytextField()->geometry().left() > s->width());
        QCOMPARE(PavolinController::alpha(s->submitButton()), 0.0);
        QVERIFY(s->blurView()->isHidden());
        QCOMPARE(s->overlayTitle()->text(), QString());
        QVERIFY(s->pageLabels().isEmpty()); // the start page has no texts
        // The help screen is popped before helpNav goes out of scope at the end of the test.
        if (helpNav)
            helpNav->popViewController(false);
    }

    void panelModes() {
        launch();
        PavolinController* s = m_screen;
        // The fields are filled before any mode opens. This shows which transitions keep typed
        // text (registration) and which clear it (closing, sign-in).
        s->userTextField()->setText(kMobile);
        s->keytextField()->setText("secret");

        // Registration keeps what the fields hold.
        open(PavolinController::Register);
        // viewType is 1 for registration and 2 for reset (checked further down). Closing the panel
        // does not change it.
        QCOMPARE(s->viewType(), 1);
        QCOMPARE(s->keytextField()->text(), QStringLiteral("secret"));
        QCOMPARE(s->submitButton()->text(), QStringLiteral("注册"));
        QCOMPARE(s->userTextField()->placeholderText(), QStringLiteral("  请输入手机号"));
        QVERIFY(s->findButton()->isHidden());
        QVERIFY(!s->blurView()->isHidden());
        // The static_casts give the initializer list a single element type, QWidget*, so the
        // line-edit and button pointers can sit with the plain views.
        for (QWidget* w : {static_cast<QWidget*>(s->userTextField()), static_cast<QWidget*>(s->keytextField()),
                           static_cast<QWidget*>(s->yaoQingTexield()), static_cast<QWidget*>(s->checkTextField()),
                           static_cast<QWidget*>(s->submitButton()), s->logoLayerView(), s->blurView()})
            QCOMPARE(PavolinController::alpha(w), 1.0);
        QCOMPARE(PavolinController::alpha(s->leftButton()), 0.0);
        // In registration the left button fades out completely and the close button is half
        // transparent. The user field is centred, so the x of its centre equals half the screen
        // width.
        QCOMPARE(PavolinController::alpha(s->closeButton()), 0.5);
        QCOMPARE(s->userTextField()->geometry().center().x(), s->width() / 2);
        QCOMPARE(s->logoScale(), 1.0);
        // A filled field shows its clear button only while it is being edited.
        s->yaoQingTexield()->setText("INV");
        const QList<QLineEdit*> clearable{s->userTextField(), s->keytextField(), s->yaoQingTexield()};
        for (QLineEdit* f : clearable)
            QVERIFY(!f->isClearButtonEnabled());
        // The focus events are sent straight to the field, so no real keyboard focus or window
        // activation is needed. Only the field that receives FocusIn enables its clear button, and
        // FocusOut turns it off again.
        QFocusEvent focusIn(QEvent::FocusIn), focusOut(QEvent::FocusOut);
        QCoreApplication::sendEvent(s->keytextField(), &focusIn);
        for (QLineEdit* f : clearable)
            QCOMPARE(f->isClearButtonEnabled(), f == s->keytextField());
        QCoreApplication::sendEvent(s->keytextField(), &focusOut);
        QVERIFY(!s->keytextField()->isClearButtonEnabled());
        s->yaoQingTexield()->clear();
        // The code row sits under the invitation field, split about the centre.
        QVERIFY(s->checkTextField()->geometry().top() > s->yaoQingTexield()->geometry().bottom());
        // QRect::right() is left + width - 1, hence the +1. The code field must end within one
        // pixel of six pixels left of the centre. For a width of 400 the target is 194, so right()
        // must be 192 to 194.
        QVERIFY(qAbs(s->checkTextField()->geometry().right() + 1 - (s->width() / 2 - 6)) <= 1);

        // Closing puts everything back and empties the registration fields.
        s->didClickOnColosedButton();
        s->finishAnimations();
        QVERIFY(s->blurView()->isHidden());
        QVERIFY(s->userTextField()->geometry().right() < 0);
        QCOMPARE(PavolinController::alpha(s->leftButton()), 1.0);
        QCOMPARE(s->keytextField()->text(), QString());
        QCOMPARE(s->checkTextField()->text(), QString());
        QCOMPARE(s->viewType(), 1); // the mode stays

        // Sign-in clears the password and shows "忘记密码？".
        s->keytextField()->setText("typed");
        open(PavolinController::SignIn);
        QCOMPARE(s->keytextField()->text(), QString());
        QCOMPARE(s->submitButton()->text(), QStringLiteral("登录"));
        QVERIFY(!s->findButton()->isHidden());
        QCOMPARE(PavolinController::alpha(s->checkTextField()), 0.0);
        QVERIFY(s->yaoQingTexield()->geometry().left() > s->width()); // no invitation field

        // Reset: the code row moves onto the invitation field's row.
        s->findButtonClicked();
        s->finishAnimations();
        QCOMPARE(s->viewType(), 2);
        QCOMPARE(s->submitButton()->text(), QStringLiteral("密码找回"));
        QCOMPARE(s->keytextField()->placeholderText(), QStringLiteral("  请输入您新密码"));
        // In reset the code row takes the invitation field's row, so both have the same top. In
        // registration it sits below that field.
        QCOMPARE(s->checkTextField()->geometry().top(), s->yaoQingTexield()->geometry().top());
        QCOMPARE(PavolinController::alpha(s->checkTextField()), 1.0);

        // Closing in reset mode runs the registration closing: the row goes back down.
        s->didClickOnColosedButton();
        s->finishAnimations();
        QVERIFY(s->checkTextField()->geometry().top() > s->yaoQingTexield()->geometry().bottom());
        QCOMPARE(s->keytextField()->placeholderText(), QStringLiteral("  请输入您的密码"));
        QVERIFY(s->blurView()->isHidden());
    }

    // ---- pages -------------------------------------------------------------------------------

    void paging() {
        // With an empty page list there are no pages and the scroll content has zero width.
        // loadViewIfNeeded builds the views without showing a window.
        PavolinController empty({});
        empty.loadViewIfNeeded();
        QCOMPARE(empty.numberOfPages(), 0);
        QCOMPARE(empty.scrollView()->widget()->width(), 0);

        // Three pages. The first has only a title, the second only a subtitle and the third
        // neither, so only two labels are made. The durations, 3, 2 and 1 seconds, drive the
        // automatic timing checked below.
        const QList<PavolinPage> pages{PavolinPage("第一页", "", "tutorial_background_00", 3.0),
                                       PavolinPage("", "副标题", "tutorial_background_01", 2.0),
                                       PavolinPage("", "", "tutorial_background_02", 1.0)};
        PavolinController s(pages);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // There is one label per page that has text, spaced one screen width apart, so the second
        // label starts at x = width. Paging starts automatic, with page 0 in front and page 1
        // behind.
        QCOMPARE(s.pageLabels().size(), 2);
        QCOMPARE(s.pageLabels().at(1)->x(), s.width());
        QCOMPARE(s.getCurrentState(), unsigned(PavolinController::StateAutomatic));
        QCOMPARE(s.frontLayerPage(), 0);
        QCOMPARE(s.backLayerPage(), 1);

        // Half-way between two pages the layers share the screen.
        QScrollBar* bar = s.scrollView()->horizontalScrollBar();
        // At 1.5 screen widths the current page is 1, with page 1 in front and page 2 behind.
        // Halfway through the page each layer's alpha is about 0.5. At exactly two widths there is
        // no page 3, so the back layer reports -1.
        bar->setValue(s.width() + s.width() / 2);
        QCOMPARE(s.currentPageIndex(), 1);
        QCOMPARE(s.frontLayerPage(), 1);
        QCOMPARE(s.backLayerPage(), 2);
        QVERIFY(qAbs(PavolinController::alpha(s.backLayerView()) - 0.5) < 0.01);
        QVERIFY(qAbs(PavolinController::alpha(s.frontLayerView()) - 0.5) < 0.01);
        bar->setValue(2 * s.width());
        QCOMPARE(s.backLayerPage(), -1); // past the last page: no picture
        // Scrolled back to the start, so automatic paging is timed from page 0.
        bar->setValue(0);

        // Automatic paging follows each page's duration and loops back to the first.
        s.startScrolling();
        // After 2999 ms nothing has moved. At 3000 ms, page 0's duration, the slide starts, and
        // finishAnimations completes it, leaving the bar at one screen width.
        clock().advance(2999);
        QCOMPARE(bar->value(), 0);
        clock().advance(1);
        s.finishAnimations();
        QCOMPARE(bar->value(), s.width());
        QCOMPARE(s.currentPageIndex(), 1);
        // Each move is timed by the page being left when it was scheduled.
        clock().advance(2999);
        s.finishAnimations();
        QCOMPARE(s.currentPageIndex(), 1);
        clock().advance(1);
        s.finishAnimations();
        QCOMPARE(s.currentPageIndex(), 2);
        clock().advance(2000);
        // Leaving the last page enters the looping state. The state is already looping before the
        // slide back has finished. When it finishes, the bar is back at 0, page 0 is current and
        // the state is automatic again.
        QCOMPARE(s.getCurrentState(), unsigned(PavolinController::StateLooping));
        s.finishAnimations();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(s.currentPageIndex(), 0);
        QCOMPARE(s.getCurrentState(), unsigned(PavolinController::StateAutomatic));

        // A drag stops it for good.
        s.scrollViewWillBeginDragging();
        clock().advance(60000);
        s.finishAnimations();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(s.getCurrentState(), unsigned(PavolinController::StateManual));
    }

    // ---- SMS code ------------------------------------------------------------------------------

    void codeRequest_data() {
        // The msg_type sent with the code request is "1" for registration and "2" for reset.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("msgType");
        QTest::newRow("registration") << int(PavolinController::Register) << "1";
        QTest::newRow("reset") << int(PavolinController::Reset) << "2";
    }
    void codeRequest() {
        QFETCH(int, mode);
        QFETCH(QString, msgType);
        launch();
        open(mode);
        QSignalSpy shaken(m_screen.data(), &PavolinController::fieldShaken);
        // Ten digits are not a valid number. The check button shakes the user field once and sends
        // nothing. shaken.first().first() is the first argument of the first emission.
        m_screen->userTextField()->setText("1380013800");
        m_screen->didClickOnCheckButton();
        QCOMPARE(shaken.size(), 1);
        QCOMPARE(shaken.first().first().value<QWidget*>(), static_cast<QWidget*>(m_screen->userTextField()));

        m_screen->userTextField()->setText(kMobile);
        requestCode("123456");
        // The request goes to the "index" sub-action of "msg" with the number and the mode's type.
        // After success the check button stays disabled while the countdown runs.
        const RecordedRequest req = backend().lastRequest("msg");
        QCOMPARE(req.subAction, QStringLiteral("index"));
        QCOMPARE(req.param("mobile"), kMobile);
        QCOMPARE(req.param("msg_type"), msgType);
        QVERIFY(!m_screen->chekCodeButton()->isEnabled());
        verifyNothingBlocks();
    }

    void codeRequestFailures_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("network") << QByteArray("drop") << "网络错误";
        QTest::newRow("refused") << QByteArray("refuse") << "发送太频繁";
    }
    void codeRequestFailures() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, shown);
        launch();
        open(PavolinController::Register);
        // A dropped connection shows the network-error text. A code-1 envelope shows the
        // back-end's own message. Either way the check button stays enabled, so the user can ask
        // again straight away.
        backend().setReply("msg", kind == "drop" ? FakeReply::dropped()
                                                 : FakeReply::codeEnvelope(1, {}, "发送太频繁"));
        m_screen->userTextField()->setText(kMobile);
        m_screen->didClickOnCheckButton();
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, shown);
        QVERIFY(m_screen->chekCodeButton()->isEnabled());
        verifyNothingBlocks();
    }

    // The countdown lasts sixty seconds and its title shows the whole seconds left. For example,
    // after 30 s it reads 30, and after 59 s it reads 1. At 60 s the button is enabled again with
    // its normal title.
    void countdown_data() {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("title");
        QTest::newRow("0 s") << 0 << false << "60秒后可重发";
        QTest::newRow("30 s") << 30 << false << "30秒后可重发";
        QTest::newRow("59 s") << 59 << false << "1秒后可重发";
        QTest::newRow("60 s") << 60 << true << "获取验证码";
    }
    void countdown() {
        QFETCH(int, elapsed);
        QFETCH(bool, enabled);
        QFETCH(QString, title);
        launch();
        open(PavolinController::Register);
        m_screen->userTextField()->setText(kMobile);
        requestCode();
        // The cast to qint64 happens before the multiplication, so the millisecond count is
        // computed in 64 bits.
        clock().advance(qint64(elapsed) * 1000);
        QCOMPARE(m_screen->chekCodeButton()->isEnabled(), enabled);
        QCOMPARE(m_screen->chekCodeButton()->text(), title);
    }

    void hiddenScreensRunNoTimers() {
        launch();
        open(PavolinController::Register);
        m_screen->userTextField()->setText(kMobile);
        requestCode();
        // After a code request on the visible sign-in screen, both the countdown timer and the
        // paging timer run.
        QVERIFY(m_screen->isCountdownTimerRunning());
        QVERIFY(m_screen->isPagingTimerRunning());

        // The help screen is kept by the delegate but not shown: it pages nothing.
        auto* help = qobject_cast<PavolinController*>(m_fx->app->novice());
        QVERIFY(help);
        QVERIFY(!help->isOnScreen());
        QVERIFY(!help->isPagingTimerRunning());
        QVERIFY(!help->isCountdownTimerRunning());

        // The tab bar takes the window: the sign-in screen stays alive but stops its timers.
        Window* window = m_fx->app->window();
        // Making the tab bar the window's root without animation takes the sign-in screen off
        // screen, and both of its timers stop. Twenty-five seconds of fake time then change
        // neither the button title nor the layer loads of either screen.
        window->setRootViewController(m_fx->app->tabBar(), false);
        QVERIFY(!m_screen->isOnScreen());
        QVERIFY(!m_screen->isCountdownTimerRunning());
        QVERIFY(!m_screen->isPagingTimerRunning());
        const QString frozen = m_screen->chekCodeButton()->text();
        const int loads = m_screen->layerLoadCount() + help->layerLoadCount();
        clock().advance(25000);
        QCOMPARE(m_screen->chekCodeButton()->text(), frozen); // no tick while away
        QCOMPARE(m_screen->layerLoadCount() + help->layerLoadCount(), loads);

        // Back on screen, the countdown shows the time that really remains and goes on.
        window->setRootViewController(m_fx->app->viewCont(), false);
        QVERIFY(m_screen->isOnScreen());
        // The title comes from the real elapsed time, not from counted ticks. 60 s minus the 25 s
        // spent away leaves 35 s. After those 35 s the button is enabled.
        QCOMPARE(m_screen->chekCodeButton()->text(), QStringLiteral("35秒后可重发"));
        QVERIFY(m_screen->isCountdownTimerRunning());
        QVERIFY(m_screen->isPagingTimerRunning());
        clock().advance(35000);
        QVERIFY(m_screen->chekCodeButton()->isEnabled());
    }

    // Auto-scroll is turned off so that only the scroll bar moves the layers. layerLoadCount
    // counts picture loads, not alpha changes.
    void scrollStepsLoadLayersOnlyForANewPage() {
        const QList<PavolinPage> pages{PavolinPage("", "", "tutorial_background_00", 3.0),
                                       PavolinPage("", "", "tutorial_background_01", 3.0),
                                       PavolinPage("", "", "tutorial_background_02", 3.0)};
        PavolinController s(pages);
        s.setAutoScrollEnabled(false);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QScrollBar* bar = s.scrollView()->horizontalScrollBar();
        const int loads = s.layerLoadCount();
        // Steps of 9 px from 1 up to width - 1 all stay inside page 0. Near the end of the page
        // the back layer is almost opaque.
        for (int x = 1; x < s.width(); x += 9)
            bar->setValue(x);
        QCOMPARE(s.layerLoadCount(), loads); // only the two layers' alpha moved
        QVERIFY(PavolinController::alpha(s.backLayerView()) > 0.9);

        // width + 3 enters page 1, which costs exactly one load. Further steps inside page 1 load
        // nothing, and the layers then show pages 1 and 2.
        bar->setValue(s.width() + 3);
        QCOMPARE(s.layerLoadCount(), loads + 1);
        for (int x = 4; x < s.width(); x += 9)
            bar->setValue(s.width() + x);
        QCOMPARE(s.layerLoadCount(), loads + 1);
        QCOMPARE(s.frontLayerPage(), 1);
        QCOMPARE(s.backLayerPage(), 2);
    }

    // The countdown of a request belongs to the screen that made it: the stored time is only
    // read, so the button of the next run is usable at once.
    void requestedCodeCountsDownUntilARelaunch() {
        launch();
        open(PavolinController::Register);
        m_screen->userTextField()->setText(kMobile);
        requestCode("123456");
        // Ten seconds after the request, 50 s remain. The last-send key is never written by this
        // request, so after a relaunch the new screen's button is enabled with its normal title.
        clock().advance(10000);
        QCOMPARE(m_screen->chekCodeButton()->text(), QStringLiteral("50秒后可重发"));
        QVERIFY(!m_screen->chekCodeButton()->isEnabled());
        QVERIFY(storedDefault(SmsCountdown::kLastSendKey).isUndefined());
        m_fx->relaunch();
        // relaunch builds a new screen, so the pointer is fetched again from the new navigation
        // root.
        m_screen = qobject_cast<PavolinController*>(m_fx->app->viewCont()->rootViewController());
        QVERIFY(m_screen);
        QVERIFY(m_screen->chekCodeButton()->isEnabled());
        QCOMPARE(m_screen->chekCodeButton()->text(), QStringLiteral("获取验证码"));
    }

    void countdownAfterRelaunch() {
        // The last request was 20 s ago, in an earlier run.
        m_fx->seed({{SmsCountdown::kLastSendKey, double(clock().msecsSinceEpoch() / 1000 - 20)}});
        launch();
        QVERIFY(!m_screen->chekCodeButton()->isEnabled());
        QCOMPARE(m_screen->chekCodeButton()->text(), QStringLiteral("40秒后可重发"));
        clock().advance(40000);
        QVERIFY(m_screen->chekCodeButton()->isEnabled());
    }

    // ---- registration -----------------------------------------------------------------------------

    void registrationCodeGate_data() {
        // An empty requestFor means no code is requested. "code for another number" requests a
        // code for a different number but submits kMobile. Only the last row passes the local
        // check and reaches the back-end.
        QTest::addColumn<QString>("requestFor");  // empty: no code requested
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no code requested") << "" << "000000" << false;
        QTest::newRow("code for another number") << "13900139000" << "123456" << false;
        QTest::newRow("wrong code") << kMobile << "654321" << false;
        QTest::newRow("right code") << kMobile << "123456" << true;
    }
    void registrationCodeGate() {
        QFETCH(QString, requestFor);
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        launch();
        open(PavolinController::Register);
        // The number check is set to pass, so only the code gate decides whether registration is
        // sent.
        backend().setReply("checkmobile", FakeReply::codeEnvelope(0));
        if (!requestFor.isEmpty()) {
            m_screen->userTextField()->setText(requestFor);
            requestCode("123456");
        }
        // The register reply refuses. A request that does go out therefore ends in the back-end's
        // error message, not in a sign-in.
        backend().setReply("register", FakeReply::codeEnvelope(1, {}, "用户已存在"));
        fill(kMobile, "pw", typed, "INV9");
        m_screen->submitButtonClick();
        // A rejected code shows the invalid-code error, empties the code field and sends nothing.
        // The 50 ms wait gives a wrongly queued request time to show up.
        if (!sent) {
            QCOMPARE(Hud::lastShown().text, QStringLiteral("验证码无效，请重新获取"));
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
            QCOMPARE(m_screen->checkTextField()->text(), QString());
            QTest::qWait(50);
            QCOMPARE(backend().requestsFor("register").size(), 0);
        } else {
            QTRY_COMPARE(backend().requestsFor("register").size(), 1);
            const RecordedRequest req = backend().lastRequest("register");
            QCOMPARE(req.param("username"), kMobile);
            QCOMPARE(req.param("password"), QStringLiteral("pw"));
            // The invitation field's text goes out as "code" and the SMS code as "sms_code". The
            // typed number is sent as the username.
            QCOMPARE(req.param("code"), QStringLiteral("INV9"));
            QCOMPARE(req.param("sms_code"), typed);
            QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("用户已存在"));
        }
        verifyNothingBlocks();
    }

    void registrationInvalidInputShakes_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("shakes");
        // Each row breaks exactly one rule. Because the invitation field is left empty it also
        // shakes, so every row expects two shakes, no HUD and no register request.
        QTest::newRow("five-digit code") << kMobile << "pw" << "12345" << 2; // code, invitation
        QTest::newRow("seven-digit code") << kMobile << "pw" << "1234567" << 2;
        QTest::newRow("no password") << kMobile << "" << "123456" << 2;
        QTest::newRow("not a mobile") << "abc" << "pw" << "123456" << 2;
    }
    void registrationInvalidInputShakes() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(int, shakes);
        launch();
        open(PavolinController::Register);
        QSignalSpy shaken(m_screen.data(), &PavolinController::fieldShaken);
        fill(user, password, code); // the invitation field stays empty
        m_screen->submitButtonClick();
        QCOMPARE(shaken.size(), shakes);
        QCOMPARE(Hud::shown().size(), 0);
        QTest::qWait(20);
        QCOMPARE(backend().requestsFor("register").size(), 0);
    }

    void registrationReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("kind");
        // Only a reply with user_id, merchant_id and token signs in. Code 0 without a token, or
        // with non-object data, shows an error while still saying registration succeeded. Code 3
        // shows fixed success text, not the back-end's msg. Code 2 shows msg as an error.
        QTest::newRow("full session") << QByteArray(R"({"code":0,"data":{"user_id":"501","merchant_id":"88","token":"TOK"}})") << true << "注册成功" << int(Hud::Kind::Success);
        QTest::newRow("no token") << QByteArray(R"({"code":0,"data":{"user_id":"501","merchant_id":"88"}})") << false << "注册成功,数据解析失败" << int(Hud::Kind::Error);
        QTest::newRow("data not an object") << QByteArray(R"({"code":0,"data":"ok"})") << false << "注册成功,数据解析失败" << int(Hud::Kind::Error);
        QTest::newRow("waiting for review") << QByteArray(R"({"code":3,"msg":"注册成功，请等待审核"})") << false << "注册成功,请等待审核!" << int(Hud::Kind::Success);
        QTest::newRow("refused") << QByteArray(R"({"code":2,"msg":"邀请码无效"})") << false << "邀请码无效" << int(Hud::Kind::Error);
        QTest::newRow("network") << QByteArray() << false << "网络错误" << int(Hud::Kind::Error);
    }
    void registrationReply() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, signedIn);
        QFETCH(QString, shown);
        QFETCH(int, kind);
        launch();
        open(PavolinController::Register);
        m_screen->userTextField()->setText(kMobile);
        requestCode();
        // An empty byte array in the table means a dropped connection, not an empty body.
        backend().setReply("register", reply.isEmpty() ? FakeReply::dropped()
                                                       : FakeReply::raw(reply, "application/json"));
        // requestCode() was called without a code, so the back-end keeps it. Any six-digit code
        // passes the local gate and reaches the back-end.
        fill(kMobile, "pw", "246810");
        m_screen->submitButtonClick();
        QTRY_COMPARE(Hud::lastShown().text, shown);
        QCOMPARE(int(Hud::lastShown().kind), kind);
        QCOMPARE(NetApi::defaultNetApi().isLogined(), signedIn);
        // The window transition and the panel animations are finished so the root comparison reads
        // the final state. A session leads to the tab bar, and anything else leaves the sign-in
        // screen.
        m_fx->app->window()->finishTransition();
        m_screen->finishAnimations();
        QCOMPARE(m_fx->app->window()->rootViewController() == m_fx->app->tabBar(), signedIn);
        if (signedIn) {
            QCOMPARE(storedDefault("token").toString(), QStringLiteral("TOK"));
            // The shop id is stored from the payload's merchant_id.
            QCOMPARE(storedDefault("user_shopid").toString(), QStringLiteral("88"));
        } else {
            QVERIFY(storedDefault("token").isUndefined());
        }
        verifyNothingBlocks();
    }

    // ---- sign-in ----------------------------------------------------------------------------------

    void signInReply_data() {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("valid");
        QTest::newRow("full") << QJsonValue(fullLoginData()) << true;
        QJsonObject d = fullLoginData();
        d.remove("user_id");
        QTest::newRow("no user_id") << QJsonValue(d) << false;
        d = fullLoginData();
        d.remove("token");
        QTest::newRow("no token") << QJsonValue(d) << false;
        d = fullLoginData();
        d.insert("token", QJsonValue::Null);
        QTest::newRow("null token") << QJsonValue(d) << false;
        QTest::newRow("data not an object") << QJsonValue(QJsonArray{1}) << false;
    }
    void signInReply() {
        QFETCH(QJsonValue, data);
        QFETCH(bool, valid);
        // An earlier seller's shop id must not survive into a half-written session.
        m_fx->seed({{"user_login", "1"}, {"user_shopid", "old"}, {"username", "old name"}});
        launch();
        open(PavolinController::SignIn);
        backend().setReply("login", FakeReply::codeEnvelope(0, data, "ok"));
        int posted = 0;
        QObject observer;
        // Counts "user_info_cd" notifications while the observer is alive. One is expected after a
        // successful sign-in and none after a failure.
        NotificationCenter::defaultCenter().addObserver(&observer, "user_info_cd",
                                                        [&posted](const Notification&) { ++posted; });
        fill("ann", "pw");
        m_screen->submitButtonClick();
        // The Working HUD appears as part of the click itself, before any reply arrives, and it
        // blocks touches until the flow settles.
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请等待..."));
        QVERIFY(Hud::blocksTouches());
        QTRY_VERIFY(settled());
        const RecordedRequest req = backend().lastRequest("login");
        // A login name that is not a mobile number passes the field checks here, and it is sent
        // unchanged. A device form field is always included.
        QCOMPARE(req.param("username"), QStringLiteral("ann")); // a login name goes as typed
        QCOMPARE(req.param("password"), QStringLiteral("pw"));
        QVERIFY(req.hasFormField("device"));
        if (valid) {
            QCOMPARE(Hud::lastShown().text, QStringLiteral("欢迎回来"));
            QCOMPARE(storedDefault("user_sid").toString(), QStringLiteral("501"));
            QCOMPARE(storedDefault("user_shopid").toString(), QStringLiteral("88"));
            QCOMPARE(storedDefault("username").toString(), QStringLiteral("ann"));
            QCOMPARE(storedDefault("user_login").toString(), QStringLiteral("1"));
            // A successful sign-in writes the user id, shop id, username, a login flag of "1" and
            // user_baocun "0".
            QCOMPARE(storedDefault("user_baocun").toString(), QStringLiteral("0"));
            // The root changes when the panel has closed.
            QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->viewCont());
            m_screen->finishAnimations();
            m_fx->app->window()->finishTransition();
            QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->tabBar());
            QCOMPARE(posted, 1);
        } else {
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
            QVERIFY(storedDefault("user_sid").isUndefined());
            QVERIFY(storedDefault("token").isUndefined());
            QCOMPARE(storedDefault("user_shopid").toString(), QStringLiteral("old"));
            QCOMPARE(storedDefault("username").toString(), QStringLiteral("old name"));
            m_screen->finishAnimations();
            QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->viewCont());
            QCOMPARE(posted, 0);
        }
        verifyNothingBlocks();
    }

    // Whatever characters the back-end's tokens hold, the session is kept and the next start
    // signs with it; a token of unreasonable size is still refused.
    void tokenOfTheBackEndsAlphabet_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("valid");
        // The first three tokens are accepted: a dotted one, a Base64 one containing +, / and =,
        // and 332 + 1 + 333 + 1 + 333 = 1000 characters. A 10240-character token is refused, so no
        // session and no stored token.
        QTest::newRow("dotted") << "ab12.cd34" << true;
        QTest::newRow("Base64") << "q+Z/9w==" << true;
        QTest::newRow("1,000 characters in three parts")
            << QString(332, 'h') + '.' + QString(333, 'p') + '.' + QString(333, 's') << true;
        QTest::newRow("10 KB") << QString(10240, 'a') << false;
    }
    void tokenOfTheBackEndsAlphabet() {
        QFETCH(QString, token);
        QFETCH(bool, valid);
        launch();
        open(PavolinController::SignIn);
        QJsonObject data = fullLoginData();
        data.insert("token", token);
        backend().setReply("login", FakeReply::codeEnvelope(0, data, "ok"));
        fill("ann", "pw");
        m_screen->submitButtonClick();
        QTRY_VERIFY(settled());
        QCOMPARE(NetApi::defaultNetApi().isLogined(), valid);
        if (!valid) {
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
            QVERIFY(storedDefault("token").isUndefined());
            return;
        }
        QCOMPARE(Hud::lastShown().text, QStringLiteral("欢迎回来"));
        // The token kept on disk equals the one received, character for character.
        QCOMPARE(m_fx->storedOnDisk().value("token").toString(), token);

        // With a stored session, a relaunch goes straight to the tab bar and sends exactly one
        // refreshtoken request that carries the token.
        m_fx->relaunch();
        QCOMPARE(m_fx->app->window()->rootViewController(), m_fx->app->tabBar());
        QTRY_COMPARE(backend().requestsFor("refreshtoken").size(), 1);
        const RecordedRequest refresh = backend().lastRequest("refreshtoken");
        QCOMPARE(refresh.param("token"), token);
        // The sign is the upper-case hex MD5 of token + "crefreshtokentoken" + token + token. For
        // "ab12.cd34" the input is "ab12.cd34crefreshtokentokenab12.cd34ab12.cd34".
        const QString signedText = token + "crefreshtokentoken" + token + token;
        QCOMPARE(refresh.queryValue("sign"),
                 QString::fromLatin1(QCryptographicHash::hash(signedText.toUtf8(), QCryptographicHash::Md5)
                                         .toHex()
                                         .toUpper()));
    }

    void signInErrors_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("network") << QByteArray("drop") << "网络错误";
        QTest::newRow("http 500") << QByteArray("500") << "网络错误";
        QTest::newRow("wrong password") << QByteArray("refuse") << "密码错误";
    }
    void signInErrors() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, shown);
        launch();
        open(PavolinController::SignIn);
        // A dropped connection and HTTP 500 both show the network error. A code-1 envelope shows
        // the back-end's message. None of them signs in.
        backend().setReply("login", kind == "drop"  ? FakeReply::dropped()
                                    : kind == "500" ? FakeReply::httpStatus(500)
                                                    : FakeReply::codeEnvelope(1, {}, "密码错误"));
        fill(kMobile, "pw");
        m_screen->submitButtonClick();
        QTRY_COMPARE(Hud::lastShown().text, shown);
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QVERIFY(!NetApi::defaultNetApi().isLogined());
        verifyNothingBlocks();
    }

    void signInEmptyFieldsShake() {
        launch();
        open(PavolinController::SignIn);
        QSignalSpy shaken(m_screen.data(), &PavolinController::fieldShaken);
        fill("loginname", "");
        m_screen->submitButtonClick();
        // With an empty password and a name that is not a mobile number, two shakes fire. A
        // password of only spaces is rejected like an empty one, with a single shake. Neither case
        // shows a HUD.
        QCOMPARE(shaken.size(), 2); // password, then the name that is no mobile number
        shaken.clear();
        fill(kMobile, "  ");
        m_screen->submitButtonClick();
        QCOMPARE(shaken.size(), 1);
        QCOMPARE(Hud::shown().size(), 0);
    }

    // ---- reset ------------------------------------------------------------------------------------

    void resetPassword() {
        launch();
        open(PavolinController::Reset);
        m_screen->userTextField()->setText(kMobile);
        // The reply carries no code, so the locally typed code is judged only by the back-end's
        // repass reply.
        requestCode(); // the back-end keeps the code to itself
        backend().setReply("repass", FakeReply::codeEnvelope(0));
        fill(kMobile, "newpw", "777777");
        m_screen->submitButtonClick();
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("重置成功"));
        const RecordedRequest req = backend().lastRequest("repass");
        // The reset sends the number as login_name along with the new password and the SMS code.
        // On success the panel closes, the code field empties and nobody is signed in.
        QCOMPARE(req.param("login_name"), kMobile);
        QCOMPARE(req.param("new_password"), QStringLiteral("newpw"));
        QCOMPARE(req.param("sms_code"), QStringLiteral("777777"));
        m_screen->finishAnimations();
        QVERIFY(m_screen->blurView()->isHidden());
        QCOMPARE(m_screen->checkTextField()->text(), QString());
        QVERIFY(!NetApi::defaultNetApi().isLogined());
        verifyNothingBlocks();

        // A code is good for one reset.
        open(PavolinController::Reset);
        fill(kMobile, "again", "777777");
        m_screen->submitButtonClick();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("验证码无效，请重新获取"));
        verifyNothingBlocks();
    }

    // The back-end judges a code it kept to itself; the code it refuses does not stay in the
    // field for the next one to be typed after it. A reply that never came refused nothing.
    void codeRefusedByTheBackEnd_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("left");
        // A refusal with code 1 must empty the code field. A dropped reply leaves "111111" in
        // place, and the test stops there.
        const QByteArray refused(R"({"code":1,"msg":"验证码错误或已过期"})");
        QTest::newRow("registration refused") << int(PavolinController::Register) << refused << "";
        QTest::newRow("reset refused") << int(PavolinController::Reset) << refused << "";
        QTest::newRow("registration, no reply") << int(PavolinController::Register) << QByteArray() << "111111";
        QTest::newRow("reset, no reply") << int(PavolinController::Reset) << QByteArray() << "111111";
    }
    void codeRefusedByTheBackEnd() {
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        QFETCH(QString, left);
        const QString action = mode == PavolinController::Register ? "register" : "repass";
        launch();
        open(mode);
        m_screen->userTextField()->setText(kMobile);
        requestCode();
        backend().enqueueReply(action, reply.isEmpty() ? FakeReply::dropped()
                                                       : FakeReply::raw(reply, "application/json"));
        fill(kMobile, "pw", "111111");
        m_screen->submitButtonClick();
        // Waits until the error has replaced the Working HUD, not only until an error has been
        // shown.
        QTRY_VERIFY(Hud::lastShown().kind == Hud::Kind::Error && settled());
        QCOMPARE(m_screen->checkTextField()->text(), left);
        if (!left.isEmpty())
            return;

        // The right code typed next is the one sent.
        QTest::keyClicks(m_screen->checkTextField(), "222222");
        QCOMPARE(m_screen->checkTextField()->text(), QStringLiteral("222222"));
        // The second reply refuses with code 1, so the test can check the sent code without a
        // sign-in or a reset finishing. Two requests must be recorded, the second carrying the new
        // code.
        backend().enqueueReply(action, FakeReply::codeEnvelope(1, {}, "稍后再试"));
        m_screen->submitButtonClick();
        QTRY_COMPARE(backend().requestsFor(action).size(), 2);
        QCOMPARE(backend().lastRequest(action).param("sms_code"), QStringLiteral("222222"));
        verifyNothingBlocks();
    }

    // ---- mobile-number check ------------------------------------------------------------------------

    void mobileCheck() {
        launch();
        // Outside registration leaving the field does nothing.
        open(PavolinController::SignIn);
        m_screen->userTextField()->setText("abc");
        m_screen->textFieldDidEndEditing(m_screen->userTextField());
        QVERIFY(Alert::shown().isEmpty());

        m_screen->didClickOnColosedButton();
        open(PavolinController::Register);
        m_screen->userTextField()->setText("abc");
        // In registration, a non-numeric entry raises an alert instead of a request. Button 0
        // dismisses it before the next step.
        m_screen->textFieldDidEndEditing(m_screen->userTextField());
        QVERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QStringLiteral("提示"));
        QCOMPARE(Alert::lastShown()->message(), QStringLiteral("手机格式错误!"));
        Alert::lastShown()->clickButton(0);

        // A valid number is checked with the back-end. When the number is refused, its message is
        // shown and the user field is emptied. The request carries the number as "mobile".
        backend().setReply("checkmobile", FakeReply::codeEnvelope(1, {}, "该手机号已注册"));
        m_screen->userTextField()->setText(kMobile);
        m_screen->textFieldDidEndEditing(m_screen->userTextField());
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("该手机号已注册"));
        QCOMPARE(m_screen->userTextField()->text(), QString());
        QCOMPARE(backend().lastRequest("checkmobile").param("mobile"), kMobile);
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the moc output is included here. QTEST_MAIN
// runs each private slot, with init before it and cleanup after it.
QTEST_MAIN(TestPavolinController)
#include "tst_pavolincontroller.moc"
