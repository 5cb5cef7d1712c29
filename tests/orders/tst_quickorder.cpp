// The quick order (root of the cart's tab) and the order for a customer against the fake
// back-end: the delivery types, the pasted-text analysis, the customer picker's choice, the
// strip's delete and add, and placing: "freight" then "orderadd" with their exact keys, what a
// success empties and hands on, what each failure keeps, and one order for a double tap.
#include "core/LaunchFixture.h"
#include "core/PickCustomView.h"
#include "platform/uikit/PickerView.h"
#include "core/KehuHolder.h"
#include "customers/Contacts.h"
#include "orders/ForHimXiaDanController.h"
#include "orders/KuaiSuXiaDanController.h"
#include "orders/OrderingScenes.h"
#include "orders/ProductView.h"
#include "orders/XiaDanRules.h"
#include "platform/foundation/Base64.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/TextView.h"
#include "support/HeldReplies.h"
#include "support/UnownedClipboard.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the placed-order screen: keeps what it was handed.
class PlacedOrder : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_id MEMBER order_id)
public:
    // The title matches the storyboard identifier that init registers this scene under, and
    // order_id is a writable property, which the placing tests read back to see which value the
    // screen was handed.
    PlacedOrder() { setTitle(QStringLiteral("订单确认")); }
    QString order_id;
};

// Registered as "selectShop" in init; its title is what the strip's add test expects to find on
// top of the cart's stack after the add button is tapped.
class GoodsPickerScene : public ViewController {
public:
    GoodsPickerScene() { setTitle(QStringLiteral("在售商品")); }
};

// Every line gets supplier 9001, brand 201 and the same price and size, so one delivery-type
// lookup covers the whole cart; only product, sku, quantity and other_product_id vary. For
// example, quickLine("7", "SKU7-0", "2") adds 2 to the badge, and leaving `other` empty is what
// keeps other_product_id out of that line's encoded products.
ShopCarProduct quickLine(const QString& product, const QString& sku, const QString& num, const QString& other = {}) {
    ShopCarProduct l;
    l.supplier_id = QStringLiteral("9001");
    l.brand_id = QStringLiteral("201");
    l.product_pic = QStringLiteral("");
    l.product_id = product;
    l.sku_id = sku;
    l.num = num;
    l.selling_price = QStringLiteral("59.00");
    l.size = QStringLiteral("红色/M");
    l.other_product_id = other;
    return l;
}

// Two types, with ids "7" and "8": the first becomes the default label and peisongId "7", and
// picking row 1 gives "8".
QJsonArray types() {
    return {QJsonObject{{"delivery_type_name", "顺丰速运"}, {"delivery_type_id", "7"}},
            QJsonObject{{"delivery_type_name", "中通快递"}, {"delivery_type_id", "8"}}};
}

// The body's field names without the session token, so the key-set checks compare only the order's
// own fields. Removing an absent key leaves the set unchanged.
QSet<QString> keysOf(const RecordedRequest& r) {
    const QMap<QString, QString> fields = r.bodyFields();
    QSet<QString> keys(fields.keyBegin(), fields.keyEnd());
    keys.remove(QStringLiteral("token"));
    return keys;
}

// Searches the whole history of HUD records, not just the last one, so a message still counts when
// later ones followed it.
bool hudShowed(Hud::Kind kind, const QString& text) {
    for (const Hud::Record& r : Hud::shown())
        if (r.kind == kind && r.text == text)
            return true;
    return false;
}

// The products and pro_info fields hold base64 of a JSON array. Input that does not decode to an
// array yields an empty QJsonArray, so a wrong encoding shows up as a size or equality mismatch.
QJsonArray decodedLines(const QString& value) { return QJsonDocument::fromJson(Base64::decode(value)).array(); }

} // namespace

// Each test gets a fresh LaunchFixture from init. The ShopCar default instance outlives the
// fixture, which is why cleanup empties and saves it before the fixture goes.
class TestQuickOrder : public QObject {
    Q_OBJECT
    std::unique_ptr<LaunchFixture> f;

    FakeBackend& backend() { return f->env.backend(); }
    ShopCar& car() { return ShopCar::defaultShopCar(); }
    // qobject_cast yields null if the cart tab's controller is not a NavigationController, and
    // callers then fail on their own checks.
    NavigationController* cartTab() {
        return qobject_cast<NavigationController*>(f->app->tabBar()->viewControllers().at(AppDelegate::kCartTab));
    }
    // The badge is the sum of the lines' quantities, for example "5" for 2 + 3; a null string
    // means no badge, which the tests expect once the cart is empty.
    QString badge() { return f->app->tabBar()->tabBarItems().at(AppDelegate::kCartTab)->badgeValue(); }

    // Assigns the lines, saves the archive and re-applies the badge, so the archive and badge
    // agree with the lines before any screen opens.
    void fillCart(const QList<ShopCarProduct>& lines) {
        car().shopCarArray() = lines;
        car().saveArchiver();
        f->app->applyCartBadge();
    }
    // The cart's tab selected, its delivery types answered.
    KuaiSuXiaDanController* openQuickOrder() {
        // Selecting the tab is what starts the delivery-type request for the cart's supplier and
        // brand.
        f->app->tabBar()->setSelectedIndex(AppDelegate::kCartTab);
        auto* screen = qobject_cast<KuaiSuXiaDanController*>(cartTab()->rootViewController());
        // The wait runs only for a non-empty cart, because an empty cart sends no delivery-type
        // request and would otherwise stall for the full 5000 ms.
        if (screen && !car().shopCarArray().isEmpty())
            // The checks that follow report what did not arrive.
            (void)QTest::qWaitFor([&] { return !backend().requestsFor("deliverytype").isEmpty() && !screen->delivery().list().isEmpty(); }, 5000);
        return screen;
    }
    // Fills the six address fields only; the delivery-type label is left to the screen.
    void fillForm(XiaDanController* s) {
        s->nameText()->setText(QStringLiteral("张三"));
        s->moblieText()->setText(QStringLiteral("13800138000"));
        s->sheng_label()->setText(QStringLiteral("广东省"));
        s->shi_label()->setText(QStringLiteral("深圳市"));
        s->qu_label()->setText(QStringLiteral("南山区"));
        s->address_text()->setText(QStringLiteral("科技园1号"));
    }
    // member_id "31" reappears as the member_id field of the customer's orderadd; the city is left
    // unset here, and orderForCustomer sets it to null explicitly.
    static std::shared_ptr<Contacts> customer() {
        auto kehu = std::make_shared<Contacts>();
        kehu->member_id = QStringLiteral("31");
        kehu->name = QStringLiteral("孙丽");
        kehu->phoneNmu = QStringLiteral("13866667777");
        kehu->province = QStringLiteral("江苏省");
        kehu->street = QStringLiteral("中山路18号");
        return kehu;
    }
    // The order for a customer, pushed onto the fourth tab's stack.
    ForHimXiaDanController* pushOrderFor(const std::shared_ptr<Contacts>& kehu) {
        // Index 3 is used directly; the pushed screen's stack is that tab's navigation controller.
        f->app->tabBar()->setSelectedIndex(3);
        auto* nav = qobject_cast<NavigationController*>(f->app->tabBar()->selectedViewController());
        auto* s = qobject_cast<ForHimXiaDanController*>(Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier(
            "forHim", {{"kehu", QVariant::fromValue(kehu)}}));
        // The screen is returned even when it could not be pushed, so callers check it with
        // QVERIFY.
        if (nav && s)
            nav->pushViewController(s, false);
        return s;
    }
    // Seven values in a fixed order, the last being the delivery-type label; mid(0, 6) drops the
    // label where only the address matters.
    QStringList form(XiaDanController* s) {
        return {s->nameText()->text(), s->moblieText()->text(), s->sheng_label()->text(), s->shi_label()->text(),
                s->qu_label()->text(), s->address_text()->text(), s->kuaidi_label()->text()};
    }

private slots:
    void init() {
        f = std::make_unique<LaunchFixture>();
        // Scenes are registered before launch so that every push made by the screens under test
        // resolves to a known controller.
        Storyboard* main = Storyboard::storyboardWithName(QStringLiteral("Main"));
        OrderingScenes::registerScenes(main);
        main->registerScene(QStringLiteral("订单确认"), [] { return new PlacedOrder; });
        main->registerScene(QStringLiteral("selectShop"), [] { return new GoodsPickerScene; });
        main->registerScene(QStringLiteral("selectcontact"), [] { return new SelectKehuViewController; });
        // The delivery-type reply is in place before launch, since opening the cart tab with goods
        // requests it right away.
        backend().setReply("deliverytype", FakeReply::codeEnvelope(0, types()));
        f->seedSession();
        f->launch();
    }
    void cleanup() {
        // Clearing and saving here keeps the next test's fixture from finding this test's lines in
        // the shared cart.
        car().shopCarArray().clear();
        car().saveArchiver();
        f.reset();
    }

    // With nothing in the cart no delivery types are asked for, the label stays disabled, the
    // strip draws no pictures at a height of 82, and placing stops with a HUD before any request.
    void emptyCartHasNoDeliveryAndRefusesPlacing() {
        auto* s = openQuickOrder();
        QVERIFY(s);
        QCOMPARE(s->title(), QStringLiteral("快速下单"));
        QCOMPARE(s->rightBarButtonItem()->title(), QStringLiteral("清空联系人"));
        QVERIFY(!s->kuaidi_label()->isEnabled());
        QCOMPARE(s->headview()->height(), 82);
        QCOMPARE(s->headview()->pictures().size(), 0);
        s->kuaisuxiadan();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("额~，您没添加商品呢"));
        QVERIFY(backend().requestsFor("deliverytype").isEmpty());
        QVERIFY(backend().requestsFor("freight").isEmpty());
    }

    void placingSendsFreightThenOrderAndEmptiesEverything() {
        fillCart({quickLine("7", "SKU7-0", "2"), quickLine("7", "SKU7-1", "3", "31")});
        QCOMPARE(badge(), QStringLiteral("5"));
        auto* s = openQuickOrder();
        // The delivery-type request is keyed by the supplier and brand of the cart's lines.
        const RecordedRequest types = backend().lastRequest("deliverytype");
        QCOMPARE(types.param("supplier_id"), QStringLiteral("9001"));
        QCOMPARE(types.param("brand_id"), QStringLiteral("201"));
        QCOMPARE(s->kuaidi_label()->text(), QStringLiteral("顺丰速运"));
        QVERIFY(s->kuaidi_label()->isEnabled());
        QCOMPARE(s->headview()->pictures().size(), 2);
        fillForm(s);
        // The seller picks the second type.
        s->picker()->picker()->selectRow(1, 0, false);
        emit s->picker()->picker()->didSelectRow(1, 0);
        QCOMPARE(s->peisongId(), QStringLiteral("8"));

        backend().setReply("freight", FakeReply::codeEnvelope(0, "15.00"));
        backend().setReply("orderadd", FakeReply::codeEnvelope(0, QJsonObject{{"order_sn", "MV2024001"}, {"order_id", "55"}}));
        s->xiadanButton()->click();
        QTRY_VERIFY(qobject_cast<PlacedOrder*>(cartTab()->topViewController()));

        const RecordedRequest freight = backend().lastRequest("freight");
        // The freight request carries only the address, the chosen type and the products.
        QCOMPARE(keysOf(freight), (QSet<QString>{"province", "city", "district", "delivery_type_id", "products"}));
        QCOMPARE(freight.param("province"), QStringLiteral("广东省"));
        QCOMPARE(freight.param("delivery_type_id"), QStringLiteral("8"));
        // One entry per cart line, each with only product_id and num, so two lines of product 7
        // stay two entries.
        QCOMPARE(decodedLines(freight.param("products")),
                 (QJsonArray{QJsonObject{{"product_id", "7"}, {"num", "2"}}, QJsonObject{{"product_id", "7"}, {"num", "3"}}}));
        const RecordedRequest order = backend().lastRequest("orderadd");
        // The index order proves that freight is asked before orderadd is sent.
        QVERIFY(order.index > freight.index);
        QCOMPARE(keysOf(order), (QSet<QString>{"consignee", "street", "mobile", "delivery_type_id", "province", "city",
                                              "district", "freight", "supplier_id", "brand_id", "products"}));
        // The freight value is the data of the freight reply, passed on unchanged into the order.
        QCOMPARE(order.param("freight"), QStringLiteral("15.00"));
        QCOMPARE(order.param("street"), QStringLiteral("科技园1号"));
        QCOMPARE(order.param("supplier_id"), QStringLiteral("9001"));
        const QJsonArray lines = decodedLines(order.param("products"));
        QCOMPARE(lines.size(), 2);
        // A line without other_product_id leaves the key out entirely, rather than sending an
        // empty value.
        QVERIFY(!lines.at(0).toObject().contains("other_product_id"));
        QCOMPARE(lines.at(1)[u"other_product_id"].toString(), QStringLiteral("31"));

        // The placed-order screen receives order_sn ("MV2024001"), not the reply's order_id
        // ("55").
        QCOMPARE(qobject_cast<PlacedOrder*>(cartTab()->topViewController())->order_id, QStringLiteral("MV2024001"));
        QVERIFY(hudShowed(Hud::Kind::Success, QStringLiteral("成功")));
        // Success empties the cart, removes its archive and clears the badge. It also blanks all
        // seven form values, including the delivery label, disables that label, empties the strip
        // and enables the button again.
        QVERIFY(car().shopCarArray().isEmpty());
        QVERIFY(!QFile::exists(ShopCar::archivePath()));
        QVERIFY(badge().isNull());
        QCOMPARE(form(s), QStringList({"", "", "", "", "", "", ""}));
        QVERIFY(!s->kuaidi_label()->isEnabled());
        QCOMPARE(s->headview()->pictures().size(), 0);
        QVERIFY(s->xiadanButton()->isEnabled());
    }

    void failuresKeepCartAndForm_data() {
        // freightFails chooses which of the two requests fails; dropped chooses between no reply
        // and a code-1 envelope carrying the row's message, and `message` is the error HUD text
        // expected in each case.
        QTest::addColumn<bool>("freightFails");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("message");
        QTest::newRow("freight: no network") << true << true << "网络错误";
        QTest::newRow("freight refused") << true << false << "不支持该地区";
        QTest::newRow("order: no network") << false << true << "网络错误";
        QTest::newRow("order refused") << false << false << "售价不能低于代理价";
    }
    void failuresKeepCartAndForm() {
        QFETCH(bool, freightFails);
        QFETCH(bool, dropped);
        QFETCH(QString, message);
        const QList<ShopCarProduct> lines{quickLine("7", "SKU7-0", "2")};
        fillCart(lines);
        auto* s = openQuickOrder();
        fillForm(s);
        const QStringList before = form(s);
        // The same failing reply is set for orderadd in every row; when freight fails, orderadd is
        // never requested, as the count below checks.
        const FakeReply failure = dropped ? FakeReply::dropped() : FakeReply::codeEnvelope(1, {}, message);
        backend().setReply("freight", freightFails ? failure : FakeReply::codeEnvelope(0, "8.00"));
        backend().setReply("orderadd", failure);
        s->kuaisuxiadan();
        // Placing is marked and the button disabled synchronously, before any reply arrives.
        QVERIFY(s->isPlacing());
        QVERIFY(!s->xiadanButton()->isEnabled());
        QTRY_VERIFY(!s->isPlacing());
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, message);
        QCOMPARE(backend().requestsFor("orderadd").size(), freightFails ? 0 : 1);
        // A failure at either step changes nothing: the cart, the badge "2", the form and the
        // stack are as before, and the button and strip are enabled again.
        QCOMPARE(car().shopCarArray(), lines);
        QCOMPARE(badge(), QStringLiteral("2"));
        QCOMPARE(form(s), before);
        QVERIFY(s->xiadanButton()->isEnabled());
        QVERIFY(s->headview()->isEnabled());
        QCOMPARE(cartTab()->topViewController(), s);
    }

    void doubleTapPlacesOneOrderOfTheCartAtTheTap() {
        fillCart({quickLine("7", "SKU7-0", "2")});
        auto* s = openQuickOrder();
        // The freight reply is held, so the first placing is still running when the second tap
        // comes.
        backend().setReply("freight", FakeReply::codeEnvelope(0, "8.00").held());
        backend().setReply("orderadd", FakeReply::codeEnvelope(0, QJsonObject{{"order_sn", "MV1"}}));
        s->xiadanButton()->click();
        s->kuaisuxiadan(); // a second tap while the first runs
        // Exactly one held freight request means the second tap sent nothing.
        QTRY_COMPARE(backend().heldCount("freight"), 1);
        QVERIFY(!s->headview()->isEnabled());
        // The cart changes meanwhile (the goods tab's sheet): the order carries the cart of the tap.
        car().shopCarArray().append(quickLine("9", "SKU9-0", "1"));
        backend().release("freight");
        QTRY_VERIFY(qobject_cast<PlacedOrder*>(cartTab()->topViewController()));
        QCOMPARE(backend().requestsFor("freight").size(), 1);
        QCOMPARE(backend().requestsFor("orderadd").size(), 1);
        QCOMPARE(decodedLines(backend().lastRequest("orderadd").param("products")).size(), 1);
        // What was added meanwhile stays in the cart.
        QCOMPARE(car().shopCarArray(), (QList<ShopCarProduct>{quickLine("9", "SKU9-0", "1")}));
        QCOMPARE(badge(), QStringLiteral("1"));
    }

    void noDeliveryTypeRefusesWithoutSending() {
        // An empty list of types is a successful reply with nothing to choose.
        backend().setReply("deliverytype", FakeReply::codeEnvelope(0, QJsonArray()));
        fillCart({quickLine("7", "SKU7-0", "1")});
        f->app->tabBar()->setSelectedIndex(AppDelegate::kCartTab);
        auto* s = qobject_cast<KuaiSuXiaDanController*>(cartTab()->rootViewController());
        QTRY_COMPARE(backend().requestsFor("deliverytype").size(), 1);
        // There is no visible change to wait for, so a short wait lets the reply be handled after
        // its request was recorded.
        QTest::qWait(50);
        QVERIFY(!s->kuaidi_label()->isEnabled());
        QCOMPARE(s->kuaidi_label()->text(), QString());
        s->kuaisuxiadan();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请选择配送方式"));
        QVERIFY(backend().requestsFor("freight").isEmpty());
        QVERIFY(!s->isPlacing());
    }

    // After the supplier changes, the list loaded for 9001 must not count as a choice while the
    // 9002 request is still held.
    void typesOfAnEarlierCartAreNoChoice() {
        fillCart({quickLine("7", "SKU7-0", "1")});
        auto* s = openQuickOrder();
        // Another supplier's goods came in elsewhere; their types have not answered yet.
        backend().setReply("deliverytype", FakeReply::codeEnvelope(0, types()).held());
        car().shopCarArray()[0].supplier_id = QStringLiteral("9002");
        // Switching away and back reloads the delivery types for the cart as it now is.
        f->app->tabBar()->setSelectedIndex(0);
        f->app->tabBar()->setSelectedIndex(AppDelegate::kCartTab);
        QTRY_COMPARE(backend().heldCount("deliverytype"), 1);
        s->kuaisuxiadan();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请选择配送方式"));
        QVERIFY(backend().requestsFor("freight").isEmpty());
        backend().releaseAll();
        // Once released, the loaded list is recorded as belonging to supplier 9002 and brand 201.
        QTRY_VERIFY(s->delivery().belongsTo("9002", "201"));
    }

    void refusedTypesKeepTheSameSuppliersList() {
        fillCart({quickLine("7", "SKU7-0", "1")});
        auto* s = openQuickOrder();
        QCOMPARE(s->kuaidi_label()->text(), QStringLiteral("顺丰速运"));
        // For an unchanged supplier and brand, a refused reload shows the refusal's message but
        // keeps the earlier list, label and peisongId "7".
        backend().setReply("deliverytype", FakeReply::codeEnvelope(1, {}, QStringLiteral("系统繁忙")));
        f->app->tabBar()->setSelectedIndex(0);
        f->app->tabBar()->setSelectedIndex(AppDelegate::kCartTab);
        QTRY_COMPARE(backend().requestsFor("deliverytype").size(), 2);
        QTRY_COMPARE(Hud::lastShown().text, QStringLiteral("系统繁忙"));
        QCOMPARE(s->kuaidi_label()->text(), QStringLiteral("顺丰速运"));
        QCOMPARE(s->peisongId(), QStringLiteral("7"));
        // Another supplier's goods now: its failure leaves no type at all.
        backend().setReply("deliverytype", FakeReply::dropped());
        // The supplier is changed after fillCart, so only the in-memory line is 9002; the reload
        // on the tab switch reads that.
        fillCart({quickLine("9", "S", "1")});
        car().shopCarArray()[0].supplier_id = QStringLiteral("9002");
        f->app->tabBar()->setSelectedIndex(0);
        f->app->tabBar()->setSelectedIndex(AppDelegate::kCartTab);
        QTRY_COMPARE(backend().requestsFor("deliverytype").size(), 3);
        // For a different supplier, a dropped reply leaves no type at all, and the label is
        // disabled and empty.
        QTRY_VERIFY(!s->delivery().hasType());
        QVERIFY(!s->kuaidi_label()->isEnabled());
        QCOMPARE(s->kuaidi_label()->text(), QString());
    }

    void aPasteWithNothingToPasteChangesNothing() {
        auto* s = openQuickOrder();
        s->inComeText()->setText(QStringLiteral("王五"));
        // With text already in the paste box, the test expects pasteNothingInto to return an empty
        // list.
        QCOMPARE(pasteNothingInto(s), QStringList());
    }

    void pastedTextAnalysis() {
        auto* s = openQuickOrder();
        // Text made only of spaces and newlines counts as blank: a HUD is shown and no alert.
        s->inComeText()->setText(QStringLiteral("  \n "));
        s->zhinengfenxi();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请复制粘贴您要分析的内容"));
        QVERIFY(Alert::shown().isEmpty());

        // A previous name is set first, to show that an analysis without an 11-digit run clears
        // name and mobile rather than keeping them.
        s->nameText()->setText(QStringLiteral("旧名字"));
        s->inComeText()->setText(QStringLiteral("王五 广东省深圳市南山区科技园"));
        s->zhinengfenxi();
        Alert* alert = Alert::lastShown();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("信息不全"));
        // The alert offers a single button, which is clicked below so that it does not linger into
        // the next step.
        QCOMPARE(alert->buttonTitles(), QStringList({"知道了"}));
        QCOMPARE(s->nameText()->text(), QString()); // no 11-digit run: no name, no mobile
        QCOMPARE(s->moblieText()->text(), QString());
        alert->clickButton(0);

        // With an 11-digit run, the name is the text before it, the mobile is the run itself, and
        // the address field receives text, hiding its placeholder.
        s->inComeText()->setText(QStringLiteral("王五 13912345678 某某路8号"));
        s->zhinengfenxi();
        QCOMPARE(s->nameText()->text(), QStringLiteral("王五"));
        QCOMPARE(s->moblieText()->text(), QStringLiteral("13912345678"));
        QCOMPARE(Hud::lastShown().text, QStringLiteral("已为您分析成功"));
        QVERIFY(!s->address_text()->isPlaceholderShown());
    }

    void customerChoiceAndClearing() {
        fillCart({quickLine("7", "SKU7-0", "1")});
        auto* s = openQuickOrder();
        KehuHolder k;
        k.name = QStringLiteral("赵六");
        k.mobile = QStringLiteral("13700000000");
        k.sheng = QStringLiteral("浙江省");
        // A null city and an unset district both come out as empty fields, and the delivery label
        // keeps the loaded type.
        k.shi = QJsonValue(QJsonValue::Null);
        k.xiqngxi = QStringLiteral("文三路2号");
        s->passKehu(k);
        QCOMPARE(form(s), QStringList({"赵六", "13700000000", "浙江省", "", "", "文三路2号", "顺丰速运"}));
        QVERIFY(!s->address_text()->isPlaceholderShown());

        s->inComeText()->setText(QStringLiteral("x"));
        // Clearing empties the form and the paste box and restores both placeholders, but keeps
        // the delivery type and the cart.
        s->cleanButton()->trigger();
        QCOMPARE(form(s), QStringList({"", "", "", "", "", "", "顺丰速运"})); // the delivery type stays
        QCOMPARE(s->inComeText()->text(), QString());
        QVERIFY(s->address_text()->isPlaceholderShown() && s->inComeText()->isPlaceholderShown());
        QCOMPARE(car().shopCarArray().size(), 1);

        // The address button pushes the customer picker registered as "selectcontact".
        s->addressButton()->click();
        QCOMPARE(cartTab()->topViewController()->storyboardIdentifier(), QStringLiteral("selectcontact"));
    }

    void stripDeletesTheLineItShowedAndOpensThePicker() {
        fillCart({quickLine("1", "A", "1"), quickLine("2", "B", "2"), quickLine("3", "C", "3")});
        auto* s = openQuickOrder();
        QCOMPARE(s->headview()->pictures().size(), 3);
        // Button 1 of the alert is the confirmation; deleting the middle line leaves quantities 1
        // + 3, so the badge is "4".
        s->headview()->deleteButton(1)->click();
        Alert::lastShown()->clickButton(1);
        QCOMPARE(car().shopCarArray(), (QList<ShopCarProduct>{quickLine("1", "A", "1"), quickLine("3", "C", "3")}));
        QCOMPARE(badge(), QStringLiteral("4"));
        QTRY_COMPARE(s->headview()->pictures().size(), 2);

        // The cart changed after the strip was drawn: the confirmation removes nothing.
        s->headview()->deleteButton(0)->click();
        car().shopCarArray().append(quickLine("4", "D", "1"));
        Alert::lastShown()->clickButton(1);
        QCOMPARE(car().shopCarArray().size(), 3);
        QTRY_COMPARE(s->headview()->pictures().size(), 3);

        // The add button pushes the goods picker, and the back button reads the title checked
        // below.
        s->headview()->addButton()->click();
        QCOMPARE(cartTab()->topViewController()->title(), QStringLiteral("在售商品"));
        QCOMPARE(cartTab()->navigationBar()->backButtonTitle(), QStringLiteral("返回"));
    }

    void anotherSessionFindsAnEmptyForm() {
        fillCart({quickLine("7", "SKU7-0", "1")});
        auto* s = openQuickOrder();
        fillForm(s);
        s->inComeText()->setText(QStringLiteral("张三 13800138000"));
        // The tab is left, the session generation ended and the cart emptied; coming back must
        // show no trace of the earlier form, paste or delivery type.
        f->app->tabBar()->setSelectedIndex(0);
        SessionHooks::endSessionGeneration();
        car().shopCarArray().clear();
        f->app->tabBar()->setSelectedIndex(AppDelegate::kCartTab);
        QCOMPARE(form(s), QStringList({"", "", "", "", "", "", ""}));
        QCOMPARE(s->inComeText()->text(), QString());
        QVERIFY(!s->delivery().hasType());
    }

    // --- the order for a customer --------------------------------------------------------------

    void orderForCustomer() {
        // The customer's screen accepts delivery types and orders in the error envelope with code
        // 0.
        backend().setReply("deliverytype", FakeReply::errorEnvelope(0, types()));
        fillCart({quickLine("7", "SKU7-0", "2"), quickLine("7", "SKU7-1", "1"), quickLine("8", "S", "1")});
        auto kehu = customer();
        kehu->city = QJsonValue(QJsonValue::Null); // never "(null)" in a field
        auto* s = pushOrderFor(kehu);
        QVERIFY(s);
        NavigationController* nav = s->navigationController();
        QCOMPARE(form(s).mid(0, 6), QStringList({"孙丽", "13866667777", "江苏省", "", "", "中山路18号"}));
        QVERIFY(!s->address_text()->isPlaceholderShown());
        // This screen has no address button, so there is no customer picker.
        QVERIFY(!s->addressButton());
        QCOMPARE(s->headview()->pictures().size(), 3);
        QTRY_COMPARE(s->kuaidi_label()->text(), QStringLiteral("顺丰速运"));
        const RecordedRequest types = backend().lastRequest("deliverytype");
        // Delivery types are fetched with GET, and the agent and channel ids go in the query.
        QCOMPARE(types.method, QByteArray("GET"));
        QCOMPARE(types.queryValue("agent_member_id"), QStringLiteral("1001"));
        QCOMPARE(types.queryValue("channels_id"), QStringLiteral("77"));

        // A blank paste leaves the customer's name and mobile alone.
        s->zhinengfenxi();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请复制粘贴您要分析的内容"));
        QCOMPARE(s->nameText()->text(), QStringLiteral("孙丽"));

        backend().setReply("orderadd", FakeReply::errorEnvelope(0, QJsonObject{{"order_sn", "MV9"}, {"order_id", "90"}}));
        s->kuaisuxiadan();
        QTRY_VERIFY(qobject_cast<PlacedOrder*>(nav->topViewController()));
        QCOMPARE(qobject_cast<PlacedOrder*>(nav->topViewController())->order_id, QStringLiteral("MV9"));
        // No freight request is made here; the order goes straight to orderadd with its own keys:
        // address, area, pro_info, member_id and data_type "1".
        QVERIFY(backend().requestsFor("freight").isEmpty());
        const RecordedRequest order = backend().lastRequest("orderadd");
        QCOMPARE(keysOf(order), (QSet<QString>{"data_type", "consignee", "address", "mobile", "delivery_type_id",
                                              "province", "city", "area", "pro_info", "member_id"}));
        QCOMPARE(order.param("data_type"), QStringLiteral("1"));
        QCOMPARE(order.param("member_id"), QStringLiteral("31"));
        QCOMPARE(order.param("city"), QStringLiteral(""));
        // One pro_info entry per cart line, three here, even though two share a product.
        QCOMPARE(decodedLines(order.param("pro_info")).size(), 3);
        // Success empties the cart and the badge but keeps the customer's data in the form, and a
        // working HUD was shown while sending.
        QVERIFY(car().shopCarArray().isEmpty());
        QVERIFY(badge().isNull());
        QCOMPARE(s->nameText()->text(), QStringLiteral("孙丽")); // the customer's data stays
        QVERIFY(hudShowed(Hud::Kind::Working, QStringLiteral("提交中..")));
    }

    // Leaving while the order is sent takes its working message along, whatever the reply.
    void leavingWhilePlacingEndsItsMessage_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("placed") << FakeReply::errorEnvelope(0, QJsonObject{{"order_sn", "MV9"}, {"order_id", "90"}});
        QTest::newRow("lost") << FakeReply::httpStatus(502);
        QTest::newRow("refused") << FakeReply::errorEnvelope(3, {}, QStringLiteral("库存不足"));
    }
    void leavingWhilePlacingEndsItsMessage() {
        QFETCH(FakeReply, reply);
        backend().setReply("deliverytype", FakeReply::errorEnvelope(0, types()));
        // The order's reply is held so that the screen can be left before it is answered.
        backend().setReply("orderadd", reply.held());
        fillCart({quickLine("7", "SKU7-0", "1")});
        auto* s = pushOrderFor(customer());
        QVERIFY(s);
        NavigationController* nav = s->navigationController();
        QTRY_COMPARE(s->kuaidi_label()->text(), QStringLiteral("顺丰速运"));
        s->kuaisuxiadan();
        QTRY_COMPARE(backend().heldCount("orderadd"), 1);
        QCOMPARE(Hud::kind(), Hud::Kind::Working);

        // Popping hides the working HUD at once.
        nav->popViewController(false);
        QVERIFY(!Hud::isVisible());
        // If the pop scheduled the screen's deletion, it happens here, before the held reply is
        // answered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        answerHeldReplies(backend());
        // Whatever the reply, answering it after the screen is gone must not bring the HUD back.
        QVERIFY(!Hud::isVisible());
    }

    void orderForCustomerHandsTheIdWithoutANumber() {
        backend().setReply("deliverytype", FakeReply::errorEnvelope(0, types()));
        fillCart({quickLine("7", "SKU7-0", "1")});
        // Built directly with an empty Contacts and no storyboard instantiation, so every address
        // field starts empty.
        auto* s = new ForHimXiaDanController;
        s->setKehu(std::make_shared<Contacts>());
        f->app->tabBar()->setSelectedIndex(3);
        auto* nav = qobject_cast<NavigationController*>(f->app->tabBar()->selectedViewController());
        s->setStoryboard(Storyboard::storyboardWithName("Main"), QStringLiteral("forHim"));
        nav->pushViewController(s, false);
        QCOMPARE(form(s).mid(0, 6), QStringList({"", "", "", "", "", ""}));
        QTRY_VERIFY(s->delivery().hasType());
        // A code-0 reply whose data holds only order_id hands "90" on as the order id.
        backend().setReply("orderadd", FakeReply::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"order_id", "90"}}}}));
        s->kuaisuxiadan();
        QTRY_VERIFY(qobject_cast<PlacedOrder*>(nav->topViewController()));
        QCOMPARE(qobject_cast<PlacedOrder*>(nav->topViewController())->order_id, QStringLiteral("90"));

        // A refusal in the error envelope keeps the cart.
        nav->popViewController(false);
        fillCart({quickLine("7", "SKU7-0", "1")});
        // A non-zero code in the error envelope is a refusal: its message is shown, placing ends
        // and the cart keeps its line.
        backend().setReply("orderadd", FakeReply::errorEnvelope(2, {}, QStringLiteral("库存不足")));
        s->kuaisuxiadan();
        QTRY_VERIFY(!s->isPlacing());
        QCOMPARE(Hud::lastShown().text, QStringLiteral("库存不足"));
        QCOMPARE(car().shopCarArray().size(), 1);
    }
};

// QTEST_MAIN runs every private slot as a test, with init and cleanup around each.
QTEST_MAIN(TestQuickOrder)
#include "tst_quickorder.moc"
