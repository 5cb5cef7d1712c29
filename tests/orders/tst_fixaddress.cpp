// The address completion: the order the fields are checked in, the exact request it saves
// with, a pasted text split into the six fields, the text boxes' return key and a second tap
// while saving.
#include "account/ScreenHost.h"
#include "core/PickCustomView.h"
#include "core/ShopCar.h"
#include "orders/FixAddressController.h"
#include "orders/PurchaseOrderScenes.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/PickerView.h"
#include "support/TestEnv.h"
#include "support/UnownedClipboard.h"

#include <QTest>
#include <memory>

namespace {

// Tests the address completion screen, FixAddressController, against a fake back-end. detail
// supplies the order it opens with, whose district is JSON null, and open pushes the screen with
// that order through the order scenes. init points the configuration at the area database under
// MERIVO_SOURCE_DIR and has ShopCar read it before the scenes are registered, so the area picker
// has areas to offer. The field checks are tested directly through checkFields; the other tests
// type into the screen, tap save or the paste split, and read back the recorded requests, alerts
// and HUDs.
SporderDetail detail() {
    return SporderDetail::setDataSource(QJsonObject{
        {"order_id", "77"}, {"order_sn", "MV1"}, {"consignee", "李娜"}, {"mobile", "13912345678"},
        {"province", "广东"}, {"city", "深圳市"}, {"district", QJsonValue::Null}, {"detail_address", "科技园 1 号"}});
}

} // namespace

class TestFixAddress : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // The order goes in as a QVariant under order_Detail, and a test can pass its own.
    FixAddressController* open(const SporderDetail& d = detail()) {
        return host->push<FixAddressController>(QLatin1String(PurchaseOrderScenes::kFixAddress),
                                                {{"order_Detail", QVariant::fromValue(d)}});
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tk");
        // Falls back to the current folder when MERIVO_SOURCE_DIR is unset.
        env->setConfig(AppConfig::kAreaDbPath,
                       qEnvironmentVariable("MERIVO_SOURCE_DIR", ".") + "/resources/area.db");
        ShopCar::defaultShopCar(); // reads the area database named above
        ScreenHost::main()->clear();
        PurchaseOrderScenes::registerScenes(ScreenHost::main());
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        Alert::clearShown();
        host.reset();
        env.reset();
    }

    void aPasteWithNothingToPasteChangesNothing() {
        QCOMPARE(pasteNothingInto(open()), QStringList());
    }

    void checkOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("error");
        // checkFields gives only the first failure, in the order name, mobile, city, street, so
        // with all four empty the name's message wins. Whitespace alone counts as empty, and any
        // non-blank mobile passes, the landline included.
        QTest::newRow("all empty") << "" << "" << "" << "" << "请输入收件人姓名";
        QTest::newRow("blank name") << " \n" << "1" << "c" << "s" << "请输入收件人姓名";
        QTest::newRow("no mobile") << "a" << " " << "" << "" << "请输入收件人电话";
        QTest::newRow("no city") << "a" << "1" << "" << "" << "请输入收件人地址";
        QTest::newRow("no street") << "a" << "1" << "c" << "\n" << "请输入收件人详细地址";
        QTest::newRow("complete") << "a" << "1" << "c" << "s" << "";
        QTest::newRow("a landline") << "a" << "021-62345678" << "c" << "s" << "";
    }
    void checkOrder() {
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(QString, city);
        QFETCH(QString, street);
        QTEST(FixAddressController::checkFields(name, mobile, city, street), "error");
    }

    void startsWithTheOrder() {
        auto* fix = open();
        QCOMPARE(fix->tele_Text->text(), QString("13912345678"));
        QCOMPARE(fix->sheng_label->text(), QString("广东"));
        QCOMPARE(fix->qu_label->text(), QString()); // null: empty, never "<null>"
        QVERIFY(fix->adressPlaceHoner->isHidden());
        QVERIFY(!fix->incomePlaceHoner->isHidden());
        // The city label is edited through the area picker as its input view.
        QCOMPARE(InputViewHost::instance().inputView(fix->shi_label), fix->picker());
    }

    void savesTheExactRequestOnce() {
        auto* fix = open();
        // The emptied province is sent as an empty string rather than refused, and the name keeps
        // its spaces.
        fix->sheng_label->clear();
        fix->name_Text->setText(" 王五 ");
        env->backend().setReply("ordermodify", FakeReply::codeEnvelope(0).held());
        fix->baocunClicked();
        fix->baocunClicked(); // while it runs a second tap sends nothing
        // One held request after two taps.
        QTRY_COMPARE(env->backend().heldCount("ordermodify"), 1);
        const RecordedRequest r = env->backend().lastRequest("ordermodify");
        QMap<QString, QString> fields = r.bodyFields();
        // token is dropped from the comparison, leaving the order's fields. The null district goes
        // out empty and pay_type_id as "0".
        fields.remove("token");
        const QMap<QString, QString> expected{
            {"province", ""}, {"city", "深圳市"}, {"district", ""}, {"detail_address", "科技园 1 号"},
            {"order_id", "77"}, {"consignee", " 王五 "}, {"mobile", "13912345678"}, {"pay_type_id", "0"}};
        QCOMPARE(fields, expected);
        QCOMPARE(Hud::kind(), Hud::Kind::None); // saving shows no working HUD
        env->backend().releaseAll();
        // After release the success alert appears, and its button pops back to the root.
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->message(), QString("修改成功"));
        Alert::lastShown()->clickButton(0);
        QCOMPARE(host->nav->topViewController(), host->nav->rootViewController());
    }

    // An order placed with any mobile text can have its address corrected: the text goes as typed.
    void anyMobileTextIsSent_data() {
        QTest::addColumn<QString>("mobile");
        QTest::newRow("a landline") << "021-62345678";
        QTest::newRow("a formatted number") << "+86 139 1234 5678";
        QTest::newRow("a short number") << "12345";
    }
    void anyMobileTextIsSent() {
        QFETCH(QString, mobile);
        auto* fix = open();
        fix->tele_Text->setText(mobile);
        env->backend().setReply("ordermodify", FakeReply::codeEnvelope(0));
        fix->baocunClicked();
        QTRY_COMPARE(env->backend().requestsFor("ordermodify").size(), 1);
        QCOMPARE(env->backend().lastRequest("ordermodify").bodyFields().value("mobile"), mobile);
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->message(), QString("修改成功"));
    }

    void refusalKeepsTheFields() {
        auto* fix = open();
        fix->addres_Text->setPlainText("新地址 9 号");
        // On a refusal the server's message shows as an error HUD, the typed address is kept and
        // the screen stays on top.
        env->backend().setReply("ordermodify", FakeReply::codeEnvelope(1, QJsonValue(), "订单已发货"));
        fix->baocunClicked();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "订单已发货"));
        QCOMPARE(fix->addres_Text->toPlainText(), QString("新地址 9 号"));
        QCOMPARE(host->nav->topViewController(), fix);

        // The recordings are cleared so a refused local check can be seen to send nothing.
        env->backend().clear();
        fix->name_Text->clear();
        fix->baocunClicked();
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "请输入收件人姓名"));
        QCOMPARE(env->backend().requests().size(), 0);
    }

    void pasteFillsSixFields() {
        auto* fix = open();
        // Typing into the paste box hides its placeholder. The split yields the name, the number,
        // the province without 省, the city, the district and the rest of the address.
        fix->incomeText->setPlainText("张三，13800138000，浙江省杭州市西湖区文三路 199 号");
        QVERIFY(fix->incomePlaceHoner->isHidden());
        fix->fenxiClicked();
        QCOMPARE(fix->name_Text->text(), QString("张三"));
        QCOMPARE(fix->tele_Text->text(), QString("13800138000"));
        QCOMPARE(fix->sheng_label->text(), QString("浙江"));
        QCOMPARE(fix->shi_label->text(), QString("杭州市"));
        QCOMPARE(fix->qu_label->text(), QString("西湖区"));
        QVERIFY(fix->addres_Text->toPlainText().contains("文三路 199 号"));

        // Parts not found empty their fields, and the address placeholder comes back.
        fix->incomeText->setPlainText("没有地址");
        fix->fenxiClicked();
        QCOMPARE(fix->tele_Text->text(), QString());
        QCOMPARE(fix->shi_label->text(), QString());
        // The address placeholder is shown exactly when the split left the address empty.
        QCOMPARE(fix->addres_Text->toPlainText().isEmpty(), !fix->adressPlaceHoner->isHidden());
    }

    void returnEndsEditing() {
        auto* fix = open();
        fix->addres_Text->setFocus();
        QTRY_VERIFY(fix->addres_Text->hasFocus());
        QTest::keyClick(fix->addres_Text, Qt::Key_End);
        // Return ends editing without adding a line break.
        QTest::keyClick(fix->addres_Text, Qt::Key_Return);
        QCOMPARE(fix->addres_Text->toPlainText(), QString("科技园 1 号"));
        QVERIFY(!fix->addres_Text->hasFocus());

        // Deleting the last character shows the placeholder again.
        fix->addres_Text->setPlainText("x");
        QVERIFY(fix->adressPlaceHoner->isHidden());
        fix->addres_Text->setFocus();
        QTest::keyClick(fix->addres_Text, Qt::Key_End);
        QTest::keyClick(fix->addres_Text, Qt::Key_Backspace);
        QVERIFY(!fix->adressPlaceHoner->isHidden());
    }

    void pickerWritesTheArea() {
        auto* fix = open();
        PickCustomView* picker = fix->picker();
        QCOMPARE(picker->shengList().size() > 1, true);
        // Another province: its first city and district go into the fields at once.
        int other = 0;
        // Scans from the start for a province other than 广东; the check above shows the list holds
        // more than one.
        while (picker->shengList().at(other).areaName == u"广东")
            ++other;
        // userSelectRow acts as the user choosing that row in component 0. The fields then get the
        // province and the first city and district of the new lists, or empty text if a list is
        // empty, since value(0) gives a default area.
        picker->picker()->userSelectRow(other, 0);
        QCOMPARE(fix->sheng_label->text(), picker->shengList().at(other).areaName);
        QCOMPARE(fix->shi_label->text(), picker->shiList().value(0).areaName);
        QCOMPARE(fix->qu_label->text(), picker->quList().value(0).areaName);
    }
};

QTEST_MAIN(TestFixAddress)
#include "tst_fixaddress.moc"
