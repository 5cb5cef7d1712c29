// The exchange screen: when a record counts as handled, the waiting time, the apply's checks,
// the apply with its parts and the waiting step after it, the handled step's express number,
// and a reply without a record.
#include "account/ScreenHost.h"
#include "orders/CameraView.h"
#include "orders/RejectedViewController.h"
#include "orders/ReturnInfo.h"
#include "orders/ReturnScenes.h"
#include "platform/foundation/AppConfig.h"
#include "platform/net/ImageLoader.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"
#include "support/UnownedClipboard.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <memory>

namespace {

// Tests the exchange screen, RejectedViewController, against a fake back-end held in a fresh
// TestEnv. info builds one exchange record, records turns a list of statuses into parsed
// ReturnInfo entries, and exchangeLine builds the order line an exchange is applied for. apply
// pushes the screen as a form (type "1") with that line and waits for the first reason. show stubs
// returninfo and the reasons, then pushes the screen by record id (type "0"). The static rules
// isDone, waitingText and check are tested directly; the other tests drive the screen and read
// back the requests the fake back-end recorded.
QJsonObject info(const QString& id, const QString& status, const QString& created = "2015-05-30 05:55:00") {
    return {{"exchange_id", id},         {"return_status", status},   {"consignee", "张三"},
            {"telephone", "13800001111"}, {"message", "瓶口裂了"},   {"exchange_reason_id", "5"},
            {"create_time", created},     {"express_num", "SF100"},  {"handle_msg", "已换新"},
            {"num", "2"},                 {"product_name", "精华液"}, {"problem_pic", QJsonArray{"a.jpg", "b.jpg"}}};
}

// Every record shares id "1" and differs only in its status.
QList<ReturnInfo> records(const QStringList& states) {
    QJsonArray data;
    for (const QString& s : states)
        data.append(info("1", s));
    // Goes through ReturnInfo::setDataSource, so the records carry the resolved picture addresses
    // that picturesGetTheAttachmentsBase checks.
    return ReturnInfo::setDataSource(QJsonObject{{"data", data}});
}

// The form shows the first reason, 不想要了, and the apply sends its id "1". A record whose
// exchange_reason_id is "5" shows the name 质量问题 in the waiting step.
const QJsonArray kExchangeReasons{QJsonObject{{"id", "1"}, {"reason_name", "不想要了"}, {"return_type", "1"}},
                          QJsonObject{{"id", "5"}, {"reason_name", "质量问题"}, {"return_type", "2"}}};

// The line's num of "2" is the quantity ceiling, so 3 or 5 fail, and order_product_id "504" is
// what the apply sends back; value(0) gives a default product if parsing yields none.
QVariant exchangeLine() {
    SporderProduct p = SporderProduct::setDataSource(QJsonObject{
        {"products", QJsonArray{QJsonObject{{"product_name", "精华液"}, {"selling_price", "198.00"}, {"num", "2"},
                                            {"order_product_id", "504"}, {"can_type", "1"}, {"is_return", ""}}}}})
                           .value(0);
    return QVariant::fromValue(p);
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    RejectedViewController* apply() {
        // Stubbed before the push, so the screen's request for reasons finds its reply.
        env->backend().setReply("orderreturn", "get_reason_list", FakeReply::codeEnvelope(0, kExchangeReasons));
        // type "1" opens the apply form, and userName and mob_Tele prefill the consignee fields
        // that applyThenWait checks.
        auto* screen = host->push<RejectedViewController>(
            QStringLiteral("rejected"),
            {{"type", "1"}, {"product", exchangeLine()}, {"order_id", "88"}, {"userName", "李四"}, {"mob_Tele", "13900002222"}});
        [&] { QTRY_COMPARE(screen->because->text(), QString("不想要了")); }(); // the first of every reason
        return screen;
    }
    RejectedViewController* show(const QJsonArray& data) {
        env->backend().setReply("returninfo", FakeReply::errorEnvelope(0, data));
        env->backend().setReply("orderreturn", "get_reason_list", FakeReply::codeEnvelope(0, kExchangeReasons));
        // No wait here; callers poll for the record or the step themselves.
        return host->push<RejectedViewController>(QStringLiteral("rejected"), {{"type", "0"}, {"exchange_id", "9"}});
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tk");
        // Shop "12" is what the requests later carry as channels_id.
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("12"), QStringLiteral("user_shopid"));
        ScreenHost::main()->clear();
        // The main host is cleared and only the return scenes are registered, so "rejected"
        // resolves to this screen.
        ReturnScenes::registerScenes(ScreenHost::main());
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        // Teardown forgets the alerts of the last test, drops the host before its environment and
        // clears any clock a test set.
        Alert::clearShown();
        host.reset();
        env.reset();
        Clock::setInstance(nullptr);
    }

    void aPasteWithNothingToPasteChangesNothing() {
        // With nothing on the clipboard, pasteNothingInto is expected to give an empty list for
        // the apply form.
        QCOMPARE(pasteNothingInto(apply()), QStringList());
    }

    void picturesGetTheAttachmentsBase() {
        const ReturnInfo r = records({"申请"}).value(0);
        // The base comes from AppConfig, so only its folder ending is pinned and the expected
        // addresses follow it.
        QString base = AppConfig::instance().string(AppConfig::kAttachmentsBase);
        QVERIFY(base.endsWith("/scm/attached/"));
        QCOMPARE(r.problem_pic, (QStringList{base + "a.jpg", base + "b.jpg"}));
        QCOMPARE(r.return_status, QJsonValue("申请"));

        // One slash however the path is written; a path out of the folder or to another site
        // gives no address.
        QJsonObject odd = info("2", "申请");
        // Of five entries, "/c.jpg" loses its leading slash. The parent-folder path, the other
        // site's address and the number 7 give nothing, and "d e.jpg" is percent-encoded to
        // "d%20e.jpg", which leaves two addresses.
        odd["problem_pic"] = QJsonArray{"/c.jpg", "../../etc/passwd", "http://elsewhere.example/x.jpg", 7, "d e.jpg"};
        const ReturnInfo o = ReturnInfo::setDataSource(QJsonObject{{"data", QJsonArray{odd}}}).value(0);
        QCOMPARE(o.problem_pic, (QStringList{base + "c.jpg", base + "d%20e.jpg"}));
    }

    // An empty list is not done, and one 申请 record, first or last, keeps a list from being done;
    // the list of 已处理 and 已完成 is done.
    void doneRule_data() {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("done");
        QTest::newRow("no record") << QStringList{} << false;
        QTest::newRow("waiting") << QStringList{"申请"} << false;
        QTest::newRow("waiting and handled") << QStringList{"申请", "已处理"} << false;
        QTest::newRow("handled and waiting") << QStringList{"已处理", "申请"} << false;
        QTest::newRow("all handled") << QStringList{"已处理", "已完成"} << true;
    }
    void doneRule() {
        QFETCH(QStringList, states);
        QTEST(RejectedViewController::isDone(records(states)), "done");
    }

    void waitingTime_data() {
        // The current time, 2015-06-01 08:00, is built in local time and passed as seconds since
        // the epoch.
        const qint64 now = QDateTime(QDate(2015, 6, 1), QTime(8, 0)).toSecsSinceEpoch();
        QTest::addColumn<QString>("created");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("text");
        // From 05-31 05:54:30 to 06-01 08:00:00 is 1 day 2 h 5 min 30 s; the seconds are dropped,
        // giving 1天2小时5分.
        QTest::newRow("1 d 2 h 5 m") << "2015-05-31 05:54:30" << now << "1天2小时5分";
        QTest::newRow("just now") << "2015-06-01 08:00:00" << now << "0天0小时0分";
        // A creation time after now shows as zero, not a negative span, and text that cannot be
        // read, or is empty, gives an empty string.
        QTest::newRow("in the future") << "2015-06-02 08:00:00" << now << "0天0小时0分";
        QTest::newRow("bad text") << "昨天" << now << "";
        QTest::newRow("missing") << "" << now << "";
    }
    void waitingTime() {
        QFETCH(QString, created);
        QFETCH(qint64, now);
        QTEST(RejectedViewController::waitingText(created, now), "text");
    }

    void applyChecks_data() {
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("reasonId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("error");
        // Quantity is checked first and must be a whole number from 1 up to the line's 2, so "",
        // "0", "3" and "2x" all fail. The padded " 2 " passes, so the quantity is trimmed before
        // it is read, while a name of one space counts as missing.
        QTest::newRow("no quantity") << "" << "5" << "a" << "1" << "请输入正确的数量";
        QTest::newRow("zero") << "0" << "5" << "a" << "1" << "请输入正确的数量";
        QTest::newRow("more than the line") << "3" << "5" << "a" << "1" << "请输入正确的数量";
        QTest::newRow("not a number") << "2x" << "5" << "a" << "1" << "请输入正确的数量";
        QTest::newRow("no reason") << "2" << "" << "a" << "1" << "请选择换货原因";
        QTest::newRow("no name") << " 2 " << "5" << " " << "1" << "请输入收件人姓名";
        QTest::newRow("no mobile") << "1" << "5" << "a" << "" << "请输入收件人电话";
        QTest::newRow("passes") << "2" << "5" << "a" << "1" << "";
    }
    void applyChecks() {
        QFETCH(QString, num);
        QFETCH(QString, reasonId);
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        // An empty id is passed as an undefined JSON value, the form a reason that was never
        // chosen takes.
        const QJsonValue reason = reasonId.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(reasonId);
        QTEST(RejectedViewController::check(num, QJsonValue("2"), reason, name, mobile), "error");
    }

    void applyThenWait() {
        // The clock is fixed at 2015-06-01 08:00 so the waiting text after the apply can be
        // compared exactly.
        FakeClockScope clock(QDateTime(QDate(2015, 6, 1), QTime(8, 0)).toMSecsSinceEpoch());
        auto* screen = apply();
        QCOMPARE(screen->step(), RejectedViewController::Step::Apply);
        QCOMPARE(screen->user->text(), QString("李四"));
        QCOMPARE(screen->moblie->text(), QString("13900002222"));
        // marked() has one entry in Apply, then 3 in Waiting and 5 in Handled.
        QCOMPARE(screen->marked().size(), 1);

        // A picture through the sheet, the picker and the cropper.
        screen->picView()->addButton()->click();
        ActionSheet* sheet = ActionSheet::lastShown();
        QVERIFY(sheet);
        const QStringList titles = sheet->buttonTitles();
        // Compared as a set, so the sheet's button order doesn't matter, and the album button is
        // found by its title.
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()), (QSet<QString>{"取消", "拍照", "从相册中选取"}));
        sheet->clickButton(int(titles.indexOf("从相册中选取")));
        QVERIFY(ImagePickerController::lastShown());
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(Qt::red);
        ImagePickerController::lastShown()->pickImage(photo);
        QVERIFY(ImageCropperViewController::lastShown());
        // For this 1200x900 photo, the crop frame is a 375-wide square starting at y 146.
        QCOMPARE(ImageCropperViewController::lastShown()->cropFrame(), QRectF(0, 146, 375, 375));
        ImageCropperViewController::lastShown()->confirm();
        QCOMPARE(screen->imageArray().size(), 1);
        QCOMPARE(screen->picView()->items().size(), 1);

        screen->num->setText("2");
        screen->remark->setPlainText("有划痕");
        // held() keeps the reply back until releaseAll, so the request can be inspected while the
        // apply is still running.
        env->backend().setReply("returnapply", FakeReply::errorEnvelope(0, QJsonObject{{"exchange_id", "31"}}).held());
        screen->clickButton();
        screen->clickButton(); // while it runs a second tap sends nothing
        // One held request after two taps shows that the second tap sent nothing.
        QTRY_COMPARE(env->backend().heldCount("returnapply"), 1);
        const RecordedRequest r = env->backend().lastRequest("returnapply");
        QCOMPARE(r.param("channels_id"), QString("12"));
        QCOMPARE(r.param("order_id"), QString("88"));
        QCOMPARE(r.param("consignee"), QString("李四"));
        QCOMPARE(r.param("mobile"), QString("13900002222"));
        QCOMPARE(r.param("message"), QString("有划痕"));
        // return_products travels as Base64 of a JSON array. It carries reason "1", the first one
        // shown, the line's "504" and the fixed appearance, packaging and problem_type values.
        const QJsonArray products =
            QJsonDocument::fromJson(QByteArray::fromBase64(r.param("return_products").toLatin1())).array();
        const QJsonObject expected{{"num", "2"},      {"exchange_reason_id", "1"}, {"appearance", "1"},
                                   {"packaging", "2"}, {"problem_type", "1"},      {"order_product_id", "504"}};
        QCOMPARE(products, QJsonArray{expected});
        // Counts the parts named file that decode as an image; the one cropped picture should be
        // the only one.
        int files = 0;
        for (const RecordedPart& part : r.parts)
            files += part.isFile() && part.name == u"file" && !QImage::fromData(part.data).isNull();
        QCOMPARE(files, 1);

        // Set before the held apply is released, since the screen next asks for record "31", the
        // id in the apply's reply.
        env->backend().setReply("returninfo", FakeReply::errorEnvelope(0, QJsonArray{info("31", "申请")}));
        env->backend().releaseAll();
        QTRY_COMPARE(screen->returnArray().size(), 1);
        QCOMPARE(env->backend().lastRequest("returninfo").param("exchange_id"), QString("31"));
        QCOMPARE(env->backend().lastRequest("returninfo").param("channels_id"), QString("12"));
        QCOMPARE(screen->step(), RejectedViewController::Step::Waiting);
        QCOMPARE(screen->marked().size(), 3);
        QCOMPARE(screen->because_d->text(), QString("质量问题")); // the name, not the id
        // From the record's default creation time, 2015-05-30 05:55:00, to the fixed 2015-06-01
        // 08:00 is 2 days 2 h 5 min.
        QCOMPARE(screen->dengdaiTime->text(), QString("2天2小时5分"));
        QCOMPARE(screen->user_d->text(), QString("张三"));
        // The record's two pictures are shown, and the waiting view offers no add button.
        QCOMPARE(screen->picViewD()->items().size(), 2);
        QVERIFY(!screen->picViewD()->addButton());
    }

    void refusedApplyKeepsTheForm() {
        auto* screen = apply();
        screen->num->setText("1");
        // A code of 1 is a refusal, and its message appears as an error HUD.
        env->backend().setReply("returnapply", FakeReply::errorEnvelope(1, QJsonValue(), "订单不存在"));
        screen->clickButton();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "订单不存在"));
        QCOMPARE(screen->step(), RejectedViewController::Step::Apply);
        QCOMPARE(screen->user->text(), QString("李四"));
        // 5 exceeds the line's 2, so the check fails on the screen and the recorded requests stay
        // at one.
        screen->num->setText("5");
        screen->clickButton();
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "请输入正确的数量"));
        QCOMPARE(env->backend().requestsFor("returnapply").size(), 1);
    }

    void handledStepChangesTheExpressNumber() {
        // Both records are past 申请, so the screen opens at Handled with the first record's express
        // number and handle message; the change then goes out for that record's id "9".
        auto* screen = show(QJsonArray{info("9", "已处理"), info("10", "已完成")});
        QTRY_COMPARE(screen->step(), RejectedViewController::Step::Handled);
        QCOMPARE(screen->marked().size(), 5);
        QCOMPARE(screen->kuaidi_g->text(), QString("SF100"));
        QCOMPARE(screen->back_message->text(), QString("已换新"));
        // A blank number is refused before any request. The spaces around " YT77 " are trimmed in
        // the number that is sent.
        screen->kuaidi_g->setText("  ");
        screen->clickFixkuaidi();
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "快递单号不能为空"));
        QCOMPARE(env->backend().requestsFor("expressmodify").size(), 0);
        screen->kuaidi_g->setText(" YT77 ");
        env->backend().setReply("expressmodify", FakeReply::errorEnvelope(0));
        screen->clickFixkuaidi();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "快递单号修改成功"));
        const RecordedRequest r = env->backend().lastRequest("expressmodify");
        QCOMPARE(r.param("exchange_id"), QString("9"));
        QCOMPARE(r.param("express_num"), QString("YT77"));
    }

    // Opened by the record's id alone there is no order line: the header shows the record's name
    // and its first picture, no price; the waiting step loads the pictures from the server.
    void recordAloneFillsTheHeader_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonArray>("pictures");
        QTest::addColumn<int>("step");
        QTest::newRow("waiting, two pictures") << "申请" << QJsonArray{"ev1.png", "ev2.png"} << int(RejectedViewController::Step::Waiting);
        QTest::newRow("waiting, none") << "申请" << QJsonArray{} << int(RejectedViewController::Step::Waiting);
        QTest::newRow("handled, one picture") << "已处理" << QJsonArray{"ev1.png"} << int(RejectedViewController::Step::Handled);
        QTest::newRow("handled, none") << "已处理" << QJsonArray{} << int(RejectedViewController::Step::Handled);
    }
    void recordAloneFillsTheHeader() {
        QFETCH(QString, status);
        QFETCH(QJsonArray, pictures);
        QFETCH(int, step);
        // Encodes a 40x40 square of one colour as PNG bytes, so each served picture can be told
        // apart by its colour.
        const auto png = [](const QColor& color) {
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(color);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return buffer.data();
        };
        // Served under the attachments path, so resolved picture names load from the fake
        // back-end.
        env->backend().serve("/scm/attached/ev1.png", png(QColor(200, 120, 40)), "image/png");
        env->backend().serve("/scm/attached/ev2.png", png(QColor(40, 120, 200)), "image/png");
        // Both caches are cleared so each data row loads the pictures from the fake server, not
        // from what an earlier row loaded.
        ImageLoader::shared().clearMemory();
        ImageLoader::shared().clearDisk();
        QJsonObject record = info("9", status);
        record["problem_pic"] = pictures;
        auto* screen = show(QJsonArray{record});
        QTRY_COMPARE(screen->returnArray().size(), 1);
        QCOMPARE(int(screen->step()), step);
        const auto colourOf = [](const QLabel* label) {
            return !label || label->pixmap().isNull() ? QColor() : label->pixmap().toImage().pixelColor(10, 10);
        };
        // The header entry shown is at index 1 in Waiting and at index 2 in Handled.
        const int shown = int(step == int(RejectedViewController::Step::Waiting) ? 1 : 2);
        const QLabel* image = screen->productImages().at(shown);
        QCOMPARE(screen->productNames().at(shown)->text(), QString("精华液"));
        QVERIFY(screen->productPrices().at(shown)->isHidden());
        // Hidden exactly when the record has no picture; otherwise it shows the first picture, the
        // orange one.
        QCOMPARE(image->isHidden(), pictures.isEmpty());
        if (!pictures.isEmpty())
            QTRY_COMPARE(colourOf(image), QColor(200, 120, 40));
        // Only the waiting step is checked for the record's picture view, so the handled rows end
        // here.
        if (step != int(RejectedViewController::Step::Waiting))
            return;
        QCOMPARE(screen->picViewD()->items().size(), pictures.size());
        // The picture view's parent is hidden when there are no pictures.
        QCOMPARE(screen->picViewD()->parentWidget()->isHidden(), pictures.isEmpty());
        // Asked afresh each time: the pictures are laid out again when the reasons arrive.
        const auto pictureColour = [&](int i) { return colourOf(screen->picViewD()->items().value(i)); };
        if (!pictures.isEmpty()) {
            QTRY_COMPARE(pictureColour(0), QColor(200, 120, 40));
            QTRY_COMPARE(pictureColour(1), QColor(40, 120, 200));
        }
    }

    void noRecordShowsAnEmptyWaitingStep() {
        auto* screen = show(QJsonArray{});
        // With an empty record list the screen shows an error, stays at Waiting, is not done and
        // leaves the time blank.
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "没有找到换货记录"));
        QCOMPARE(screen->step(), RejectedViewController::Step::Waiting);
        QVERIFY(!screen->done());
        QCOMPARE(screen->dengdaiTime->text(), QString());
        // The request for record "9" was still made.
        QCOMPARE(env->backend().lastRequest("returninfo").param("exchange_id"), QString("9"));
    }
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
