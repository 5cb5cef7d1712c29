// The shop settings: the rows read the shop information, every change goes out at once as a
// "merchantedit" upload with exactly its own parts, and the contact method screen.
#include "ScreenHost.h"
#include "account/FixMobileViewController.h"
#include "account/QRCodeBuilder.h"
#include "account/QRCodeGenerator.h"
#include "account/Ruvane.h"
#include "account/ShopScenes.h"
#include "account/ShopSettingViewController.h"
#include "core/PickerSView.h"
#include "platform/uikit/PickerView.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"
#include "support/ReadText.h"

#include <QBuffer>
#include <QTest>
#include <memory>

namespace {

// The shop address encoded into both the QR code row and the viewer.
const QString kUrl = QStringLiteral("http://wd.merivo.cn/shop.php?id=1024");

// Shop information as the settings screen receives it. Both picture fields are empty strings, and
// the contact kind is given by name, not by id.
QJsonObject shop() {
    return QJsonObject{{"merchant_name", "小花的衣橱"},
                       {"shop_desc", "只卖自己穿过说好的衣服"},
                       {"shop_logo", ""},
                       {"shop_background", ""},
                       {"url", kUrl},
                       {"contactinfo_type", "微信"},
                       {"contactinfo", "xiaohua_88"}};
}

// Names of the non-file parts of a multipart request, sorted so that comparisons do not depend on
// the order in which parts were added.
QStringList textPartNames(const RecordedRequest& r) {
    QStringList names;
    for (const RecordedPart& p : r.parts)
        if (!p.isFile())
            names << p.name;
    names.sort();
    return names;
}

// Used to check that text edits carry no file part and that picture uploads carry exactly one.
int fileParts(const RecordedRequest& r) {
    int n = 0;
    for (const RecordedPart& p : r.parts)
        n += p.isFile() ? 1 : 0;
    return n;
}

// A flat blue photo of the given pixel size for the picker to hand over.
QImage photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 220));
    return image;
}

} // namespace

class TestShopSetting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
    ShopSettingViewController* screen = nullptr;

    // Each call replaces the host, so any earlier screen and its navigation stack are destroyed.
    // The screen receives the information under the "dict" key.
    ShopSettingViewController* open(const QJsonObject& info = shop()) {
        host = std::make_unique<ScreenHost>();
        screen = host->push<ShopSettingViewController>(QLatin1String(ShopScenes::kShopSetting),
                                                       {{"dict", info}});
        return screen;
    }
    // Reads the value label of the single row in a section. The "<no cell>" text makes a missing
    // or differently typed cell fail the comparison with a readable value.
    QString rowText(int section) {
        auto* cell = qobject_cast<ShopValueCell*>(screen->tableView()->cellForRow({section, 0}));
        return cell ? cell->valueLabel()->text() : QStringLiteral("<no cell>");
    }
    // Returns a null image when the section's row is not a picture cell.
    QImage rowPicture(int section) {
        auto* cell = qobject_cast<ShopPictureCell*>(screen->tableView()->cellForRow({section, 0}));
        return cell ? cell->picture()->image() : QImage();
    }

private slots:
    // Clears the Main storyboard once and registers the shop scenes, so the scene identifiers
    // resolve in every test.
    void initTestCase() {
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        ShopScenes::registerScenes();
    }
    // Every test starts with a token set, a merchantedit reply of code 0 with a success message,
    // and no HUD, alert or action sheet left over from before.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        env->backend().setReply("merchantedit", FakeReply::codeEnvelope(0, {}, "修改成功"));
        Hud::reset();
        Alert::clearShown();
        ActionSheet::clearShown();
    }
    // The host is reset before the env, so the screens go while the backend they talk to still
    // exists. The loader's memory cache is emptied so that a logo fetched in one test is not
    // already held in the next.
    void cleanup() {
        Alert::clearShown();
        ActionSheet::clearShown();
        host.reset();
        screen = nullptr;
        ImageLoader::shared().clearMemory();
        Hud::reset();
        env.reset();
    }

    // There are six sections; the first row is 90 tall and the fourth 44. With no logo loaded,
    // image1() is null. The code row must then equal the 80-pixel code composed with an empty
    // logo, which leaves the frame alone in its centre.
    void rowsShowTheShopInformation() {
        open();
        QCOMPARE(screen->title(), QStringLiteral("店铺设置"));
        QCOMPARE(screen->tableView()->numberOfSections(), 6);
        QCOMPARE(screen->tableView()->rectForRow({0, 0}).height(), 90.0);
        QCOMPARE(screen->tableView()->rectForRow({3, 0}).height(), 44.0);
        QCOMPARE(rowText(ShopSettingViewController::Name), QStringLiteral("小花的衣橱"));
        QCOMPARE(rowText(ShopSettingViewController::Description), QStringLiteral("只卖自己穿过说好的衣服"));
        QCOMPARE(ReadText::of(rowText(ShopSettingViewController::Contact)), QStringLiteral("微信:xiaohua_88"));
        // The logo is not loaded: the code carries the empty frame in its centre.
        QVERIFY(screen->image1().isNull());
        const QImage expected = QRCodeBuilder::twoDimensionCodeImage(
            QRCodeGenerator::qrImageForString(kUrl, 80), QImage());
        QCOMPARE(rowPicture(ShopSettingViewController::QRCode), expected);
    }

    // The goods tab may hand the shop information over as a JSON object or as a map.
    void shopInformationArrivesEitherWay() {
        // The screen is instantiated directly rather than pushed, and the unique_ptr owns it.
        // dict() must come out as the same JSON object from either form.
        for (const QVariant& handed : {QVariant(shop()), QVariant(shop().toVariantMap())}) {
            std::unique_ptr<ViewController> vc(ScreenHost::main()->instantiateViewControllerWithIdentifier(
                QLatin1String(ShopScenes::kShopSetting), {{"dict", handed}}));
            auto* s = qobject_cast<ShopSettingViewController*>(vc.get());
            QVERIFY(s);
            QCOMPARE(s->dict(), shop());
        }
    }

    // The kind and number are joined with a colon, and a numeric number is accepted. A missing or
    // null kind, or an empty number, gives the not-set text.
    void contactText_data() {
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << QJsonObject{{"contactinfo_type", "QQ"}, {"contactinfo", "10001"}} << "QQ:10001";
        QTest::newRow("number as a number") << QJsonObject{{"contactinfo_type", "QQ"}, {"contactinfo", 10001}} << "QQ:10001";
        QTest::newRow("no kind") << QJsonObject{{"contactinfo", "10001"}} << "未设置";
        QTest::newRow("empty number") << QJsonObject{{"contactinfo_type", "QQ"}, {"contactinfo", ""}} << "未设置";
        QTest::newRow("null kind") << QJsonObject{{"contactinfo_type", QJsonValue::Null}, {"contactinfo", "1"}} << "未设置";
    }
    void contactText() {
        QFETCH(QJsonObject, info);
        QFETCH(QString, text);
        QCOMPARE(ReadText::of(ShopSettingViewController::contactText(info)), text);
    }

    // Name and description: the typed text goes out as it is (empty included) as the only
    // parameter besides the token, with no file; the row shows it once the server agrees.
    void textEditGoesOutAtOnce_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::newRow("name") << 3 << "设置您的店铺名" << "merchant_name" << " 新店名 ";
        QTest::newRow("empty name") << 3 << "设置您的店铺名" << "merchant_name" << "";
        QTest::newRow("description") << 4 << "设置您的店铺描述" << "shop_desc" << "每天上新";
    }
    // Tapping the name or description row shows a plain text-input alert tagged 211 or 212, with
    // an empty field. Confirming with button 1 sends the text untouched, leading and trailing
    // spaces and the empty string included. The reply updates dir() and the row while dict() keeps
    // the original, and the row selection is cleared afterwards.
    void textEditGoesOutAtOnce() {
        QFETCH(int, section);
        QFETCH(QString, title);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        open();
        screen->tableView()->tapRow({section, 0});
        Alert* alert = Alert::lastShown();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->style(), Alert::Style::PlainTextInput);
        QCOMPARE(alert->tag(), section == 3 ? 211 : 212);
        QCOMPARE(alert->buttonTitles(), QStringList({"取消", "确定"}));
        QCOMPARE(alert->textFieldPlaceholder(), section == 3 ? QStringLiteral("店铺名") : QStringLiteral("店铺描述"));
        QCOMPARE(alert->textFieldText(), QString()); // the current value is not filled in
        alert->setTextFieldText(typed);
        alert->clickButton(1);
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("设置成功"));
        const RecordedRequest r = env->backend().lastRequest("merchantedit");
        QCOMPARE(r.method, QByteArray("POST"));
        QVERIFY(r.hasQueryItem("sign"));
        QCOMPARE(textPartNames(r), QStringList({key, "token"}));
        QCOMPARE(r.part(key)->text(), typed);
        QCOMPARE(fileParts(r), 0);
        QCOMPARE(screen->dir().value(key).toString(), typed);
        QCOMPARE(rowText(section), typed);
        QCOMPARE(screen->dict(), shop()); // the handed-over information stays as it came
        QVERIFY(!screen->tableView()->indexPathForSelectedRow().isValid());
    }

    // Button 0 cancels, so the alert goes and nothing is sent. The description edit that follows
    // is the only merchantedit request and carries no merchant_name part. The name row keeps its
    // old value.
    void cancelSendsNothing() {
        open();
        screen->tableView()->tapRow({3, 0});
        Alert::lastShown()->setTextFieldText("x");
        Alert::lastShown()->clickButton(0);
        QVERIFY(!Alert::lastShown());
        // A later edit that does go out is the only request the server sees.
        screen->tableView()->tapRow({4, 0});
        Alert::lastShown()->setTextFieldText("y");
        Alert::lastShown()->clickButton(1);
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("设置成功"));
        const QList<RecordedRequest> sent = env->backend().requestsFor("merchantedit");
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().part("merchant_name"));
        QCOMPARE(rowText(3), QStringLiteral("小花的衣橱"));
    }

    void failedEditChangesNothing_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << FakeReply::codeEnvelope(3, {}, "店铺名已被使用") << "店铺名已被使用";
        QTest::newRow("connection lost") << FakeReply::dropped() << "网络错误";
    }
    // A refusal carrying the server's message and a dropped connection both end in an error HUD,
    // with the name row and dir() left as they were.
    void failedEditChangesNothing() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        env->backend().setReply("merchantedit", reply);
        open();
        screen->tableView()->tapRow({3, 0});
        Alert::lastShown()->setTextFieldText("别的名字");
        Alert::lastShown()->clickButton(1);
        QTRY_COMPARE(Hud::lastShown().text, shown);
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(rowText(3), QStringLiteral("小花的衣橱"));
        QCOMPARE(screen->dir(), shop());
    }

    // --- contact method -----------------------------------------------------------------------

    void contactMethodSavedShowsInTheRow() {
        // Tapping the contact row pushes the contact screen, pre-filled from the shop; the kind
        // name there maps to id "4". Picking row 2 makes the id "3". The request sends that id
        // while dir() stores the kind's name. The screen pops itself 500 ms after success and is
        // still on top at 499.
        FakeClockScope clock;
        open();
        screen->tableView()->tapRow({5, 0});
        auto* fix = qobject_cast<FixMobileViewController*>(host->nav->topViewController());
        QVERIFY(fix);
        QVERIFY(fix->hidesBottomBarWhenPushed());
        QCOMPARE(fix->title(), QStringLiteral("修改联系方式"));
        QCOMPARE(fix->typeField()->text(), QStringLiteral("微信"));
        QCOMPARE(fix->num()->text(), QStringLiteral("xiaohua_88"));
        QCOMPARE(fix->typeId(), QStringLiteral("4"));
        fix->picker()->picker()->userSelectRow(2, 0); // the seller turns to "旺旺"
        fix->num()->setText("hua88");
        fix->rightBarButtonItem()->trigger();
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("设置成功"));
        const RecordedRequest r = env->backend().lastRequest("merchantedit");
        QCOMPARE(textPartNames(r), QStringList({"contactinfo", "contactinfo_type", "token"}));
        QCOMPARE(r.part("contactinfo_type")->text(), QStringLiteral("3"));
        QCOMPARE(r.part("contactinfo")->text(), QStringLiteral("hua88"));
        QCOMPARE(fileParts(r), 0);
        // The settings keep the kind's name, not its id.
        QCOMPARE(screen->dir().value("contactinfo_type").toString(), QStringLiteral("旺旺"));
        QCOMPARE(ReadText::of(rowText(5)), QStringLiteral("旺旺:hua88"));
        clock->advance(499);
        QCOMPARE(host->nav->topViewController(), fix);
        clock->advance(1);
        QCOMPARE(host->nav->topViewController(), screen);
    }

    void contactChecksBeforeSending_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("typeId");
        QTest::addColumn<QString>("error");
        QTest::newRow("kind none of the four") << "邮箱" << "a@b.cn" << "0" << "请选择联系方式";
        QTest::newRow("no kind yet: QQ chosen") << "" << "  " << "1" << "请填写联系号码";
        QTest::newRow("known kind, no number") << "电话号码" << "" << "2" << "请填写联系号码";
    }
    // An unknown kind gives id "0" and the kind error, with focus moved to the kind field. An
    // empty kind defaults to QQ with id "1". A number that is empty or only spaces gives the
    // number error, with focus on the number field. Every error HUD blocks touches. After row 0 is
    // picked and a number typed, exactly one request has gone out, so the failed attempt sent
    // nothing.
    void contactChecksBeforeSending() {
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(QString, typeId);
        QFETCH(QString, error);
        host = std::make_unique<ScreenHost>();
        auto* fix = host->push<FixMobileViewController>(QLatin1String(ShopScenes::kFixMobile),
                                                        {{"contactinfo_type", kind},
                                                         {"contactinfo", number}});
        QCOMPARE(fix->typeId(), typeId);
        if (kind.isEmpty())
            QCOMPARE(fix->typeField()->text(), QStringLiteral("QQ"));
        fix->tijiao();
        QCOMPARE(Hud::lastShown().text, error);
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QVERIFY(Hud::lastShown().blocksTouches);
        QWidget* expected = typeId == u"0" ? fix->typeField() : fix->num();
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        // Put right, it goes out, and that is the only request the server sees.
        fix->picker()->picker()->userSelectRow(0, 0);
        fix->num()->setText("10001");
        fix->tijiao();
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("设置成功"));
        QCOMPARE(env->backend().requestsFor("merchantedit").size(), 1);
    }

    // Submitting the pre-filled values to a refusing server shows its message, keeps the contact
    // screen on top and leaves dir() untouched.
    void contactRefusedStays() {
        env->backend().setReply("merchantedit", FakeReply::codeEnvelope(1, {}, "联系方式不正确"));
        open();
        screen->tableView()->tapRow({5, 0});
        auto* fix = qobject_cast<FixMobileViewController*>(host->nav->topViewController());
        fix->tijiao();
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("联系方式不正确"));
        QCOMPARE(host->nav->topViewController(), fix);
        QCOMPARE(screen->dir(), shop());
    }

    // --- pictures ----------------------------------------------------------------------------

    // Library picture -> scaled (never enlarged) -> cropped in the kind's frame -> uploaded as
    // the kind's one file part with nothing but the token beside it; then back to the goods tab.
    void pictureUpload_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("cropped");
        QTest::addColumn<QString>("key");
        QTest::newRow("logo from a large photo") << 0 << QSize(3000, 2000) << QSize(960, 640) << "shop_logo";
        QTest::newRow("background, small picture") << 1 << QSize(500, 300) << QSize(500, 300) << "background";
    }
    // The tapped section plus one is the picture kind: 1 for the logo, 2 for the background. Sheet
    // button 1 opens the photo library. A 3000×2000 pick reaches the cropper as 960×640, while
    // 500×300 passes through unchanged. The cropper allows up to 3× zoom inside the frame that
    // cropFrame gives for the kind and screen size. Confirming shows the working HUD and closes
    // the cropper. On success the upload holds the token and one JPEG file part named by the kind,
    // with filename shop_logo.jpg for both kinds.
    void pictureUpload() {
        QFETCH(int, section);
        QFETCH(QSize, picked);
        QFETCH(QSize, cropped);
        QFETCH(QString, key);
        FakeClockScope clock;
        open();
        screen->tableView()->tapRow({section, 0});
        QCOMPARE(screen->type(), section + 1);
        ActionSheet* sheet = ActionSheet::lastShown();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString());
        QCOMPARE(sheet->buttonTitles(), QStringList({"拍照", "从相册中选取", "取消"}));
        sheet->clickButton(1);
        ImagePickerController* picker = ImagePickerController::lastShown();
        QVERIFY(picker);
        QCOMPARE(picker->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
        picker->pickImage(photo(picked.width(), picked.height()));
        ImageCropperViewController* cropper = ImageCropperViewController::lastShown();
        QVERIFY(cropper);
        QVERIFY(ImagePickerController::shown().isEmpty());
        QCOMPARE(cropper->originalImage().size(), cropped);
        QCOMPARE(cropper->limitScaleRatio(), 3.0);
        QCOMPARE(cropper->cropFrame(),
                 ShopSettingViewController::cropFrame(section + 1, QSizeF(screen->size())));
        cropper->confirm();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("上传中"));
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Working);
        QVERIFY(ImageCropperViewController::shown().isEmpty());
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("成功上传图片"));

        const RecordedRequest r = env->backend().lastRequest("merchantedit");
        QCOMPARE(textPartNames(r), QStringList{"token"});
        QCOMPARE(fileParts(r), 1);
        const RecordedPart* file = r.part(key);
        QVERIFY(file);
        QCOMPARE(file->filename, QStringLiteral("shop_logo.jpg"));
        QCOMPARE(file->contentType, QByteArray("image/jpeg"));
        QVERIFY(!QImage::fromData(file->data, "JPEG").isNull());
        // The pictures of the screen are not updated; it goes back half a second later.
        QCOMPARE(screen->dir(), shop());
        clock->advance(500);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    // The logo frame is a full-width square centred vertically, at (603 − 375) / 2 = 114. The
    // background frame is full width, 135 tall for a 390 width, and also centred: (603 − 135) / 2
    // = 234.
    void cropFrames() {
        QCOMPARE(ShopSettingViewController::cropFrame(1, QSizeF(375, 603)), QRectF(0, 114, 375, 375));
        QCOMPARE(ShopSettingViewController::cropFrame(2, QSizeF(390, 603)), QRectF(0, 234, 390, 135));
    }

    // Sheet button 0 asks for the camera. With no camera available, nothing is presented.
    void cameraMissingDoesNothing() {
        open();
        screen->tableView()->tapRow({0, 0});
        ActionSheet::lastShown()->clickButton(0);
        QVERIFY(!ImagePickerController::lastShown());
        QVERIFY(!screen->presentedViewController());
    }

    void failedUploadStays_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, {}, "图片格式错误") << "图片格式错误";
        QTest::newRow("connection lost") << FakeReply::dropped() << "请检查网络";
    }
    // After a failure the settings screen is still on top a full second later, so the half-second
    // return happens only after a successful upload.
    void failedUploadStays() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        env->backend().setReply("merchantedit", reply);
        FakeClockScope clock;
        open();
        screen->tableView()->tapRow({1, 0});
        ActionSheet::lastShown()->clickButton(1);
        ImagePickerController::lastShown()->pickImage(photo(800, 800));
        ImageCropperViewController::lastShown()->confirm();
        QTRY_COMPARE(Hud::lastShown().text, shown);
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        clock->advance(1000);
        QCOMPARE(host->nav->topViewController(), screen);
    }

    // --- QR code -----------------------------------------------------------------------------

    // A logo the loader already holds is the code's centre at once.
    void loadedLogoSitsInTheCode() {
        // The backend serves the logo and the shared loader fetches it before the screen opens, so
        // the loader already holds it. The screen composes it into the 80×80 code at once, and the
        // code's centre pixel takes the logo's colour.
        QImage logo(60, 60, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 60));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        env->backend().serve("/logo.png", png, "image/png");
        const QString address = env->backend().baseUrl() + "/logo.png";
        bool loaded = false;
        ImageLoader::shared().downloadImage(address, [&loaded](const QImage&, bool ok) { loaded = ok; });
        QTRY_VERIFY(loaded);
        QJsonObject info = shop();
        info.insert("shop_logo", address);
        open(info);
        QCOMPARE(screen->image1().pixelColor(30, 30), QColor(200, 30, 60));
        const QImage code = rowPicture(ShopSettingViewController::QRCode);
        QCOMPARE(code.size(), QSize(80, 80));
        QCOMPARE(code.pixelColor(40, 40), QColor(200, 30, 60));
    }

    // Row 2 presents the viewer from the tab controller. Its code is built at the screen's width
    // and anchored to the code cell's picture view, with that view's geometry as the reference
    // rect. A tap followed by the finished transition dismisses it.
    void tapOnTheCodeOpensTheViewer() {
        open();
        screen->tableView()->tapRow({2, 0});
        auto* viewer = qobject_cast<Ruvane*>(host->tabs->presentedViewController());
        QVERIFY(viewer);
        viewer->finishTransition();
        const int w = screen->width();
        QCOMPARE(viewer->image(), QRCodeBuilder::twoDimensionCodeImage(
                                      QRCodeGenerator::qrImageForString(kUrl, w), QImage()));
        QCOMPARE(viewer->image().width(), w);
        QVERIFY(viewer->blurredBackground());
        QCOMPARE(viewer->imageViewBackgroundColor(), QColor(0, 122, 255));
        auto* cell = qobject_cast<ShopPictureCell*>(screen->tableView()->cellForRow({2, 0}));
        QCOMPARE(viewer->imageInfo().referenceView.data(), static_cast<QWidget*>(cell));
        QCOMPARE(viewer->imageInfo().referenceRect, cell->picture()->geometry());
        viewer->tap();
        viewer->finishTransition();
        QVERIFY(!host->tabs->presentedViewController());
    }

    // Without a url there is no code picture, and tapping its row presents nothing.
    void noAddressNoCode() {
        QJsonObject info = shop();
        info.remove("url");
        open(info);
        QVERIFY(rowPicture(ShopSettingViewController::QRCode).isNull());
        screen->tableView()->tapRow({2, 0});
        QVERIFY(!host->tabs->presentedViewController());
    }
};

QTEST_MAIN(TestShopSetting)
#include "tst_shopsetting.moc"
