// The micro-merchant invitation and joining by invite code: choices and their summary, the
// request shapes, codes dropped by every change, late replies dropped, copying and sharing.
#include "account/ScreenHost.h"
#include "core/PickerSView.h"
#include "customers/AddWeiShangController.h"
#include "customers/CustomerScenes.h"
#include "customers/JiaRuViewController.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/PickerView.h"
#include "support/PickedFieldText.h"
#include "support/TestEnv.h"
#include "support/ReadText.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Builds a success reply whose data is a list of objects with ids "1", "2", … in the order of
// names, so the first name always has id "1".
FakeReply options(const QString& idKey, const QString& nameKey, const QStringList& names) {
    QJsonArray list;
    for (int i = 0; i < names.size(); ++i)
        list.append(QJsonObject{{idKey, QString::number(i + 1)}, {nameKey, names[i]}});
    return FakeReply::codeEnvelope(0, list);
}

// Levels depend on the supplier asked for: supplier "1" gets L1 and L2, any other M1 and M2, so a
// test can tell whose levels arrived.
FakeReply levelsOf(const RecordedRequest& r) {
    const QString s = r.param("supplier_id");
    return options("agent_level", "agent_level_name", {s == "1" ? "L1" : "M1", s == "1" ? "L2" : "M2"});
}

// Returns the picker inside a field's input view, or null when that view is not a PickerSView.
PickerView* pickerOf(QWidget* field) {
    auto* picker = qobject_cast<PickerSView*>(InputViewHost::instance().inputView(field));
    return picker ? picker->picker() : nullptr;
}

} // namespace

class TestInvitation : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh environment whose fake back-end offers suppliers A and B, levels by
    // supplier, a fixed code and a fixed link.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tok");
        ScreenHost::main()->clear();
        CustomerScenes::registerScenes();
        env->backend().setReply("choosesuppliers", options("merchant_id", "merchant_name", {"A", "B"}));
        env->backend().setResponder("agentlevel", levelsOf);
        env->backend().setReply("invitecode", FakeReply::codeEnvelope(0, "ABCD2345"));
        env->backend().setReply("shortlink", FakeReply::codeEnvelope(0, "http://127.0.0.1/i/ABCD2345"));
        // The host is made after the replies are set, so the first screen's requests meet them.
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        // Pending requests are cancelled before the host and environment are dropped, so no reply
        // reaches a deleted screen.
        HttpManager::defaultManager().cancelAllOperationHttp();
        host.reset();
        env.reset();
    }

    void openingChoosesTheFirstOfEach() {
        auto* form = openForm();
        QCOMPARE(form->title(), QString("微商邀请"));
        // On opening, the first supplier and that supplier's first level are chosen.
        QCOMPARE(ReadText::of(form->selectLabel->text()), QString("已选择:A/L1"));
        // Thirty days is the validity chosen on opening.
        QCOMPARE(form->validityLabel->text(), QString("有效时间:30天"));
        QCOMPARE(form->yaoQingMa->text(), QString("待生成"));
        QVERIFY(form->gongYingText->isEnabled() && form->levelText->isEnabled());
        // Levels were requested for supplier "1", the id options() gives the first supplier.
        QCOMPARE(env->backend().lastRequest("agentlevel").param("supplier_id"), QString("1"));
    }

    // A summary too long for its line shortens the supplier so that the level still shows:
    // whole when it leaves the supplier a glyph and "…", else the two share the line; also
    // once the screen is wider.
    void summaryShowsTheLevelAfterALongSupplier_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("levelWhole");
        // The supplier name repeated four times is far too long for one line.
        const QString han = QString("美颜供应链臻选旗舰店").repeated(4);
        QTest::newRow("long supplier") << han << "至尊钻石级别高级合伙人" << true;
        QTest::newRow("long latin supplier") << QString("Supercalifragilisticexpialidocious").repeated(3) << "L1" << true;
        // With both long, the level cannot show whole and is cut too.
        QTest::newRow("both long") << han << han << false;
    }
    void summaryShowsTheLevelAfterALongSupplier() {
        QFETCH(QString, supplier);
        QFETCH(QString, level);
        QFETCH(bool, levelWhole);
        env->backend().setReply("choosesuppliers", options("merchant_id", "merchant_name", {supplier}));
        env->backend().setResponder("agentlevel", [level](const RecordedRequest&) {
            return options("agent_level", "agent_level_name", {level});
        });
        auto* form = openForm();
        // U+2026, the horizontal ellipsis.
        const QString ellipsis(QChar(0x2026));
        // Checked at 375 and again at 500 points wide, so the summary must be laid out again after
        // a resize.
        for (int width : {375, 500}) {
            host->window.resize(width, 667);
            QTRY_COMPARE(form->width(), width);
            const QString shown = ReadText::of(form->selectLabel->shownText());
            const qsizetype slash = shown.lastIndexOf('/');
            // The shown text must begin with the supplier's first character and put the ellipsis
            // right before the last slash.
            QVERIFY2(shown.startsWith("已选择:" + supplier.left(1)) && slash > 0 && shown.left(slash).endsWith(ellipsis),
                     qPrintable(shown));
            if (levelWhole)
                QCOMPARE(shown.mid(slash + 1), level);
            else
                QVERIFY2(shown.endsWith(ellipsis) && shown.size() - slash > 2, qPrintable(shown)); // some of it shows
        }
    }

    // A long supplier and level show their start and end in "…"; neither a character typed
    // into their fields nor a Backspace changes what they hold or what is chosen.
    void pickFieldsShowALongChoiceFromItsStartAndTakeNoTyping() {
        // Both names are too long for their fields to show whole.
        const QString supplier("Industrial and Commercial Bank of China Shenzhen Futian Branch Supply Chain Co Ltd");
        const QString level = QString("至尊钻石级别高级合伙人").repeated(2);
        env->backend().setReply("choosesuppliers", options("merchant_id", "merchant_name", {supplier}));
        env->backend().setResponder("agentlevel", [level](const RecordedRequest&) {
            return options("agent_level", "agent_level_name", {level});
        });
        auto* form = openForm();
        host->window.activateWindow();
        // The window must be active for the key clicks below to reach the fields.
        QVERIFY(QTest::qWaitForWindowActive(&host->window));
        for (QLineEdit* field : {form->gongYingText, form->levelText}) {
            // An empty problem text means the field shows its long choice from the start, with the
            // ellipsis at the end.
            const QString problem = PickedFieldText::problem(field, true);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            const QString chosen = field->text();
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            // The cursor is placed at the end, so a taken Backspace would remove the last
            // character.
            field->end(false);
            QTest::keyClicks(field, "X");
            QCOMPARE(field->text(), chosen);
            QTest::keyClick(field, Qt::Key_Backspace);
            QCOMPARE(field->text(), chosen);
        }
        QCOMPARE(form->gongYingText->text(), supplier);
        QCOMPARE(form->levelText->text(), level);
        // The form's stored choice keeps the full names as well.
        QCOMPARE(form->form().supplierName(), supplier);
        QCOMPARE(form->form().levelName(), level);
    }

    // The screen opens with nothing being edited, though the screen it came from had the
    // focus on the button that opened it: no picker stands over its buttons.
    void openingEditsNothing() {
        // A button on the root screen holds the focus first, as the one that opens the form would.
        auto* opener = new QPushButton("微商邀请", host->nav->rootViewController());
        opener->show();
        opener->setFocus();
        QTRY_VERIFY(opener->hasFocus());
        auto* form = qobject_cast<AddWeiShangController*>(
            ScreenHost::main()->instantiateViewControllerWithIdentifier("weishangYaoqing"));
        QVERIFY(form);
        host->nav->pushViewController(form, true); // slides in over the opener, as a tap does
        QTRY_VERIFY(form->isAppeared());
        QTRY_VERIFY(!opener->isVisible());
        // The window loses and regains the activation (another window came and went).
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&host->window);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(!focus || !form->isAncestorOf(focus), focus ? qPrintable(focus->objectName()) : "");
        // No input view may be up after that.
        QVERIFY(!InputViewHost::instance().shownInputView());
        // A tap on a field raises its picker.
        form->validityTextField->setFocus();
        // Focusing the validity field makes it the field being edited, whose picker then shows.
        QTRY_COMPARE(InputViewHost::instance().editingField(), form->validityTextField);
    }

    void generateSendsTheChoices() {
        auto* form = openForm();
        // Row 1 of the validity picker is sent in hours: 7 × 24 = 168.
        pickerOf(form->validityTextField)->userSelectRow(1, 0); // 7天
        pickerOf(form->levelText)->userSelectRow(1, 0);         // L2
        form->num->setText("5");
        form->numEdited();
        form->shengCheng();
        QTRY_COMPARE(form->yaoQingMa->text(), QString("ABCD2345"));
        const RecordedRequest r = env->backend().lastRequest("invitecode");
        QCOMPARE(r.param("supplier_id"), QString("1"));
        QCOMPARE(r.param("agent_level"), QString("2"));
        QCOMPARE(r.param("num"), QString("5"));
        QCOMPARE(r.param("hours"), QString("168"));
        // The link request follows the code reply, and it must carry the new code.
        QTRY_VERIFY(!form->form().link().isEmpty());
        QCOMPARE(env->backend().lastRequest("shortlink").param("code"), QString("ABCD2345"));

        // clickMa copies the code to the clipboard and confirms this with a hud.
        form->clickMa();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("ABCD2345"));
        QCOMPARE(Hud::lastShown().text, QString("已成功复制邀请码"));

        // Every edit of the uses drops the code and the link, deleting included.
        for (const QString& uses : {QString("55"), QString("5")}) {
            form->num->setText(uses);
            form->numEdited();
            QCOMPARE(form->yaoQingMa->text(), QString("待生成"));
            QVERIFY(form->form().link().isEmpty());
            form->shengCheng();
            QTRY_COMPARE(form->yaoQingMa->text(), QString("ABCD2345"));
            // The link request must end before the next edit.
            QTRY_VERIFY(!form->isBusy());
        }
    }

    void missingFieldsStopGenerating() {
        // With no suppliers, the supplier field stays disabled.
        env->backend().setReply("choosesuppliers", FakeReply::codeEnvelope(0, QJsonArray()));
        auto* form = host->push<AddWeiShangController>("weishangYaoqing");
        QTRY_COMPARE(env->backend().requestsFor("choosesuppliers").size(), 1);
        // A short wait lets the empty reply take effect.
        QTest::qWait(30);
        QVERIFY(!form->gongYingText->isEnabled());
        // Generating without a supplier only shows a prompt.
        form->shengCheng();
        QCOMPARE(Hud::lastShown().text, QString("请填写供应商"));
        env->backend().setReply("choosesuppliers", options("merchant_id", "merchant_name", {"A"}));
        auto* ready = openForm();
        // With a supplier chosen, the missing count is what stops generating. In neither case is a
        // code requested.
        ready->shengCheng();
        QCOMPARE(Hud::lastShown().text, QString("请填写邀请码使用次数"));
        QCOMPARE(env->backend().requestsFor("invitecode").size(), 0);
        // Copying and inviting need a code and a link.
        ready->clickMa();
        QCOMPARE(Hud::lastShown().text, QString("请先生成邀请码在复制"));
        ready->yaoQing();
        QCOMPARE(Hud::lastShown().text, QString("请先生成邀请码"));
        // The prompt blocks touches while it shows.
        QVERIFY(Hud::lastShown().blocksTouches);
    }

    void lateRepliesOfAnOldChoiceAreDropped() {
        auto* form = openForm();
        // B's levels are held; A chosen again meanwhile: B's late levels are not offered.
        env->backend().setResponder("agentlevel", [](const RecordedRequest& r) {
            return r.param("supplier_id") == "2" ? levelsOf(r).held() : levelsOf(r);
        });
        // Row 1 chooses B; its levels stay pending.
        pickerOf(form->gongYingText)->userSelectRow(1, 0);
        QTRY_COMPARE(env->backend().heldCount("agentlevel"), 1);
        // While its levels are pending, the summary shows B alone.
        QCOMPARE(ReadText::of(form->selectLabel->text()), QString("已选择:B"));
        form->num->setText("2");
        form->shengCheng(); // waits while levels load
        QTest::qWait(30);
        // No code is requested while levels are still loading.
        QCOMPARE(env->backend().requestsFor("invitecode").size(), 0);
        // Choosing A again brings A's levels at once.
        pickerOf(form->gongYingText)->userSelectRow(0, 0);
        QTRY_COMPARE(ReadText::of(form->selectLabel->text()), QString("已选择:A/L1"));
        // B's released late reply must not replace A's levels.
        env->backend().release("agentlevel");
        QTest::qWait(50);
        QCOMPARE(form->levelArray().first().exchange_reason_name.toString(), QString("L1"));

        // A code that arrives after the uses changed is not shown.
        env->backend().setReply("invitecode", FakeReply::codeEnvelope(0, "LATE2345").held());
        form->shengCheng();
        QTRY_COMPARE(env->backend().heldCount("invitecode"), 1);
        // Changing the uses while the code is pending makes the code stale.
        form->num->setText("23");
        form->numEdited();
        env->backend().release("invitecode");
        QTRY_VERIFY(!form->isBusy());
        // The late code is dropped: the placeholder stays and no link is requested.
        QCOMPARE(form->yaoQingMa->text(), QString("待生成"));
        QCOMPARE(env->backend().requestsFor("shortlink").size(), 0);
    }

    void joiningSendsTheCodeAsTyped() {
        // A refusal with code 3, held so that a second tap lands while the first request runs.
        env->backend().setReply("useinvitecode", FakeReply::codeEnvelope(3, QJsonValue(), "邀请码已用完").held());
        auto* join = host->push<JiaRuViewController>("jiaruGongying");
        QCOMPARE(join->title(), QString("使用邀请码"));
        // A code of only spaces counts as empty, and nothing is sent.
        join->textfield->setText("   ");
        join->ReadEnterCode();
        QCOMPARE(Hud::lastShown().text, QString("请输入邀请码"));
        QVERIFY(Hud::lastShown().blocksTouches);
        join->textfield->setText(" AB12 ");
        join->ReadEnterCode();
        join->ReadEnterCode(); // not sent again while it runs
        QTRY_COMPARE(env->backend().heldCount("useinvitecode"), 1);
        // The code is sent untrimmed, spaces included.
        QCOMPARE(env->backend().lastRequest("useinvitecode").param("code"), QString(" AB12 "));
        env->backend().release("useinvitecode");
        QTRY_COMPARE(Hud::lastShown().text, QString("邀请码已用完"));
        QCOMPARE(join->textfield->text(), QString(" AB12 "));
        // Two taps sent a single request.
        QCOMPARE(env->backend().requestsFor("useinvitecode").size(), 1);

        // A retry with a success reply keeps the screen and the typed text.
        env->backend().setReply("useinvitecode", FakeReply::codeEnvelope(0));
        join->ReadEnterCode();
        QTRY_COMPARE(Hud::lastShown().text, QString("恭喜您成功使用邀请码"));
        QCOMPARE(host->nav->topViewController(), join); // the screen stays
    }

private:
    // Pushes the form and waits until its levels are loaded and nothing is pending. QTRY_VERIFY is
    // wrapped in a void lambda because on failure it returns from the enclosing function, which
    // here returns a pointer.
    AddWeiShangController* openForm() {
        auto* form = host->push<AddWeiShangController>("weishangYaoqing");
        [&] { QTRY_VERIFY(!form->levelArray().isEmpty() && !form->isBusy()); }();
        return form;
    }

    // Declared before host, so on destruction host is dropped first and env after it.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
};

QTEST_MAIN(TestInvitation)
#include "tst_invitation.moc"
