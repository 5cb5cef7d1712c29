// HUD, alerts and action sheets: what they show, how tests answer, when they go away.
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/DeferredDeletes.h"
#include "support/HudTestAccess.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The child of window that holds w.
QWidget* childHolding(QWidget* window, QWidget* w) {
    // Climbs parents until reaching the one whose parent is window, so a button inside an alert
    // panel yields the panel; a null w, or one not under window at all, runs past the top and
    // gives null.
    while (w && w->parentWidget() != window)
        w = w->parentWidget();
    return w;
}

// Later among the window's children is drawn over earlier.
bool isOver(QWidget* window, QWidget* upper, QWidget* lower) {
    // Stacking is judged by position in the window's child list; lower is looked up as given, so
    // it must itself be a direct child of window.
    const QObjectList children = window->children();
    // indexOf gives -1 for anything not found, so an upper whose holder is missing can never count
    // as over a lower that is present.
    return children.indexOf(childHolding(window, upper)) > children.indexOf(lower);
}
} // namespace

class TestUikitFeedback : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with no HUD, no alerts or sheets on record, and pending deferred deletions
    // run, so leftovers from an earlier test cannot show up in shown() lists or be destroyed
    // partway through this one.
    void init() {
        Hud::reset();
        Alert::clearShown();
        ActionSheet::clearShown();
        flushDeletes();
    }
    // The key window is a local of the test that just ended, so it is cleared before a later test
    // shows something with no explicit window.
    void cleanup() { Application::sharedApplication().setKeyWindow(nullptr); }

    // --- HUD ---------------------------------------------------------------------------------

    void hudMessagesHideAfterAMomentButWorkingStays_data() {
        // Kinds are stored as ints and cast back to Hud::Kind in the test body.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hidesByItself");
        QTest::newRow("working") << int(Hud::Kind::Working) << false;
        QTest::newRow("success") << int(Hud::Kind::Success) << true;
        QTest::newRow("error") << int(Hud::Kind::Error) << true;
    }
    void hudMessagesHideAfterAMomentButWorkingStays() {
        QFETCH(int, kind);
        QFETCH(bool, hidesByItself);
        // Time moves only through clock->advance, so hide times can be checked to the millisecond.
        FakeClockScope clock;
        const QString text = "提交中";
        switch (Hud::Kind(kind)) {
        case Hud::Kind::Working: HudTestAccess::showWorking(text); break;
        case Hud::Kind::Success: HudTestAccess::showSuccess(text); break;
        default: HudTestAccess::showError(text); break;
        }
        QVERIFY(Hud::isVisible());
        QCOMPARE(int(Hud::kind()), kind);
        QCOMPARE(Hud::text(), text);
        // One millisecond short of the text's own duration every kind is still up; the next step
        // lands exactly on the due time.
        clock->advance(Hud::displayDurationMs(text) - 1);
        QVERIFY(Hud::isVisible());
        clock->advance(1);
        QCOMPARE(Hud::isVisible(), !hidesByItself);
        // An hour later nothing has changed: a Working message has no hide at all, and a hidden
        // one does not come back.
        clock->advance(60 * 60 * 1000);
        QCOMPARE(Hud::isVisible(), !hidesByItself);
    }

    void laterCallReplacesAndOldTimerDoesNotHideIt() {
        FakeClockScope clock;
        HudTestAccess::showError("网络错误");
        clock->advance(1000);
        HudTestAccess::showWorking("加载中...");
        clock->advance(10000); // the error's hide comes due, but the working message stays
        QVERIFY(Hud::isVisible());
        QCOMPARE(Hud::kind(), Hud::Kind::Working);
        HudTestAccess::showSuccess("设置成功");
        QCOMPARE(Hud::kind(), Hud::Kind::Success);
        QCOMPARE(Hud::text(), QString("设置成功"));
        // shown() keeps every message in call order, including replaced ones, so three calls give
        // three entries with the error first.
        const auto shown = Hud::shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).kind, Hud::Kind::Error);
        QCOMPARE(shown.at(0).text, QString("网络错误"));
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Success);
    }

    void dismissRemovesAtOnce() {
        FakeClockScope clock;
        // Shown with Block so that dismissing is seen to clear touch blocking as well as
        // visibility.
        HudTestAccess::showSuccess("上架成功", Hud::Touches::Block);
        HudTestAccess::dismiss();
        QVERIFY(!Hud::isVisible());
        QCOMPARE(Hud::kind(), Hud::Kind::None);
        QVERIFY(!Hud::blocksTouches());
        HudTestAccess::dismiss(); // nothing shown: harmless
        QVERIFY(!Hud::isVisible());
    }

    void longerMessagesStayLonger() {
        // Durations are at least a second, grow with text length, and stay capped at five seconds
        // even for ten thousand characters.
        const int shortMs = Hud::displayDurationMs("成功");
        const int longMs = Hud::displayDurationMs("登陆信息已过期,请重新登陆!请重新登陆!请重新登陆!");
        QVERIFY(shortMs >= 1000);
        QVERIFY(longMs > shortMs);
        QVERIFY(Hud::displayDurationMs(QString(10000, 'x')) <= 5000);
    }

    // Messages that fit the HUD stay on one line: its box is as high as a short one's.
    void messagesThatFitStayOnOneLine() {
        // In the app's own font, where a rounded advance once fell short of the text.
        struct AppFont {
            // The default member initializer runs before the constructor body, so the font is
            // saved before it is changed; the destructor restores it even when a failed check
            // returns from the test early.
            QFont saved = QApplication::font();
            AppFont() {
                QFont font = saved;
                font.setFamilies(Style::fontFamilies());
                QApplication::setFont(font);
            }
            ~AppFont() { QApplication::setFont(saved); }
        } appFont;
        // A key window is needed for the HUD overlay to be drawn into.
        Window window;
        window.makeKeyAndVisible();
        const auto boxHeight = [](const QString& text) {
            HudTestAccess::showError(text);
            QWidget* overlay = Hud::overlay();
            // The overlay is rendered onto white and its centre column scanned for pixels darker
            // than mid-grey; the box height is last dark row minus first.
            QImage image(overlay->size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            overlay->render(&image);
            int top = -1, bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(image.width() / 2, y)) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
            // With no dark pixel both stay -1 and the height is 0, which the oneLine check below
            // rejects.
            return bottom - top;
        };
        const int oneLine = boxHeight("网络错误");
        QVERIFY(oneLine > 0);
        // Each of these must measure the same as the short message, while the last, much longer
        // text must wrap and come out taller.
        for (const char* text : {"提现金额不能少于0元", "请输入正确的金额", "结束时间不能早于开始时间"})
            QCOMPARE(boxHeight(QString::fromUtf8(text)), oneLine);
        QVERIFY(boxHeight("登陆信息已过期,请重新登陆!请重新登陆!请重新登陆!") > oneLine);
    }

    void touchesPassOrAreBlockedOnTheWindow() {
        FakeClockScope clock;
        Window window;
        window.makeKeyAndVisible();
        // Blocking means the overlay takes mouse events itself, covering the whole window in its
        // coordinates, so nothing underneath is reached.
        HudTestAccess::showWorking("上传中", Hud::Touches::Block);
        QVERIFY(Hud::blocksTouches());
        QWidget* overlay = Hud::overlay();
        QVERIFY(overlay);
        QCOMPARE(overlay->window(), &window);
        QCOMPARE(overlay->geometry(), window.rect());
        QVERIFY(!overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

        // The later call's Touches value wins: with Pass the overlay lets mouse events through to
        // the widgets below.
        HudTestAccess::showWorking("加载中...", Hud::Touches::Pass);
        QVERIFY(!Hud::blocksTouches());
        QVERIFY(Hud::overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
        HudTestAccess::dismiss();
        // After dismissal overlay() returns null.
        QCOMPARE(Hud::overlay(), nullptr);
    }

    void messagesStayOverANewRoot_data() {
        QTest::addColumn<bool>("animated");
        QTest::newRow("at once") << false;
        QTest::newRow("moving in") << true;
    }
    // A sign-out shows its message and then swaps the root: the message must stay in sight.
    void messagesStayOverANewRoot() {
        // The animated row swaps the root with a move-in transition; finishTransition completes it
        // at once, so both rows check the final stacking.
        QFETCH(bool, animated);
        FakeClockScope clock;
        Window window;
        ViewController first, second;
        window.setRootViewController(&first);
        window.makeKeyAndVisible();
        // The HUD is shown first and the alert second, so the alert is the later one and must be
        // drawn on top.
        HudTestAccess::showError("登陆信息已过期,请重新登陆!");
        Alert::showAlert("提示", "一", "取消", {"查看"});
        QPushButton* alertButton = nullptr;
        // The alert's button is found by its title; the last match wins.
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->text() == "查看")
                alertButton = b;
        QVERIFY(alertButton && Hud::overlay());
        QVERIFY(isOver(&window, alertButton, Hud::overlay())); // the later one on top

        // The new root's view is added to the window during the swap; the checks below require it
        // to sit under both the HUD and the alert, with the alert still over the HUD.
        window.setRootViewController(&second, animated);
        window.finishTransition();
        QVERIFY(isOver(&window, Hud::overlay(), &second));
        QVERIFY(isOver(&window, alertButton, &second));
        QVERIFY(isOver(&window, alertButton, Hud::overlay()));
        // Detaches second before the locals are destroyed in reverse order, so the window does not
        // keep a root that goes away first.
        window.setRootViewController(nullptr);
    }

    // --- alerts ------------------------------------------------------------------------------

    void alertButtonIndexes_data() {
        // Given a cancel title it takes index 0 and the others follow; an empty cancel gives -1
        // with others from 0, and no others gives -1 for firstOther.
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("cancelIndex");
        QTest::addColumn<int>("firstOther");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("cancel and other") << "取消" << QStringList{"确定"} << 0 << 1
                                          << QStringList{"取消", "确定"};
        QTest::newRow("cancel only") << "确定" << QStringList{} << 0 << -1 << QStringList{"确定"};
        QTest::newRow("others only") << "" << QStringList{"是", "否"} << -1 << 0
                                     << QStringList{"是", "否"};
    }
    void alertButtonIndexes() {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(int, cancelIndex);
        QFETCH(int, firstOther);
        QFETCH(QStringList, titles);
        // Never shown: only its indexes and titles are read.
        Alert alert("提示", "m", cancel, others);
        QCOMPARE(alert.cancelButtonIndex(), cancelIndex);
        QCOMPARE(alert.firstOtherButtonIndex(), firstOther);
        QCOMPARE(alert.buttonTitles(), titles);
    }

    void alertIsAnsweredWithoutBlocking() {
        int clicked = -1;
        int tag = 0;
        QString text;
        // The handler gets the alert and the button index; the tag 108 passed last comes back
        // through a->tag().
        Alert* alert = Alert::showAlert("提示", "收到新消息", "取消", {"查看"},
                                        [&](Alert* a, int index) {
                                            clicked = index;
                                            tag = a->tag();
                                            text = a->textFieldText();
                                        },
                                        108);
        QCOMPARE(Alert::lastShown(), alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("收到新消息"));
        QVERIFY(alert->isVisible());
        QCOMPARE(clicked, -1); // show() returned before any answer

        // Deletion is deferred, so the guard is checked only after flushDeletes.
        QPointer<Alert> guard(alert);
        QSignalSpy spy(alert, &Alert::clickedButtonAtIndex);
        // An index past the last button is ignored and the alert keeps waiting.
        alert->clickButton(5); // no such button: still waiting
        QVERIFY(alert->isVisible());
        // Index 1 is the first other button, since the cancel button holds 0.
        alert->clickButton(1);
        QCOMPARE(clicked, 1);
        QCOMPARE(tag, 108);
        QCOMPARE(spy.count(), 1);
        // An answered alert leaves shown() at once, although the object lives on until deletions
        // are flushed.
        QVERIFY(Alert::shown().isEmpty());
        alert->clickButton(0); // answered once only
        QCOMPARE(spy.count(), 1);
        flushDeletes();
        QVERIFY(guard.isNull());
    }

    void alertTextFieldReachesTheHandler_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("echo");
        QTest::newRow("plain") << int(Alert::Style::PlainTextInput) << int(QLineEdit::Normal);
        // Secure input maps to password echo, plain input to normal echo.
        QTest::newRow("secure") << int(Alert::Style::SecureTextInput) << int(QLineEdit::Password);
    }
    void alertTextFieldReachesTheHandler() {
        QFETCH(int, style);
        QFETCH(int, echo);
        Window window;
        window.makeKeyAndVisible();
        // Not deleted here; init runs pending deletions before the next test.
        auto* alert = new Alert("请输入支付密码", {}, "取消", {"确定"});
        alert->setStyle(Alert::Style(style));
        QString got;
        alert->setHandler([&](Alert* a, int) { got = a->textFieldText(); });
        alert->show();
        // The field is found by object name under the key window, which is where the shown alert
        // is drawn.
        auto* field = window.findChild<QLineEdit*>("alertTextField");
        QVERIFY(field);
        QCOMPARE(int(field->echoMode()), echo);
        // setTextFieldText writes into the field; the user's later edit then replaces it, and the
        // handler must read the field's current text.
        alert->setTextFieldText("123456");
        QCOMPARE(field->text(), QString("123456"));
        field->setText("654321"); // typed by the user
        alert->clickButton(1);
        QCOMPARE(got, QString("654321"));
    }

    void alertOnWindowCanBePressedAndStacks() {
        Window window;
        window.makeKeyAndVisible();
        int first = -1;
        Alert::showAlert("提示", "一", "取消", {"查看"}, [&](Alert*, int i) { first = i; });
        // Alerts stack: lastShown is the newest, and answering it makes the first one lastShown
        // again.
        Alert* second = Alert::showAlert("提示", "二", "取消", {"查看"});
        QCOMPARE(Alert::shown().size(), 2);
        QCOMPARE(Alert::lastShown(), second);
        second->clickButton(0);
        QCOMPARE(Alert::shown().size(), 1);
        QCOMPARE(Alert::lastShown()->message(), QString("一"));

        // The drawn button answers like clickButton.
        QPushButton* view = nullptr;
        // Only the button drawn for the window counts, so an answered alert's button that is still
        // a child until deletions run is skipped.
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->text() == "查看" && b->isVisibleTo(&window))
                view = b;
        QVERIFY(view);
        view->click();
        QCOMPARE(first, 1);
        QVERIFY(Alert::shown().isEmpty());
    }

    void clearShownClosesEverything() {
        QPointer<Alert> a = Alert::showAlert("a", "", "ok");
        Alert::showAlert("b", "", "ok");
        Alert::clearShown();
        QVERIFY(Alert::shown().isEmpty());
        QCOMPARE(Alert::lastShown(), nullptr);
        flushDeletes();
        QVERIFY(a.isNull());
    }

    // --- action sheets -----------------------------------------------------------------------

    void sheetIndexesPutDestructiveFirstAndCancelLast() {
        // Destructive comes first, then the others, then cancel last: indexes 0, 1 to 2, and 3.
        ActionSheet sheet("选择", "取消", "删除", {"拍照", "从相册选择"});
        QCOMPARE(sheet.buttonTitles(), (QStringList{"删除", "拍照", "从相册选择", "取消"}));
        QCOMPARE(sheet.destructiveButtonIndex(), 0);
        QCOMPARE(sheet.firstOtherButtonIndex(), 1);
        QCOMPARE(sheet.cancelButtonIndex(), 3);

        // An empty destructive title means no destructive button, so the others start at 0 and
        // cancel follows the two of them at 2.
        ActionSheet plain("", "取消", "", {"拍照", "从相册选择"});
        QCOMPARE(plain.destructiveButtonIndex(), -1);
        QCOMPARE(plain.firstOtherButtonIndex(), 0);
        QCOMPARE(plain.cancelButtonIndex(), 2);

        ActionSheet cancelOnly("", "取消", "", {});
        QCOMPARE(cancelOnly.firstOtherButtonIndex(), -1);
    }

    void sheetIsAnsweredAndATouchOutsideCancels() {
        Window window;
        window.makeKeyAndVisible();
        QList<int> answers;
        auto* sheet = new ActionSheet("", "取消", "", {"拍照", "从相册选择"});
        sheet->setTag(3);
        // Each answer appends the tag and then the index, so one answer adds two entries.
        sheet->setHandler([&](ActionSheet* s, int i) { answers << s->tag() << i; });
        sheet->showInView(&window);
        QCOMPARE(ActionSheet::lastShown(), sheet);
        QWidget* overlay = window.findChild<QWidget*>("modalOverlay");
        QVERIFY(overlay);
        // A click on the overlay outside the sheet answers with the cancel index, 2 here, after
        // the two other buttons.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10)); // above the sheet
        QCOMPARE(answers, (QList<int>{3, 2}));
        QVERIFY(ActionSheet::shown().isEmpty());

        auto* second = new ActionSheet("", "取消", "", {"拍照"});
        // Falls back to the key window set above; cleanup clears it afterwards.
        second->showInView(nullptr); // the key window
        second->clickButton(0);
        QVERIFY(ActionSheet::shown().isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with init before
// and cleanup after each one.
QTEST_MAIN(TestUikitFeedback)
#include "tst_uikit_feedback.moc"
