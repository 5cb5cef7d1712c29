// Feedback (the hint, refusing an empty text, sending) and customer service (the numbers,
// asked on every appearance, and which of them are handed to the system to call).
#include "account/KeFuTele.h"
#include "account/KeFuViewController.h"
#include "account/MessageScenes.h"
#include "account/OpinionViewController.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Style.h"
#include "support/HeldReplies.h"
#include "support/MessageScreens.h"
#include "support/UnownedClipboard.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <memory>

// Each test opens one screen on a fresh host over the shared message-screen environment, whose
// fake back-end records requests and can hold replies until released.
class TestFeedback : public QObject {
    Q_OBJECT
private slots:
    // The shared Application is reset and given a system opener that accepts every URL, so each
    // hand-off succeeds and can be read back from openedInSystem().
    void init() {
        env = messageScreensEnv();
        Application::sharedApplication().reset();
        Application::sharedApplication().setSystemOpener([](const QUrl&) { return true; });
        host = std::make_unique<ScreenHost>();
    }
    // Screens and environment are closed through the shared helper, then the Application is reset
    // so opened URLs do not carry into the next test.
    void cleanup() {
        closeMessageScreens(host, env);
        Application::sharedApplication().reset();
    }

    // --- feedback -----------------------------------------------------------------------

    void hintComesAndGoes() {
        // The text view starts with the hint; beginning to edit clears it and ending with nothing
        // written puts it back.
        auto* screen = openOpinion();
        QCOMPARE(screen->title(), QString("意见反馈"));
        QPlainTextEdit* text = screen->textview();
        QCOMPARE(text->toPlainText(), OpinionViewController::hint());
        screen->textViewDidBeginEditing();
        QCOMPARE(text->toPlainText(), QString());
        screen->textViewDidEndEditing();
        QCOMPARE(text->toPlainText(), OpinionViewController::hint());

        // What the seller wrote stays, and is not cleared when editing begins again.
        screen->textViewDidBeginEditing();
        // Text the seller typed survives ending and beginning editing again.
        text->setPlainText("好用");
        screen->textViewDidEndEditing();
        screen->textViewDidBeginEditing();
        QCOMPARE(text->toPlainText(), QString("好用"));
    }

    void aPasteWithNothingToPasteChangesNothing() {
        // pasteNothingInto must return an empty list for this screen.
        QCOMPARE(pasteNothingInto(openOpinion()), QStringList());
    }

    void touchOutsideEndsEditing() {
        auto* screen = openOpinion();
        // The window is activated first so setFocus can take effect; QTRY waits for the focus to
        // arrive.
        host->window.activateWindow();
        screen->textview()->setFocus();
        QTRY_VERIFY(screen->textview()->hasFocus());
        // Gaining focus alone has begun editing, which cleared the hint.
        QCOMPARE(screen->textview()->toPlainText(), QString()); // the hint made way
        // A click at (100, 400) on the screen itself takes focus from the text view, which ends
        // editing and restores the hint.
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(100, 400));
        QVERIFY(!screen->textview()->hasFocus());
        QCOMPARE(screen->textview()->toPlainText(), OpinionViewController::hint());
    }

    // Both rows count as nothing written: the hint left in place, or the text emptied by beginning
    // to edit.
    void nothingWrittenIsNotSent_data() {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("untouched hint") << false;
        QTest::newRow("cleared") << true;
    }
    // A refused send shows the error at once, queues no operation and records no feedback request.
    void nothingWrittenIsNotSent() {
        QFETCH(bool, cleared);
        auto* screen = openOpinion();
        if (cleared)
            screen->textViewDidBeginEditing();
        screen->rightBarButtonItem()->trigger();
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, QString("还是写点东西再提交吧"));
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 0);
        QVERIFY(env->backend().requestsFor("feedback").isEmpty());
    }

    void sentUnchangedOnceAndThanked() {
        // The reply is held so the request stays in flight while the working state is checked.
        env->backend().setReply("feedback", FakeReply::codeEnvelope(0).held());
        auto* screen = openOpinion();
        // The screen is popped on success; turning off auto-delete and owning it here keeps it
        // alive for the check on its text, and the unique_ptr deletes it at the end.
        screen->setAutoDelete(false); // read after it is popped
        std::unique_ptr<OpinionViewController> keep(screen);
        screen->textViewDidBeginEditing();
        // Blanks are not trimmed, so only the hint or an empty text is refused.
        screen->textview()->setPlainText("   "); // blanks only are sent as they are
        screen->rightBarButtonItem()->trigger();
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Working);
        QCOMPARE(Hud::lastShown().text, QString("提交中"));
        // A second press while the first runs must not send again: one held request and one queued
        // operation.
        screen->rightBarButtonItem()->trigger(); // a second press while it runs
        QTRY_COMPARE(env->backend().heldCount("feedback"), 1);
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), 1);

        const RecordedRequest sent = env->backend().lastRequest("feedback");
        // feedback_type is "1" and the content goes out exactly as typed.
        QCOMPARE(sent.param("feedback_type"), QString("1"));
        QCOMPARE(sent.param("content"), QString("   "));

        env->backend().releaseAll();
        // On success the thanks HUD shows, the stack is back at its root and the screen's text is
        // the hint again.
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Success);
        QCOMPARE(Hud::lastShown().text, QString("感谢您对Merivo的支持！"));
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
        QCOMPARE(screen->textview()->toPlainText(), OpinionViewController::hint());
        QCOMPARE(env->backend().requestsFor("feedback").size(), 1);
    }

    // "提交中" goes with the screen; the text still goes out, and its late thanks is not
    // shown over the screen now on top.
    void leavingWhileSendingEndsItsMessage() {
        env->backend().setReply("feedback", FakeReply::codeEnvelope(0).held());
        auto* screen = openOpinion();
        screen->textViewDidBeginEditing();
        screen->textview()->setPlainText("好");
        screen->rightBarButtonItem()->trigger();
        QTRY_COMPARE(env->backend().heldCount("feedback"), 1);
        // Popping while the reply is held hides the working HUD at once; flushDeletes destroys the
        // screen before the held reply is answered.
        host->nav->popViewController(false);
        QVERIFY(!Hud::isVisible());
        ScreenHost::flushDeletes();
        answerHeldReplies(env->backend());
        QCOMPARE(env->backend().requestsFor("feedback").size(), 1);
        QVERIFY(!Hud::isVisible());
        // The last HUD shown is still the working one, so no thanks appeared after the screen had
        // gone.
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Working);
    }

    void failureKeepsTheText_data() {
        // Failure rows from the shared helper; each gives a failure reply and the HUD text it must
        // produce.
        addFailureRows(502, 1, "内容过长");
    }
    void failureKeepsTheText() {
        QFETCH(QVariant, failure);
        QFETCH(QString, shown);
        env->backend().setReply("feedback", failure.value<FakeReply>());
        auto* screen = openOpinion();
        screen->textViewDidBeginEditing();
        screen->textview()->setPlainText("建议");
        screen->rightBarButtonItem()->trigger();
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, shown);
        // After the error both the text and the screen stay, and a second press with a good reply
        // then succeeds.
        QCOMPARE(screen->textview()->toPlainText(), QString("建议"));
        QCOMPARE(host->nav->topViewController(), screen);
        // It can be sent again.
        env->backend().setReply("feedback", FakeReply::codeEnvelope(0));
        screen->rightBarButtonItem()->trigger();
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Success);
    }

    // --- customer service -----------------------------------------------------------------

    void numbersAreAskedOnEveryAppearance() {
        // Two entries, so both the count and the first cell can be checked.
        env->backend().setReply(
            "customer",
            FakeReply::json(
                QJsonDocument::fromJson(
                    R"({"code":0,"data":[{"merchant_name":"售后","mobile":"400-800-1234"},
                                 {"merchant_name":"总部","mobile":"010-6666"}]})")
                    .object()));
        auto* screen = openKeFu();
        QCOMPARE(screen->title(), QString("联系客服"));
        // The list arrives asynchronously, hence the wait.
        QTRY_COMPARE(screen->telephoneArray().size(), 2);
        auto* cell = qobject_cast<KeFuCell*>(screen->tableView()->cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->nameLabel->text(), QString("售后"));
        QCOMPARE(cell->mobileLabel->text(), QString("400-800-1234"));
        auto* note = screen->tableView()->tableHeaderView()->findChild<QLabel*>();
        QCOMPARE(note->text(),
                 QString("    \"-\"后面为分机号,如果点击拨打失败,请到拨号界面手动拨打!"));
        QCOMPARE(env->backend().requestsFor("customer").size(), 1);

        // Pushing and popping a plain screen makes this one appear again, which must ask the
        // server a second time.
        host->nav->pushViewController(new ViewController, false);
        host->nav->popViewController(false);
        QTRY_COMPARE(env->backend().requestsFor("customer").size(), 2);
    }

    // The line under the note is drawn in the grouped background, under an application style
    // sheet as in the app (a sheet overrides the palettes of the widgets it styles).
    void noteHeaderDrawsItsLine() {
        // An application style sheet overrides widget palettes; the guard removes it even when a
        // QCOMPARE returns early.
        qApp->setStyleSheet(QStringLiteral("QWidget { color: #000000; }"));
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        auto* screen = openKeFu();
        QWidget* header = screen->tableView()->tableHeaderView();
        // The header is 50 pixels high, so y = 49 is its bottom row; its left, middle and right
        // pixels must all be the grouped background.
        QCOMPARE(header->height(), 50);
        const QImage shot = header->grab().toImage();
        for (int x : {0, header->width() / 2, header->width() - 1})
            QCOMPARE(QColor(shot.pixel(x, 49)), QColor(Style::groupedBackground()));
    }

    void failedRequestKeepsTheList_data() {
        addFailureRows(503, 5, "稍后再试");
    }
    void failedRequestKeepsTheList() {
        QFETCH(QVariant, failure);
        QFETCH(QString, shown);
        // The first answer gives one entry; the next appearance gets the failure.
        env->backend().setReply(
            "customer",
            FakeReply::json(
                QJsonDocument::fromJson(
                    R"({"code":0,"data":[{"merchant_name":"售后","mobile":"4008001234"}]})")
                    .object()));
        auto* screen = openKeFu();
        QTRY_COMPARE(screen->telephoneArray().size(), 1);
        env->backend().setReply("customer", failure.value<FakeReply>());
        host->nav->pushViewController(new ViewController, false);
        host->nav->popViewController(false);
        QTRY_COMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, shown);
        // The error is shown and the earlier entry is kept rather than cleared.
        QCOMPARE(screen->telephoneArray().size(), 1);
    }

    void unreadableEntriesGiveAnEmptyList() {
        const auto reply =
            QJsonDocument::fromJson(R"({"code":0,"data":[{"merchant_name":"a","mobile":"1"}, 7]})")
                .object();
        // One element that is not an object (the 7) empties the whole list, not only that element,
        // and a reply without data also gives an empty list.
        QVERIFY(KeFuTele::setDataSource(reply).isEmpty());
        QVERIFY(KeFuTele::setDataSource(QJsonObject{{"code", 0}}).isEmpty());
    }

    // Each row gives the mobile value and the URL expected at the system, or an empty string when
    // nothing may be opened.
    void tapCallsOnlyRealNumbers_data() {
        QTest::addColumn<QJsonValue>("mobile");
        QTest::addColumn<QString>("opened"); // "" when nothing is handed on
        QTest::newRow("hotline") << QJsonValue("400-800-1234") << "telprompt:400-800-1234";
        QTest::newRow("extension and blanks")
            << QJsonValue("+86 10 6666-801") << "telprompt:+86 10 6666-801";
        // A JSON number becomes its digits without a decimal point: 4008001234.0 opens
        // telprompt:4008001234.
        QTest::newRow("number value") << QJsonValue(4008001234.0) << "telprompt:4008001234";
        QTest::newRow("no mobile") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("empty") << QJsonValue("") << "";
        QTest::newRow("blanks only") << QJsonValue("  ") << "";
        // Letters, a semicolon with another address, and ',' and '#' are refused; the accepted
        // rows hold only digits, '+', '-' and blanks.
        QTest::newRow("letters") << QJsonValue("call 400") << "";
        QTest::newRow("another address") << QJsonValue("400;http://x.example") << "";
        QTest::newRow("pause and wait") << QJsonValue("400,801#") << "";
    }
    void tapCallsOnlyRealNumbers() {
        QFETCH(QJsonValue, mobile);
        QFETCH(QString, opened);
        QJsonObject entry{{"merchant_name", "客服"}};
        // For the Undefined row the key is left out entirely.
        if (!mobile.isUndefined())
            entry.insert("mobile", mobile);
        env->backend().setReply(
            "customer", FakeReply::json(QJsonObject{{"code", 0}, {"data", QJsonArray{entry}}}));
        auto* screen = openKeFu();
        QTRY_COMPARE(screen->telephoneArray().size(), 1);
        screen->tableView()->tapRow({0, 0});
        // The tapped row must not stay selected.
        QVERIFY(!screen->tableView()->indexPathForSelectedRow().isValid());
        const QList<QUrl> calls = Application::sharedApplication().openedInSystem();
        if (opened.isEmpty()) {
            QVERIFY(calls.isEmpty());
        } else {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls.first().scheme(), QString("telprompt"));
            // PrettyDecoded keeps blanks as typed, so the comparison is not against %20.
            QCOMPARE(calls.first().toString(QUrl::PrettyDecoded), opened);
        }
    }

    void numberShowsWholeApartFromTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        // A name long enough that the name label must give way to the number.
        const QString longName = QStringLiteral("深圳市南山区科技园南区高新南七道数字技术园区售后服务中心");
        QTest::newRow("extension, long name") << longName << "0755-12345678901234567890";
        QTest::newRow("thirty digits") << longName << "136000293341360002933413600029";
        QTest::newRow("shrinks to show itself") << longName << "+86-0755-12345678901234567890123";
        QTest::newRow("short") << "售后" << "400-800-1234";
    }
    void numberShowsWholeApartFromTheName() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        env->backend().setReply("customer", FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{
                                                                          {"merchant_name", name}, {"mobile", number}}}));
        auto* screen = openKeFu();
        QTRY_COMPARE(screen->telephoneArray().size(), 1);
        auto* cell = qobject_cast<KeFuCell*>(screen->tableView()->cellForRow({0, 0}));
        QVERIFY(cell);
        // The cell spans the window's width.
        QCOMPARE(cell->width(), host->window.width());
        // The number is what is dialled: all of it, never its end or its start alone.
        QCOMPARE(cell->mobileLabel->shownText(), number);
        // The name may be cut off with an ellipsis, but the number is always shown whole.
        const QString shownName = cell->nameLabel->shownText();
        QVERIFY2(shownName == name || shownName.endsWith(QStringLiteral("…")), qPrintable(shownName));
        // Both text rectangles are moved into cell coordinates through their labels' positions
        // before they are compared.
        const QRect nameText = cell->nameLabel->shownTextRect().translated(cell->nameLabel->pos());
        const QRect numberText = cell->mobileLabel->shownTextRect().translated(cell->mobileLabel->pos());
        // At least 10 pixels must separate the end of the name from the start of the number, and
        // the number must end at least 15 pixels before the cell's right edge.
        QVERIFY2(numberText.left() - nameText.right() >= 10,
                 qPrintable(QStringLiteral("name ends at %1, number starts at %2").arg(nameText.right()).arg(numberText.left())));
        QVERIFY(numberText.right() <= cell->width() - 15);
    }

private:
    OpinionViewController* openOpinion() {
        return host->push<OpinionViewController>(MessageScenes::kOpinion);
    }
    KeFuViewController* openKeFu() { return host->push<KeFuViewController>(MessageScenes::kKeFu); }

    // Both are created in init and handed to closeMessageScreens in cleanup.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
