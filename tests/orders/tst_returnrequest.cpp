// The return request: the submit's checks, the reasons by mode, the picture row, picking and
// cropping several photos, and the upload with its parts and the delayed pop.
#include "account/ScreenHost.h"
#include "core/PickerSView.h"
#include "orders/CameraView.h"
#include "orders/ReturnScenes.h"
#include "orders/TuiHuoViewController.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/CropQueue.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/PickerView.h"
#include "support/FakeClock.h"
#include "support/HeldReplies.h"
#include "support/TestEnv.h"
#include "support/UnownedClipboard.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

QJsonObject reason(int id, const QString& name, const QJsonValue& type) {
    return {{"id", QString::number(id)}, {"reason_name", name}, {"return_type", type}};
}

// Mixes string and numeric return_type values so the tests show both forms are matched to a mode;
// in list order, mode 2 gets ids 5 then 6 and mode 1 gets ids 1 then 2.
const QJsonArray kReturnReasons{reason(1, "不想要了", "1"), reason(5, "质量问题", 2), reason(2, "拍错了", 1),
                          reason(6, "描述不符", "2")};

QImage picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

// Each test opens the return screen on its own ScreenHost, against a fake back-end from TestEnv,
// and reads the results through the screen's widgets, the shown alerts and the HUD record.
class TestReturnRequest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // Queues a code-0 reason list before pushing, so the screen's first request is answered; the
    // order values 504, 14.00 and 4.5 are the ones later tests expect to see in the form and the
    // upload.
    TuiHuoViewController* open(const QJsonArray& reasons = kReturnReasons) {
        env->backend().setReply("orderreturn", "get_reason_list", FakeReply::codeEnvelope(0, reasons));
        auto* screen = host->push<TuiHuoViewController>(
            QStringLiteral("tuihuo"), {{"order_product_id", "504"}, {"returnMoney", "14.00"}, {"returnYunfei", "4.5"}});
        // The void lambda is needed because QTRY_VERIFY ends in a plain return on failure, which
        // would not compile inside this pointer-returning helper; the wait ends once a reason has
        // been chosen, so a cause id other than "0" marks the reasons as loaded.
        [&] { QTRY_VERIFY(screen->returncauseid() != QLatin1String("0")); }();
        return screen;
    }
    // Picks photos in the picker the add button opens, then answers "是否开始剪裁".
    static void pickAndAnswer(TuiHuoViewController* screen, const QList<QImage>& photos, int answer) {
        // With a picker open, the earlier photo count decides its limit, as the second half of
        // pickingScalesAndLimits shows.
        screen->addPictures();
        AssetPickerController* picker = AssetPickerController::lastShown();
        QVERIFY(picker);
        QVERIFY(picker->pickImages(photos));
        Alert* ask = Alert::lastShown();
        QVERIFY(ask);
        QCOMPARE(ask->title(), QString("是否开始剪裁"));
        // In these tests, button 0 keeps the photos uncropped and button 1 starts the cropper
        // queue.
        ask->clickButton(answer);
    }

private slots:
    // Every test starts with a new environment holding token "tk", and the main host is cleared
    // and given the return scenes again before the test's own host is built.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tk");
        ScreenHost::main()->clear();
        ReturnScenes::registerScenes(ScreenHost::main());
        host = std::make_unique<ScreenHost>();
    }
    // Alerts are forgotten first, then the host and the environment are reset in reverse order of
    // creation; setInstance(nullptr) drops any fake clock a test installed.
    void cleanup() {
        Alert::clearShown();
        host.reset();
        env.reset();
        Clock::setInstance(nullptr);
    }

    void aPasteWithNothingToPasteChangesNothing() {
        QCOMPARE(pasteNothingInto(open()), QStringList());
    }

    // The last argument of check is the order's freight, "4.5"; a mode or cause of "0" means none
    // was chosen, and an empty error means the form passes.
    void checks_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("error");
        QTest::newRow("no mode") << "0" << "0" << "" << "x" << "请选择退款方式";
        QTest::newRow("no reason") << "2" << "0" << "" << "x" << "请选择退款原因";
        // Blank spaces count as an empty refund.
        QTest::newRow("refund empty") << "2" << "5" << "  " << "0" << "请输入退款金额";
        // Neither amount is judged as a number on the device: the back-end answers for them.
        QTest::newRow("refund not a number passes") << "2" << "5" << "abc" << "0" << "";
        QTest::newRow("refund zero passes") << "1" << "1" << "0" << "0" << "";
        QTest::newRow("refund three decimals passes") << "1" << "1" << "1.005" << "0" << "";
        QTest::newRow("freight empty passes") << "2" << "5" << "14" << "" << "";
        QTest::newRow("freight not a number passes") << "2" << "5" << "14" << "abc" << "";
        // 5 is above 4.5, so it is refused; "5abc" is refused in the same way, so the leading
        // number is what gets compared, while "abc" on its own passes.
        QTest::newRow("freight above the order's") << "2" << "5" << "14" << "5" << "退回运费不能大于订单运费";
        QTest::newRow("freight number above the order's") << "2" << "5" << "14" << "5abc" << "退回运费不能大于订单运费";
        // "4.50" equals the order's 4.5, and equal is allowed.
        QTest::newRow("freight equal to the order's") << "2" << "5" << "14" << "4.50" << "";
        QTest::newRow("refund above the price passes") << "2" << "5" << "99.9" << " 0 " << "";
    }
    void checks() {
        QFETCH(QString, mode);
        QFETCH(QString, cause);
        QFETCH(QString, refund);
        QFETCH(QString, freight);
        // QTEST compares the returned message with the row's "error" column.
        QTEST(TuiHuoViewController::check(mode, cause, refund, freight, QStringLiteral("4.5")), "error");
    }

    void reasonsFollowTheMode_data() {
        QTest::addColumn<QJsonArray>("reasons");
        QTest::addColumn<QString>("refundOnlyReason"); // "" when the mode has none
        QTest::newRow("both kinds") << kReturnReasons << "不想要了";
        QTest::newRow("no refund-only reason") << QJsonArray{reason(5, "质量问题", 2)} << "";
    }
    // After loading, the mode is 2 and the first type-2 reason (id 5) is chosen; the refund comes
    // from returnMoney, but the freight starts at "0", not at the order's 4.5.
    void reasonsFollowTheMode() {
        QFETCH(QJsonArray, reasons);
        QFETCH(QString, refundOnlyReason);
        auto* screen = open(reasons);
        QCOMPARE(screen->tuihuoType()->text(), QString("退款退货"));
        QCOMPARE(screen->returntypeid(), QString("2"));
        QCOMPARE(screen->returnCause()->text(), QString("质量问题"));
        QCOMPARE(screen->returncauseid(), QString("5"));
        QCOMPARE(screen->returnPrice()->text(), QString("14.00"));
        QCOMPARE(screen->return_yunfei()->text(), QString("0"));

        // Row 1, component 0 of the type picker; the cause list is then filtered again for mode 1.
        screen->typePicker()->picker()->userSelectRow(1, 0); // "只退款"
        QCOMPARE(screen->returntypeid(), QString("1"));
        // With no reason for the mode, the cause field is left empty and disabled, and the id
        // falls back to "0".
        QCOMPARE(screen->returnCause()->text(), refundOnlyReason);
        QCOMPARE(screen->returnCause()->isEnabled(), !refundOnlyReason.isEmpty());
        if (refundOnlyReason.isEmpty()) {
            QCOMPARE(screen->returncauseid(), QString("0"));
            screen->tijiao();
            QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "请选择退款原因"));
            // The one request is the reason list from opening the screen, so the failed check sent
            // no upload.
            QCOMPARE(env->backend().requestsFor("orderreturn").size(), 1); // nothing uploaded
        } else {
            QCOMPARE(screen->returncauseid(), QString("1"));
            // Row 1 among the mode-1 reasons is id 2, the second type-1 entry in list order.
            screen->causePicker()->picker()->userSelectRow(1, 0);
            QCOMPARE(screen->returncauseid(), QString("2"));
        }
    }

    void reasonsFailureLeaves_data() {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tag");
        QTest::newRow("network") << true << "请检查当前网络" << 1002;
        QTest::newRow("refused") << false << "暂无原因" << 1001;
    }
    // Either failure ends in one "提示" alert whose message and tag depend on whether the reply was
    // lost or refused; its single "返回" button pops the screen back to the root.
    void reasonsFailureLeaves() {
        QFETCH(bool, dropped);
        env->backend().setReply("orderreturn", "get_reason_list",
                                dropped ? FakeReply::dropped() : FakeReply::codeEnvelope(1, QJsonValue(), "暂无原因"));
        auto* screen = host->push<TuiHuoViewController>(QStringLiteral("tuihuo"), {{"returnMoney", "1"}});
        QTRY_VERIFY(Alert::lastShown());
        Alert* alert = Alert::lastShown();
        QCOMPARE(alert->title(), QString("提示"));
        QTEST(alert->message(), "message");
        QTEST(alert->tag(), "tag");
        QCOMPARE(alert->buttonTitles(), QStringList{"返回"});
        // With no reasons loaded, the cause field stays disabled.
        QVERIFY(!screen->returnCause()->isEnabled());
        alert->clickButton(0);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    void pictureRow_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("xs"); // the items', then the add button's
        QTest::newRow("none") << 0 << QList<int>{17};
        QTest::newRow("two") << 2 << QList<int>{17, 118, 219};
        QTest::newRow("three: no add button") << 3 << QList<int>{17, 118, 219};
    }
    // The row is 320 wide; the items sit 101 apart from x 17 (17, 118, 219), and the add button
    // takes the next free slot, so with three items there is no slot and no button.
    void pictureRow() {
        QFETCH(int, count);
        QFETCH(QList<int>, xs);
        CameraView row;
        row.resize(320, 90);
        QVariantList items;
        for (int i = 0; i < count; ++i)
            items.append(picture(100, 100));
        int added = 0;
        row.setImageViewWithData(items, [&added](int which) { added = which; });
        QList<int> seen;
        for (QLabel* item : row.items())
            seen.append(item->x());
        if (row.addButton()) {
            seen.append(row.addButton()->x());
            QCOMPARE(row.addButton()->size(), QSize(84, 84));
            row.addButton()->click();
            // Clicking the add button hands 1 to the callback given to setImageViewWithData.
            QCOMPARE(added, 1);
        }
        QCOMPARE(seen, xs);
        QCOMPARE(row.addButton() == nullptr, count == 3);
    }

    // Photos wider than 640 are scaled to width 640 with their ratio kept, so 1000×2000 becomes
    // 640×1280; narrower ones are kept as they are.
    void pickingScalesAndLimits() {
        auto* screen = open();
        pickAndAnswer(screen, {picture(1000, 2000), picture(500, 400)}, 0); // "取消": kept uncropped
        QCOMPARE(screen->imageArray().size(), 2);
        QCOMPARE(screen->imageArray().at(0).size(), QSize(640, 1280));
        QCOMPARE(screen->imageArray().at(1).size(), QSize(500, 400)); // narrower than 640: as it is
        QVERIFY(screen->cropQueue()->isIdle());
        QVERIFY(screen->cameraView()->addButton());

        // Two held: the picker allows one more.
        screen->addPictures();
        AssetPickerController* picker = AssetPickerController::lastShown();
        // The limit is three photos minus the two already held.
        QCOMPARE(picker->maximumNumberOfSelection(), 1);
        // Picking more than the limit is refused with the picker's exceed alert, the picker stays
        // open, and cancelling it adds nothing.
        QVERIFY(!picker->pickImages({picture(10, 10), picture(10, 10)}));
        QCOMPARE(Alert::lastShown()->message(), AssetPickerController::exceedMessage());
        QCOMPARE(Alert::lastShown()->buttonTitles(), QStringList{"OK"});
        Alert::lastShown()->clickButton(0);
        QCOMPARE(AssetPickerController::lastShown(), picker); // still open
        picker->cancel();
        QCOMPARE(screen->imageArray().size(), 2);
    }

    // Answering "确定" hands the picked photos to the crop queue one at a time; handedOut counts
    // croppers given out so far, and cancelling any cropper drops it and every photo still
    // waiting.
    void cancellingTheCropperKeepsWhatWasCropped() {
        auto* screen = open();
        pickAndAnswer(screen, {picture(700, 700), picture(800, 800), picture(900, 900)}, 1); // "确定"
        ImageCropperViewController* first = ImageCropperViewController::lastShown();
        QVERIFY(first);
        QCOMPARE(first->limitScaleRatio(), 3.0);
        // Square across the middle of the screen, not of the view under the bars.
        QCOMPARE(first->cropFrame(), QRectF(0, 146, 375, 375));
        QCOMPARE(screen->cropQueue()->handedOut(), 1);
        first->confirm();
        // Confirming the first cropper stores its result and only then shows the next cropper.
        QCOMPARE(screen->imageArray().size(), 1);
        ImageCropperViewController* second = ImageCropperViewController::lastShown();
        QVERIFY(second && second != first);
        QCOMPARE(screen->cropQueue()->handedOut(), 2);
        second->cancel();
        // The second photo and the third, never shown, are both dropped; only the first confirmed
        // crop stays.
        QCOMPARE(screen->imageArray().size(), 1);
        QVERIFY(screen->cropQueue()->isIdle());
        QCOMPARE(screen->cropQueue()->handedOut(), 0);
        QVERIFY(!ImageCropperViewController::lastShown());
        QCOMPARE(screen->cameraView()->items().size(), 1);
    }

    // Leaving while the request uploads takes "上传中" along, whatever the reply; covered
    // meanwhile, the reply ends it and shows nothing over the screen on top.
    void leftOrCoveredWhileUploadingEndsItsMessage_data() {
        // Each reply kind, whether taken, lost at HTTP 502 or refused with a code, is tried both
        // with the screen popped and with another screen presented over it.
        QTest::addColumn<bool>("covered");
        QTest::addColumn<FakeReply>("reply");
        for (const bool covered : {false, true}) {
            const char* how = covered ? "covered" : "left";
            QTest::addRow("%s, taken", how) << covered << FakeReply::codeEnvelope(0);
            QTest::addRow("%s, lost", how) << covered << FakeReply::httpStatus(502);
            QTest::addRow("%s, refused", how) << covered << FakeReply::codeEnvelope(3, {}, QStringLiteral("已申请"));
        }
    }
    void leftOrCoveredWhileUploadingEndsItsMessage() {
        QFETCH(bool, covered);
        QFETCH(FakeReply, reply);
        auto* screen = open();
        screen->return_yunfei()->setText("4.50");
        // held() keeps the reply back until answerHeldReplies, so the screen can be left or
        // covered while the upload is still running.
        env->backend().setReply("orderreturn", "return_product", reply.held());
        screen->tijiao();
        QTRY_COMPARE(env->backend().heldCount("orderreturn"), 1);
        QCOMPARE(Hud::kind(), Hud::Kind::Working);

        if (covered) {
            screen->presentViewController(new ViewController, false);
            QVERIFY(!screen->isOnScreen());
        } else {
            host->nav->popViewController(false);
            // Popping the screen hides the working HUD at once, and flushDeletes destroys the
            // screen before the reply comes in.
            QVERIFY(!Hud::isVisible());
            ScreenHost::flushDeletes();
        }
        const int before = int(Hud::shown().size());
        answerHeldReplies(env->backend());
        QTRY_VERIFY2(!Hud::isVisible(), qPrintable(Hud::text()));
        // No new HUD message is recorded for a reply that comes after the screen was popped or
        // covered.
        QCOMPARE(int(Hud::shown().size()), before);
        if (covered)
            screen->dismissViewController(false);
    }

    // The fake clock drives the delayed pop after success, so the test can step it exactly.
    void uploadSendsPartsThenPops() {
        FakeClockScope clock;
        auto* screen = open();
        // The third is wide and lower than 640: enlarged until its height is 640.
        pickAndAnswer(screen, {picture(1000, 2000), picture(300, 300), picture(1000, 400)}, 0);
        // Three photos fill the row, so the add button is gone.
        QVERIFY(!screen->cameraView()->addButton());
        screen->beizhu()->setPlainText("盒子压坏了");
        screen->return_yunfei()->setText("4.50");
        env->backend().setReply("orderreturn", "return_product", FakeReply::codeEnvelope(0).held());
        screen->tijiao();
        // heldCount staying at 1 shows that the second tap sent no second upload.
        screen->tijiao(); // while the upload runs a second tap sends nothing
        QTRY_COMPARE(env->backend().heldCount("orderreturn"), 1);
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Working, "上传中"));
        const RecordedRequest r = env->backend().lastRequest("orderreturn");
        QCOMPARE(r.subAction, QString("return_product"));
        QMap<QString, QString> fields = r.bodyFields();
        // The token comes from the environment and is not one of the form's own fields.
        fields.remove("token");
        // Mode 2 and reason 5 are the defaults after loading; 504 and 14.00 come from the pushed
        // parameters, and 4.50 and the remark were typed above.
        const QMap<QString, QString> expected{{"return_mode", "2"},    {"order_product_id", "504"},
                                              {"reason_id", "5"},      {"return_money", "14.00"},
                                              {"express_fee", "4.50"}, {"reason_msg", "盒子压坏了"}};
        QCOMPARE(fields, expected);
        QStringList names;
        QList<QSize> sizes;
        // Only file parts are checked; each one must be named FILES[] and decode as a JPEG.
        for (const RecordedPart& part : r.parts) {
            if (!part.isFile())
                continue;
            QCOMPARE(part.name, QString("FILES[]"));
            names.append(part.filename);
            const QImage sent = QImage::fromData(part.data, "JPEG");
            QVERIFY(!sent.isNull());
            sizes.append(sent.size());
        }
        // File names are numbered by position in the picture list.
        QCOMPARE(names, (QStringList{"FILES[0].jpg", "FILES[1].jpg", "FILES[2].jpg"}));
        QCOMPARE(sizes, (QList<QSize>{{640, 1280}, {300, 300}, {1600, 640}}));

        env->backend().releaseAll();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "退货申请成功!"));
        // The pop comes 300 fake-clock units after success: at 299 the screen is still on top, and
        // one more unit pops it.
        clock->advance(299);
        QCOMPARE(host->nav->topViewController(), screen);
        clock->advance(1);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    // What the back-end refuses of the amounts is shown as any refusal, and the screen stays.
    void amountsGoAsTyped_data() {
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("freight");
        QTest::newRow("refund 0") << "0" << "0";
        QTest::newRow("refund of letters") << "abc" << "0";
        QTest::newRow("freight cleared") << "14.00" << "";
    }
    void amountsGoAsTyped() {
        QFETCH(QString, refund);
        QFETCH(QString, freight);
        auto* screen = open();
        screen->returnPrice()->setText(refund);
        screen->return_yunfei()->setText(freight);
        env->backend().setReply("orderreturn", "return_product",
                                FakeReply::codeEnvelope(1, QJsonValue(), "退款金额不正确"));
        screen->tijiao();
        QTRY_COMPARE(env->backend().lastRequest("orderreturn").subAction, QString("return_product"));
        const RecordedRequest r = env->backend().lastRequest("orderreturn");
        QCOMPARE(r.param("return_money"), refund);
        QCOMPARE(r.param("express_fee"), freight);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "退款金额不正确"));
        QCOMPARE(host->nav->topViewController(), screen);
    }

    // A lost reply shows "网络错误" and keeps the screen and its typed values; a later tap may upload
    // again, so a failure ends the running upload.
    void failedUploadKeepsEverything() {
        auto* screen = open();
        screen->returnPrice()->setText("9.9");
        env->backend().setReply("orderreturn", "return_product", FakeReply::dropped());
        screen->tijiao();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        QCOMPARE(host->nav->topViewController(), screen);
        QCOMPARE(screen->returnPrice()->text(), QString("9.9"));
        env->backend().setReply("orderreturn", "return_product", FakeReply::codeEnvelope(1, QJsonValue(), "已申请"));
        screen->tijiao(); // free to try again
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "已申请"));
        QCOMPARE(host->nav->topViewController(), screen);
    }
};

// QTEST_MAIN builds the application and runs every private slot in turn; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReturnRequest)
#include "tst_returnrequest.moc"
