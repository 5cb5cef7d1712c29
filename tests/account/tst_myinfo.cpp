// The personal-info screen: its rows from the profile, the name and e-mail alerts, and the shop
// logo's way from the picker through the cropper to the upload.
#include "ScreenHost.h"
#include "account/MyInfoViewController.h"
#include "account/MyScenes.h"
#include "core/NetApi.h"
#include "platform/net/HttpManager.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/KeyboardManager.h"
#include "platform/uikit/Label.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Fills the whole image with one known colour, so a pixel read back from a downloaded logo can be
// compared with exactly this colour; callers pick the size to steer how the screen scales the
// picture.
QImage picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

// An invalid QVariant becomes Undefined, so the "absent field" rows reach NetApi as missing; a
// QVariant holding nullptr converts through fromVariant to a JSON null, which is a different case
// for the screen.
QJsonValue value(const QVariant& v) {
    return v.isValid() ? QJsonValue::fromVariant(v) : QJsonValue(QJsonValue::Undefined);
}

} // namespace

// Each test gets a fresh TestEnv and ScreenHost from init(), and cleanup() tears them down in the
// reverse order, so no screen, alert or cached profile carries over to the next test.
class TestMyInfo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Holds the navigation stack that open() pushes onto; it is reset before env in cleanup(), so
    // the screens go away while the fake backend still exists.
    std::unique_ptr<ScreenHost> host;

    // Pushes the scene registered under "myinfo" onto the host's stack, which triggers the
    // screen's appearance and so its merchantinfo request; the returned pointer is only used while
    // the screen stays pushed.
    MyInfoViewController* open() {
        auto* screen = host->push<MyInfoViewController>(QStringLiteral("myinfo"));
        return screen;
    }
    // Gets the cell through the controller's own data-source method and casts it without a check,
    // so only value rows such as (0,1), (0,2), (1,0) and (1,1) may be passed; (0,0) is the logo
    // cell.
    MyInfoValueCell* valueCell(MyInfoViewController* s, int section, int row) {
        return static_cast<MyInfoValueCell*>(s->cellForRow(s->tableView(), {section, row}));
    }

private slots:
    // Runs once: the main host is emptied and the scenes are registered, so pushing by identifier
    // and reading storyboardIdentifier() work in every test.
    void initTestCase() {
        ScreenHost::main()->clear();
        MyScenes::registerScenes();
    }
    // Every test starts signed in with token "tok" and with a merchantinfo reply that has an empty
    // shop_logo, so the load on appearance succeeds unless a test scripts otherwise; the recorded
    // alerts and sheets are cleared so lastShown() cannot return one from an earlier test.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        env->backend().setReply("merchantinfo",
                                FakeReply::codeEnvelope(0, QJsonObject{{"shop_logo", ""}}));
        NetApi::defaultNetApi().clearProfileCache();
        Alert::clearShown();
        ActionSheet::clearShown();
        host = std::make_unique<ScreenHost>();
    }
    // The host goes first, so the screen is destroyed while the backend and the profile cache it
    // reads still exist; env is dropped last.
    void cleanup() {
        host.reset();
        Alert::clearShown();
        ActionSheet::clearShown();
        NetApi::defaultNetApi().clearProfileCache();
        env.reset();
    }

    // --- rows ----------------------------------------------------------------------------------

    void rowsShowTheProfile_data() {
        // Inputs are the three profile fields; mobileText and marker are what row (0,1) must show,
        // and nameText is what row (1,0) must show.
        QTest::addColumn<QVariant>("mobile");
        QTest::addColumn<QVariant>("userName");
        QTest::addColumn<QVariant>("realName");
        QTest::addColumn<QString>("mobileText");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("nameText");
        // QVariant() is an absent field, QVariant::fromValue(nullptr) a null one.
        const QVariant none;
        const QVariant null = QVariant::fromValue(nullptr);
        // Traced through the rows: with nothing loaded the marker stays hidden, an empty number or
        // a null login name shows it, and an empty or null real name shows "未设置".
        QTest::newRow("profile not loaded yet")
            << none << none << none << "设置" << false << "未设置";
        QTest::newRow("empty number")
            << QVariant("") << QVariant("li") << QVariant("") << "设置" << true << "未设置";
        QTest::newRow("number, no login name")
            << QVariant("13800000000") << null << null << "13800000000" << true << "未设置";
        QTest::newRow("all set") << QVariant("13800000000") << QVariant("lixiao")
                                 << QVariant("李晓") << "13800000000" << false << "李晓";
    }
    // Besides the profile rows this fixes the layout: three rows above, two below, a 90-high logo
    // row and 44-high value rows; row (1,1) reads "未设置" in every row because init() clears the
    // profile, so no e-mail is set.
    void rowsShowTheProfile() {
        QFETCH(QVariant, mobile);
        QFETCH(QVariant, userName);
        QFETCH(QVariant, realName);
        QFETCH(QString, mobileText);
        QFETCH(bool, marker);
        QFETCH(QString, nameText);
        NetApi& api = NetApi::defaultNetApi();
        api.setMobile(value(mobile));
        api.setUser_name(value(userName));
        api.setReal_name(value(realName));
        auto* s = open();
        QCOMPARE(s->title(), QStringLiteral("个人信息"));
        QCOMPARE(s->numberOfRows(s->tableView(), 0), 3);
        QCOMPARE(s->numberOfRows(s->tableView(), 1), 2);
        QCOMPARE(s->heightForRow(s->tableView(), {0, 0}), 90.0);
        QCOMPARE(s->heightForRow(s->tableView(), {1, 1}), 44.0);
        MyInfoValueCell* m = valueCell(s, 0, 1);
        QCOMPARE(m->titleLabel()->text(), QStringLiteral("手机号/登陆名"));
        QCOMPARE(m->valueLabel()->text(), mobileText);
        QCOMPARE(!m->marker()->isHidden(), marker);
        // The password row's value label carries the fixed text "密码修改" rather than a profile
        // value.
        QCOMPARE(valueCell(s, 0, 2)->valueLabel()->text(), QStringLiteral("密码修改"));
        QCOMPARE(valueCell(s, 1, 0)->valueLabel()->text(), nameText);
        QCOMPARE(valueCell(s, 1, 1)->valueLabel()->text(), QStringLiteral("未设置"));
    }

    // A shop_logo of ten characters with no scheme is kept in picUrl, but building the logo cell
    // starts no download; a full address served by the fake backend is fetched and shown.
    void shortLogoAddressShowsThePlaceholderWithoutLoading() {
        const QString address = env->backend().baseUrl() + "/logo.png";
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture(30, 30).save(&png, "PNG");
        env->backend().serve("/logo.png", png.data(), "image/png");
        // Both caches are emptied, so the pixel check further down can only pass after a real
        // download of /logo.png.
        ImageLoader::shared().clearMemory();
        ImageLoader::shared().clearDisk();

        env->backend().setReply(
            "merchantinfo", FakeReply::codeEnvelope(0, QJsonObject{{"shop_logo", "0123456789"}}));
        auto* s = open();
        // QTRY is needed because merchantinfo is answered asynchronously after the screen appears.
        QTRY_COMPARE(s->picUrl(), QStringLiteral("0123456789"));
        // Counting downloads on both sides of cellForRow proves the short value never reaches the
        // loader.
        const int before = ImageLoader::shared().downloadsStarted();
        s->cellForRow(s->tableView(), {0, 0});
        QCOMPARE(ImageLoader::shared().downloadsStarted(), before);

        // Each appearance asks again; a real address is loaded into the logo.
        env->backend().setReply("merchantinfo",
                                FakeReply::codeEnvelope(0, QJsonObject{{"shop_logo", address}}));
        // Popping and pushing again gives a new appearance, which sends merchantinfo again and
        // picks up the newly scripted reply.
        host->nav->popViewController(false);
        s = open();
        QTRY_COMPARE(s->picUrl(), address);
        auto* cell = static_cast<MyInfoLogoCell*>(s->cellForRow(s->tableView(), {0, 0}));
        // (15,15) is the centre of the 30x30 PNG; PNG is lossless, so the colour must match
        // picture() exactly.
        QTRY_VERIFY(!cell->logo()->pixmap().isNull() &&
                    cell->logo()->pixmap().toImage().pixelColor(15, 15) == QColor(200, 120, 40));
    }

    // A dropped connection shows the fixed "网络错误", while a reply with a non-zero code shows the
    // server's own message.
    void failedMerchantinfoShowsWhy_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("transport") << FakeReply::dropped() << "网络错误";
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, {}, "店铺不存在") << "店铺不存在";
    }
    void failedMerchantinfoShowsWhy() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        env->backend().setReply("merchantinfo", reply);
        auto* s = open();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, error));
        // picUrl stays empty, so nothing from a failed reply is stored.
        QCOMPARE(s->picUrl(), QString());
    }

    // The manager is switched on first, so it is visible that showing the screen turns it off and
    // popping the screen turns it back on.
    void keyboardManagerIsOffWhileTheScreenShows() {
        KeyboardManager::sharedManager().setEnabled(true);
        open();
        QVERIFY(!KeyboardManager::sharedManager().isEnabled());
        host->nav->popViewController(false);
        QVERIFY(KeyboardManager::sharedManager().isEnabled());
    }

    // Rows 1 and 2 of the first section push the scenes with these storyboard identifiers.
    void rowsLeadToBindingAndPassword_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("scene");
        QTest::newRow("mobile") << 1 << "mobile_bind";
        QTest::newRow("password") << 2 << "fixmi";
    }
    void rowsLeadToBindingAndPassword() {
        QFETCH(int, row);
        QFETCH(QString, scene);
        auto* s = open();
        s->tableView()->tapRow({0, row});
        QCOMPARE(host->nav->topViewController()->storyboardIdentifier(), scene);
    }

    // --- name and e-mail -------------------------------------------------------------------------

    void nameAndEmailAreSentAsTypedAndShownAtOnce_data() {
        // tag identifies which alert came back (211 name, 212 e-mail); key is the form field that
        // carries the text; working says whether "提交中" is up while the request is held, which is
        // only the case for the e-mail.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("working");
        QTest::newRow("name") << 0 << "李晓"
                              << "最好设置为您的真实姓名"
                              << "姓名" << 211 << "real_name" << false;
        // An empty name is still sent and stored; the cell then falls back to "未设置".
        QTest::newRow("empty name") << 0 << ""
                                    << "最好设置为您的真实姓名"
                                    << "姓名" << 211 << "real_name" << false;
        QTest::newRow("e-mail") << 1 << "li@example.com"
                                << "请输入邮箱地址"
                                << "邮箱" << 212 << "email" << true;
    }
    void nameAndEmailAreSentAsTypedAndShownAtOnce() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, placeholder);
        QFETCH(int, tag);
        QFETCH(QString, key);
        QFETCH(bool, working);
        // A held reply keeps the request open, so the state during the request can be checked
        // before releaseAll() answers it.
        env->backend().setReply("useredit", FakeReply::codeEnvelope(0).held());
        auto* s = open();
        s->tableView()->tapRow({1, row});
        Alert* alert = Alert::lastShown();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->message(), QString());
        QCOMPARE(alert->buttonTitles(), QStringList({"取消", "确定"}));
        QCOMPARE(alert->style(), Alert::Style::PlainTextInput);
        QCOMPARE(alert->textFieldPlaceholder(), placeholder);
        QCOMPARE(alert->tag(), tag);
        alert->setTextFieldText(typed);
        // Button 1 is "确定"; button 0, "取消", is the path checked in cancellingTheAlertSendsNothing.
        alert->clickButton(1);
        // A held count of 1 proves exactly one useredit request reached the backend.
        QTRY_COMPARE(env->backend().heldCount("useredit"), 1);
        const RecordedRequest r = env->backend().lastRequest("useredit");
        QVERIFY(r.hasFormField(key));
        QCOMPARE(r.form.value(key), typed);
        QVERIFY(r.hasQueryItem("sign"));
        // Comparing against the flag also proves that a name edit shows no working HUD.
        QCOMPARE(Hud::kind() == Hud::Kind::Working && Hud::text() == "提交中", working);

        // Once released, the success HUD appears, NetApi holds the typed text, and the row shows
        // it without a reload, or "未设置" for an empty name.
        env->backend().releaseAll();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "设置成功"));
        const QJsonValue stored = key == "real_name" ? NetApi::defaultNetApi().real_name()
                                                     : NetApi::defaultNetApi().email();
        QCOMPARE(stored, QJsonValue(typed));
        const QString shown = typed.isEmpty() ? QStringLiteral("未设置") : typed;
        QCOMPARE(valueCell(s, 1, row)->valueLabel()->text(), shown);
    }

    void cancellingTheAlertSendsNothing() {
        auto* s = open();
        s->tableView()->tapRow({1, 0});
        Alert::lastShown()->setTextFieldText("李晓");
        // The queue size is taken before the click, so an unchanged count after "取消" shows that no
        // request was queued.
        const int queued = HttpManager::defaultManager().queuedOperationCount();
        Alert::lastShown()->clickButton(0);
        QCOMPARE(HttpManager::defaultManager().queuedOperationCount(), queued);
        QCOMPARE(Hud::shown().size(), 0);
        QVERIFY(!Alert::lastShown());
    }

    // The same two failure kinds as merchantinfo, here with a server message about the e-mail
    // format.
    void refusedOrFailedChangeKeepsTheOldValue_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("transport") << FakeReply::dropped() << "网络错误";
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, {}, "邮箱格式不正确")
                                 << "邮箱格式不正确";
    }
    void refusedOrFailedChangeKeepsTheOldValue() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        // A known old e-mail is set first, so the check after the failure can tell that neither
        // NetApi nor the row took "new".
        NetApi::defaultNetApi().setEmail(QStringLiteral("old@example.com"));
        env->backend().setReply("useredit", reply);
        auto* s = open();
        s->tableView()->tapRow({1, 1});
        Alert::lastShown()->setTextFieldText("new");
        Alert::lastShown()->clickButton(1);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, error));
        QCOMPARE(NetApi::defaultNetApi().email(), QJsonValue("old@example.com"));
        QCOMPARE(valueCell(s, 1, 1)->valueLabel()->text(), QStringLiteral("old@example.com"));
    }

    // --- shop logo -------------------------------------------------------------------------------

    void cameraChoiceDoesNothingHere() {
        // Tapping the logo row shows a sheet without a title offering camera, album and cancel;
        // choosing the camera presents nothing and shows no HUD.
        auto* s = open();
        s->tableView()->tapRow({0, 0});
        ActionSheet* sheet = ActionSheet::lastShown();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString());
        QCOMPARE(sheet->buttonTitles(), QStringList({"拍照", "从相册中选取", "取消"}));
        sheet->clickButton(0);
        QVERIFY(!ImagePickerController::lastShown());
        QVERIFY(!s->presentedViewController());
        QCOMPARE(Hud::shown().size(), 0);
    }

    void pickedPictureIsScaledCroppedAndUploaded() {
        // The fake clock lets the delayed pop after a successful upload be stepped to the
        // millisecond.
        FakeClockScope clock;
        env->backend().setReply("merchantedit", FakeReply::codeEnvelope(0).held());
        auto* s = open();
        s->tableView()->tapRow({0, 0});
        ActionSheet::lastShown()->clickButton(1);
        ImagePickerController* picker = ImagePickerController::lastShown();
        QVERIFY(picker);
        QCOMPARE(picker->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
        QCOMPARE(picker->mediaTypes(), QStringList{ImagePickerController::mediaTypeImage()});
        // 1280x960 goes to the cropper as 853x640: the 960 height becomes 640, and the width
        // 1280·640/960 = 853.33 is cut to 853.
        picker->pickImage(picture(1280, 960));

        ImageCropperViewController* cropper = ImageCropperViewController::lastShown();
        QVERIFY(cropper);
        // The picker is dismissed before the cropper takes its place.
        QVERIFY(!ImagePickerController::lastShown());
        QCOMPARE(cropper->originalImage().size(), QSize(853, 640));
        const QSize view = s->view()->size();
        // The crop frame is a square as wide as the screen's view, centred vertically; a 375x667
        // view, for example, gives y = (667 − 375) / 2 = 146.
        QCOMPARE(cropper->cropFrame(),
                 QRectF(0, (view.height() - view.width()) / 2.0, view.width(), view.width()));
        QCOMPARE(cropper->limitScaleRatio(), 3.0);
        // Confirming dismisses the cropper and puts up the "上传中" working HUD at once, before any
        // reply.
        cropper->confirm();
        QVERIFY(!s->presentedViewController());
        QCOMPARE(Hud::kind(), Hud::Kind::Working);
        QCOMPARE(Hud::text(), QStringLiteral("上传中"));

        QTRY_COMPARE(env->backend().heldCount("merchantedit"), 1);
        const RecordedRequest r = env->backend().lastRequest("merchantedit");
        QVERIFY(r.hasQueryItem("sign"));
        // The logo travels as a multipart part named shop_logo with a .jpg name and JPEG type; the
        // decoded image is the 640x640 crop, and token is the only other body field.
        const RecordedPart* logo = r.part("shop_logo");
        QVERIFY(logo);
        QCOMPARE(logo->filename, QStringLiteral("shop_logo.jpg"));
        QCOMPARE(logo->contentType, QByteArray("image/jpeg"));
        const QImage sent = QImage::fromData(logo->data, "JPEG");
        QCOMPARE(sent.size(), QSize(640, 640));
        QCOMPARE(r.bodyFields().keys(), QStringList{"token"});

        env->backend().releaseAll();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "成功上传图片"));
        // After the success HUD the screen stays until 500 ms have passed: at 499 ms it is still
        // on top, and at 500 ms the stack is back at its root.
        QCOMPARE(host->nav->topViewController(), s);
        clock->advance(499);
        QCOMPARE(host->nav->topViewController(), s);
        clock->advance(1);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    // The transport text here, "请检查网络", differs from the "网络错误" that merchantinfo and useredit
    // failures show.
    void failedUploadKeepsTheScreen_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("transport") << FakeReply::dropped() << "请检查网络";
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, {}, "图片太大") << "图片太大";
    }
    void failedUploadKeepsTheScreen() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        FakeClockScope clock;
        env->backend().setReply("merchantedit", reply);
        auto* s = open();
        // UPlodaHeadPic is called directly, skipping the picker and the cropper, so only the
        // upload's failure handling is exercised.
        s->UPlodaHeadPic(picture(100, 100));
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, error));
        // 5000 ms is well beyond the 500 ms delay after a success, so a failure is shown never to
        // pop the screen.
        clock->advance(5000);
        QCOMPARE(host->nav->topViewController(), s);
    }

    void cancelledPickerOrCropperUploadsNothing_data() {
        QTest::addColumn<bool>("atCropper");
        QTest::newRow("picker") << false;
        QTest::newRow("cropper") << true;
    }
    void cancelledPickerOrCropperUploadsNothing() {
        QFETCH(bool, atCropper);
        auto* s = open();
        // editPortrait puts up the same sheet as the logo row; button 1 is the album.
        s->editPortrait();
        ActionSheet::lastShown()->clickButton(1);
        if (atCropper) {
            ImagePickerController::lastShown()->pickImage(picture(300, 500));
            // Narrower than 640: handed to the cropper as it is.
            QCOMPARE(ImageCropperViewController::lastShown()->originalImage().size(),
                     QSize(300, 500));
            ImageCropperViewController::lastShown()->cancel();
        } else {
            ImagePickerController::lastShown()->cancel();
        }
        // Neither cancel leaves anything presented, and no HUD appeared.
        QVERIFY(!s->presentedViewController());
        QCOMPARE(Hud::shown().size(), 0); // an upload would show "上传中" first
    }
};

QTEST_MAIN(TestMyInfo)
#include "tst_myinfo.moc"
