// The goods publishing form: its rules as tables (checks, stock rows, upload parts, the
// pictures row), then the screen against scripted replies: the submit, the crop queue, the
// album picker's allowance, brand lists and stored pictures when editing.
#include "account/ScreenHost.h"
#include "core/Envelope.h"
#include "goods/FaBuForm.h"
#include "goods/FaBuTableViewController.h"
#include "goods/GoodsGuiGeTableViewCell.h"
#include "goods/GoodsInfoTableViewCell.h"
#include "goods/GoodsScenes.h"
#include "goods/ImageTableViewCell.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CircleProgressView.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/Label.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/AppStyleSheet.h"
#include "support/HeldReplies.h"
#include "support/InkRows.h"
#include "support/TestEnv.h"
#include "support/UnownedClipboard.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QTest>
#include <memory>

using FaBuForm::Picture;
// QTest data columns need these types registered, so QList<Picture> and QList<AddStock> can be
// fetched.
Q_DECLARE_METATYPE(Picture)
Q_DECLARE_METATYPE(AddStock)
namespace {

// The default size is not square, so the crop frame has something to fit.
QImage formPhoto(int w = 800, int h = 600, QColor c = QColor(90, 160, 220)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// A picked picture has an image and no address, while a stored one has an address and no image;
// check and fileParts tell the two kinds apart this way.
Picture picked() { return Picture{formPhoto(64, 64), QString()}; }
Picture storedPicture(const QString& address) { return Picture{QImage(), address}; }

// The fields are QJsonValue, so cases can pass strings, numbers, null or undefined, as rows typed
// in or read from the server.
AddStock stockRow(const QJsonValue& spec, const QJsonValue& price, const QJsonValue& stock) {
    AddStock r;
    r.style1_value = spec;
    r.price = price;
    r.usable_qty = stock;
    return r;
}

// A row as it comes from the server, carrying outer and sku ids. Passing a null stockId gives a
// row that has a style2 value but no stock id.
AddStock serverRow(const QString& style2, const QJsonValue& stockId = "77") {
    AddStock r = stockRow("红色", "99.00", "5");
    r.style2_value = style2;
    r.stock_id = stockId;
    r.outer_id = "OUT1";
    r.sku_id = "SKU1";
    return r;
}

// Two categories. The form chooses the first, cid "1", by itself, which is why the first brand
// request asks for cid 1.
const QJsonArray kCats{QJsonObject{{"cid", "1"}, {"name", "美妆护肤"}},
                       QJsonObject{{"cid", "2"}, {"name", "家居生活"}}};

// Puts the brand list under "brands" in a code-0 envelope.
FakeReply brandsReply(const QJsonArray& brands) {
    return FakeReply::codeEnvelope(0, QJsonObject{{"brands", brands}});
}

// Product 55 as the server returns it, with two stored pictures and one stored row whose ids are
// O7 and S7; the editing tests open it.
QJsonObject detail() {
    return QJsonObject{{"cid", "1"}, {"category", "美妆护肤"}, {"brand_id", "101"}, {"brand_name", "自营"},
                       {"name", "面膜"}, {"price", "99.00"}, {"detail", "好用"},
                       {"thumb_pic", QJsonArray{"http://127.0.0.1:1/scm/attached/s0.jpg",
                                                "http://127.0.0.1:1/scm/attached/s1.jpg"}},
                       {"stocks", QJsonArray{QJsonObject{{"stock_id", "7"}, {"outer_id", "O7"}, {"sku_id", "S7"},
                                                         {"style1_value", "红色"}, {"style2_value", "L"},
                                                         {"price", "99.00"}, {"usable_qty", "5"}}}}};
}

// Sorted, so a comparison does not depend on the order the parts were sent in; the token the
// client adds shows up here as well.
QStringList textPartNames(const RecordedRequest& r) {
    QStringList names;
    for (const RecordedPart& p : r.parts)
        if (!p.isFile())
            names << p.name;
    names.sort();
    return names;
}

// Kept in the order sent, because the numbers in the names are what the tests compare.
QStringList fileNames(const RecordedRequest& r) {
    QStringList names;
    for (const RecordedPart& p : r.parts)
        if (p.isFile())
            names << p.filename;
    return names;
}

} // namespace

// init builds a fresh environment for each test, and form points into host's stack, so both are
// reset in cleanup.
class TestFaBu : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Holds the navigation stack; resetting it deletes the form.
    std::unique_ptr<ScreenHost> host;
    FaBuTableViewController* form = nullptr;

    FakeBackend& backend() { return env->backend(); }
    // Counts every recorded request to a path, held ones included.
    int countOf(const char* c) { return int(backend().requestsFor(QLatin1String(c)).size()); }

    // An empty productId opens a new product and a non-empty one opens the editor. Each test
    // starts with the categories loaded, because open waits for them.
    void open(const QString& productId = {}) {
        host = std::make_unique<ScreenHost>();
        QVariantMap values;
        if (!productId.isEmpty())
            values.insert("product_id", productId);
        form = host->push<FaBuTableViewController>(QLatin1String(FaBuTableViewController::kScene), values);
        QTRY_VERIFY(!form->leimuArray().isEmpty());
    }
    // The cell is null until the table has laid it out, so callers wait with QTRY_VERIFY where
    // that matters.
    GoodsInfoTableViewCell* infoCell() {
        return qobject_cast<GoodsInfoTableViewCell*>(form->tableView()->cellForRow({1, 0}));
    }
    ImageTableViewCell* imageCell() {
        return qobject_cast<ImageTableViewCell*>(form->tableView()->cellForRow({0, 0}));
    }
    // Pictures through the album, taken uncropped.
    void addPictures(int n) {
        // Each image gets a different width, so the n pictures are distinct. Answering the crop
        // question with button 0 takes them uncropped.
        form->addPictures();
        AssetPickerController* picker = AssetPickerController::lastShown();
        QVERIFY(picker);
        QList<QImage> images;
        for (int i = 0; i < n; ++i)
            images << formPhoto(100 + i, 100);
        QVERIFY(picker->pickImages(images));
        QTRY_VERIFY(Alert::lastShown());
        Alert::lastShown()->clickButton(0);
    }
    // A form that passes every check: one picture, a name, category and brand, one row.
    void fillIn() {
        // This fills the fields without pressing the submit. Unlike the info cell, the spec fields
        // are set without handOver, and done still sends them, as pricesGoAsTyped shows.
        addPictures(1);
        QTRY_VERIFY(infoCell() && !infoCell()->pinPaiArray().isEmpty());
        infoCell()->pro_name()->setText(QStringLiteral("新品面膜"));
        infoCell()->shiChangPrice()->setText(QStringLiteral("99"));
        infoCell()->handOver();
        auto* spec = qobject_cast<GoodsGuiGeTableViewCell*>(form->tableView()->cellForRow({2, 0}));
        QVERIFY(spec);
        spec->guigeTextField()->setText(QStringLiteral("红色"));
        spec->priceTextField()->setText(QStringLiteral("99"));
        spec->skunumTextField()->setText(QStringLiteral("10"));
    }

private slots:
    // The scenes are registered once, on a cleared storyboard, so kScene resolves to the form in
    // every test.
    void initTestCase() {
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        GoodsScenes::registerScenes();
    }
    // The token "tok" makes a token text part appear in each upload. Hud and Alert are reset so
    // that lastShown never carries over from an earlier test.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken(QStringLiteral("tok"));
        backend().setReply("getcats", FakeReply::codeEnvelope(0, kCats));
        backend().setReply("catstylebrands",
                           brandsReply({QJsonObject{{"brand_id", "101"}, {"brand_name", "自营"}}}));
        backend().setReply("productdetail", FakeReply::codeEnvelope(0, detail()));
        Hud::reset();
        Alert::clearShown();
    }
    // Screens go before the environment, so the fake back-end outlives every form that could still
    // answer a reply.
    void cleanup() {
        Alert::clearShown();
        host.reset();
        form = nullptr;
        Hud::reset();
        env.reset();
    }

    // --- rules -----------------------------------------------------------------------------

    void aPasteWithNothingToPasteChangesNothing() {
        open();
        QVERIFY(infoCell());
        QCOMPARE(pasteNothingInto(infoCell()), QStringList());
    }

    // Each row expects the message of the first check that fails, in this order: picture, name,
    // category, brand, and then for each row its spec, price and stock. An empty message means the
    // form passes.
    void checksRunInOrder_data() {
        QTest::addColumn<QList<Picture>>("pictures");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QList<AddStock>>("rows");
        QTest::addColumn<QString>("message");
        const QList<Picture> one{picked()};
        const QList<AddStock> good{stockRow("红色", "9", "1")};
        auto priced = [](const QJsonValue& price) { return QList<AddStock>{stockRow("红色", price, "1")}; };
        // Everything here is empty, yet only the picture message shows, which proves the picture
        // check comes first.
        QTest::newRow("no picture wins") << QList<Picture>{} << "" << "" << "" << QList<AddStock>{stockRow("", "", "")}
                                         << "请添加商品图片";
        QTest::newRow("no name") << one << "" << "美妆" << "自营" << good << "请添写商品名称";
        // The name is checked for emptiness without trimming, while a row's spec and price are
        // trimmed, as the space-only rows further down show.
        QTest::newRow("a name of spaces passes") << one << "   " << "美妆" << "自营" << good << "";
        // The row's price is empty too, but the category message comes first.
        QTest::newRow("no category before any row") << one << "面膜" << "" << "自营" << priced("") << "请选择商品分类";
        QTest::newRow("no brand") << one << "面膜" << "美妆" << "" << good << "请选择商品品牌";
        QTest::newRow("a spec of spaces") << one << "面膜" << "美妆" << "自营"
                                          << QList<AddStock>{stockRow("  ", "9", "1")} << "商品规格不能为空";
        QTest::newRow("an empty row price") << one << "面膜" << "美妆" << "自营" << priced("") << "商品价格不能为空";
        QTest::newRow("a row price of spaces") << one << "面膜" << "美妆" << "自营" << priced("  ") << "商品价格不能为空";
        // Only emptiness is checked here: the back-end judges the amount.
        QTest::newRow("a row priced 0 passes") << one << "面膜" << "美妆" << "自营" << priced("0") << "";
        QTest::newRow("a row price of letters passes") << one << "面膜" << "美妆" << "自营" << priced("abc") << "";
        // A number counts as present, so a price read from the server as a number passes.
        QTest::newRow("a server row's number price") << one << "面膜" << "美妆" << "自营" << priced(99.5) << "";
        // Undefined passes, while null, two rows down, fails.
        QTest::newRow("an absent price is not empty") << one << "面膜" << "美妆" << "自营"
                                                      << priced(QJsonValue(QJsonValue::Undefined)) << "";
        QTest::newRow("a null price") << one << "面膜" << "美妆" << "自营" << priced(QJsonValue::Null) << "商品价格不能为空";
        QTest::newRow("a null stock") << one << "面膜" << "美妆" << "自营"
                                      << QList<AddStock>{stockRow("红色", "9", QJsonValue::Null)} << "商品库存不能为空";
        // The check walks every row, so a blank stock in row 2 fails even when row 1 is complete.
        QTest::newRow("second row without stock") << one << "面膜" << "美妆" << "自营"
                                                  << QList<AddStock>{stockRow("红色", "9", "1"), stockRow("蓝色", "9", " ")}
                                                  << "商品库存不能为空";
        // A stored picture, which has no image, still satisfies the picture check.
        QTest::newRow("a stored picture counts") << QList<Picture>{storedPicture("http://x/a.jpg")} << "面膜" << "美妆"
                                                 << "自营" << good << "";
    }
    void checksRunInOrder() {
        QFETCH(QList<Picture>, pictures);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, brand);
        QFETCH(QList<AddStock>, rows);
        QFETCH(QString, message);
        // The ids stay set while the names vary, so an empty name alone makes the category or
        // brand check fail. value_or turns a pass into "".
        const auto failed = FaBuForm::check(pictures, name, Reason("1", category), Reason("101", brand), rows);
        QCOMPARE(failed.value_or(QString()), message);
    }

    // When editing, a row goes by its outer and sku ids only if it has both a style2 value and a
    // stock id. Row 0 does and is sent without sku_str. Row 1 (empty style2) and row 3 (no stock
    // id) go as new rows, like the fresh row 2.
    void stockRowsByKind() {
        AddStock fresh = stockRow("蓝色", "8", "3");
        const QList<AddStock> rows{serverRow("L"), serverRow(""), fresh, serverRow("L", QJsonValue())};
        const QJsonArray edited = FaBuForm::stockList(rows, true);
        QCOMPARE(edited[0].toObject(), (QJsonObject{{"outer_id", "OUT1"}, {"sku_id", "SKU1"},
                                                    {"price", "99.00"}, {"stock_num", "5"}}));
        QCOMPARE(edited[1].toObject(), (QJsonObject{{"sku_str", "红色"}, {"price", "99.00"}, {"stock_num", "5"}}));
        QCOMPARE(edited[2].toObject(), (QJsonObject{{"sku_str", "蓝色"}, {"price", "8"}, {"stock_num", "3"}}));
        QVERIFY(edited[3].toObject().contains("sku_str")); // locked, but without a stock id
        // A new product sends every row as a new one.
        for (const QJsonValue& v : FaBuForm::stockList(rows, false))
            QVERIFY(v.toObject().contains("sku_str"));
    }

    // Only new pictures become file parts, each numbered by its position in the whole list, stored
    // ones included. For N S0 N this gives parts 0 and 2.
    void filePartsNumberByPosition_data() {
        QTest::addColumn<QList<Picture>>("pictures");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("new A B C") << QList<Picture>{picked(), picked(), picked()}
                                   << QStringList{"product_pics[0].jpg", "product_pics[1].jpg", "product_pics[2].jpg"};
        QTest::newRow("S0 S1 N") << QList<Picture>{storedPicture("s0"), storedPicture("s1"), picked()}
                                 << QStringList{"product_pics[2].jpg"};
        // After S0 is deleted, S1 moves to position 0, so the new picture becomes number 1.
        QTest::newRow("S0 deleted: S1 N") << QList<Picture>{storedPicture("s1"), picked()}
                                          << QStringList{"product_pics[1].jpg"};
        QTest::newRow("N S0 N") << QList<Picture>{picked(), storedPicture("s0"), picked()}
                                << QStringList{"product_pics[0].jpg", "product_pics[2].jpg"};
    }
    void filePartsNumberByPosition() {
        QFETCH(QList<Picture>, pictures);
        QFETCH(QStringList, names);
        QStringList got;
        for (const QVariant& v : FaBuForm::fileParts(pictures)) {
            const QVariantMap part = v.toMap();
            QCOMPARE(part.value("key").toString(), QStringLiteral("product_pics[]"));
            QVERIFY(part.value("file").canConvert<QImage>());
            got << part.value("name").toString();
        }
        QCOMPARE(got, names);
    }

    // A new product gives six text parts, and a non-empty product id adds a seventh. The cid is
    // passed as the number 1 and comes out as "1"; stock_list is a JSON string that parses back to
    // the same array.
    void textPartsSixOrSeven() {
        const QJsonArray stocks = FaBuForm::stockList({stockRow("红色", "9", "1")}, false);
        const QVariantMap fresh = FaBuForm::textParts({}, Reason(1, "美妆"), Reason("101", "自营"), "面膜",
                                                      "9", "描述", stocks);
        QCOMPARE(fresh.keys(), (QStringList{"brand_id", "cid", "detail_info", "name", "price", "stock_list"}));
        QCOMPARE(fresh.value("cid").toString(), QStringLiteral("1"));
        QCOMPARE(QJsonDocument::fromJson(fresh.value("stock_list").toString().toUtf8()).array(), stocks);
        const QVariantMap edited = FaBuForm::textParts("55", Reason(1, "美妆"), Reason("101", "自营"), "面膜",
                                                       "9", "描述", stocks);
        QCOMPARE(edited.size(), 7);
        QCOMPARE(edited.value("product_id").toString(), QStringLiteral("55"));
    }

    // Tiles are 70 wide and step by 80 from x = 15, and the add tile takes the next slot until
    // there are 10 pictures. The width is 15 + 80 × min(count + 1, 10): 95 for none, 815 for nine
    // and for ten.
    void picturesRowLayout_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("addX"); // -1: no add tile
        QTest::addColumn<int>("width");
        QTest::newRow("none") << 0 << 15 << 95;
        QTest::newRow("nine") << 9 << 735 << 815;
        QTest::newRow("ten") << 10 << -1 << 815;
    }
    void picturesRowLayout() {
        QFETCH(int, count);
        QFETCH(int, addX);
        QFETCH(int, width);
        const FaBuForm::PictureLayout layout = FaBuForm::pictureLayout(count);
        QCOMPARE(layout.contentWidth, width);
        QCOMPARE(layout.addTile ? layout.addTile->x() : -1, addX);
        // For nine pictures the last tile sits at x = 15 + 80 × 8 = 655.
        if (count > 0)
            QCOMPARE(layout.tiles.last(), QRect(15 + 80 * (count - 1), 0, 70, 70));
    }

    // Under the app's sheet a spec row's delete button draws its icon and its whole title
    // beside it, in the row's 13 px.
    void specRowDeleteButtonShowsItsTitle() {
        // The sheet is kept in a local for the whole test, which runs under it.
        const auto sheet = appStyleSheet();
        GoodsGuiGeTableViewCell cell;
        cell.resize(375, 130);
        cell.setDataSource(AddStock(), true, {});
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        auto* button = qobject_cast<Button*>(cell.deleteButton());
        QVERIFY(button);
        QCOMPARE(QFontInfo(button->font()).pixelSize(), 13);
        QCOMPARE(button->shownTitle(), QStringLiteral("删除"));
        // The whole title must fit the title area, and that area must start to the right of the
        // icon.
        QVERIFY(QFontMetricsF(button->font()).horizontalAdvance(button->text()) <= button->titleArea().width());
        QVERIFY(button->titleArea().left() >= button->iconSize().width());
    }

    // A spec row taken down while one of its fields is being edited hands nothing more over: the
    // field loses its focus as the row goes, after the row's own members are gone.
    void specRowTakenDownWhileEditedHandsNothingOver() {
        // Held through a shared_ptr, so the count the lambda bumps outlives the cell that owns the
        // lambda.
        auto handedOver = std::make_shared<int>(0);
        auto* cell = new GoodsGuiGeTableViewCell;
        cell->resize(375, 130);
        cell->setDataSource(AddStock(), true, [handedOver](int, const QString&, const QString&, const QString&) {
            ++*handedOver;
        });
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell));
        // The field must really hold focus when the cell is deleted; otherwise no focus loss
        // happens and the check would pass without testing anything.
        cell->activateWindow();
        cell->priceTextField()->setFocus();
        QTRY_VERIFY(cell->priceTextField()->hasFocus());
        QTest::keyClicks(cell->priceTextField(), "12");
        // Read after typing, so that only a hand-over caused by the deletion would change the
        // count.
        const int before = *handedOver;
        delete cell;
        QCOMPARE(*handedOver, before);
    }

    // The same for the goods' own row (name, price, category, brand): taken down while its name
    // is being edited, it hands nothing more over.
    void infoRowTakenDownWhileEditedHandsNothingOver() {
        auto handedOver = std::make_shared<int>(0);
        auto* cell = new GoodsInfoTableViewCell;
        cell->resize(375, 300);
        cell->setDataName({}, {}, Reason(), Reason(), {}, {}, {}, true,
                          [handedOver](const QString&, const QString&, const Reason&, const Reason&, const QString&,
                                       const QList<Reason>&) { ++*handedOver; });
        cell->show();
        QVERIFY(QTest::qWaitForWindowExposed(cell));
        cell->activateWindow();
        cell->pro_name()->setFocus();
        QTRY_VERIFY(cell->pro_name()->hasFocus());
        QTest::keyClicks(cell->pro_name(), "ab");
        const int before = *handedOver;
        delete cell;
        QCOMPARE(*handedOver, before);
    }

    // 商品描述 stands level with the first line of the description, as the other titles stand
    // level with their fields' text.
    void descriptionTitleStandsLevelWithItsFirstLine() {
        const auto sheet = appStyleSheet();
        GoodsInfoTableViewCell cell;
        cell.resize(375, 300);
        cell.setDataName({}, {}, Reason(), Reason(), QStringLiteral("玻尿酸补水面膜精选好货"), {}, {}, true,
                         [](const QString&, const QString&, const Reason&, const Reason&, const QString&,
                            const QList<Reason>&) {});
        cell.pro_info()->setFocusPolicy(Qt::NoFocus); // a caret would be ink of its own
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        Label* title = nullptr;
        for (Label* l : cell.findChildren<Label*>())
            if (l->text() == QStringLiteral("商品描述"))
                title = l;
        QVERIFY(title);
        // Each InkRows gives the first and last pixel rows that have ink within the cell, and a
        // bottom of −1 means nothing was drawn. The two bottoms may differ by 1 px.
        const InkRows titleInk = inkRows(&cell, title);
        const InkRows lineInk = inkRows(&cell, cell.pro_info()->viewport());
        QVERIFY(titleInk.bottom >= 0 && lineInk.bottom >= 0);
        QVERIFY2(qAbs(titleInk.bottom - lineInk.bottom) <= 1,
                 qPrintable(QStringLiteral("title %1-%2, first line %3-%4")
                                .arg(titleInk.top).arg(titleInk.bottom).arg(lineInk.top).arg(lineInk.bottom)));
    }

    // --- the screen ------------------------------------------------------------------------

    void publishSendsOneUploadAndClosesOnSuccess() {
        open();
        QCOMPARE(form->title(), QStringLiteral("发布商品"));
        QCOMPARE(form->submitButton()->title(), QStringLiteral("发布"));
        // The held reply keeps the upload running, so the screen can be checked in the middle of
        // it.
        backend().setReply("addproduct", FakeReply::codeEnvelope(0).held());
        fillIn();
        form->submitButton()->trigger();
        // While the upload runs, the button is off and a progress view is showing.
        QVERIFY(!form->submitButton()->isEnabled());
        QVERIFY(form->progressView());
        QTRY_COMPARE(backend().heldCount("addproduct"), 1);
        form->done(); // a second tap while it runs
        form->submitButton()->trigger();
        // Neither the second done nor the button sends anything; the held request is still the
        // only one.
        QCOMPARE(countOf("addproduct"), 1);
        const RecordedRequest r = backend().lastRequest("addproduct");
        QCOMPARE(textPartNames(r), (QStringList{"brand_id", "cid", "detail_info", "name", "price", "stock_list", "token"}));
        QCOMPARE(r.param("cid"), QStringLiteral("1"));
        QCOMPARE(r.param("brand_id"), QStringLiteral("101"));
        QCOMPARE(r.param("name"), QStringLiteral("新品面膜"));
        QCOMPARE(QJsonDocument::fromJson(r.param("stock_list").toUtf8()).array(),
                 (QJsonArray{QJsonObject{{"sku_str", "红色"}, {"price", "99"}, {"stock_num", "10"}}}));
        // One picked picture at position 0 goes as product_pics[0].jpg.
        QCOMPARE(fileNames(r), QStringList{"product_pics[0].jpg"});

        bool refreshed = false;
        QObject observer;
        // The observer is added before the release, so the notification posted on success is not
        // missed.
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("image_resh"),
                                                        [&](const auto&) { refreshed = true; });
        // The form is deleted once it closes, so the checks below go through a QPointer.
        QPointer<FaBuTableViewController> alive(form);
        backend().releaseAll();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, QStringLiteral("发布成功")));
        // After success the progress view is gone, but the button stays off until the form is
        // closed.
        QVERIFY(!alive->progressView());
        QVERIFY(!alive->submitButton()->isEnabled()); // it closes: nothing goes out twice
        QTRY_VERIFY(refreshed);
        // Only the root screen remains once the form has closed itself.
        QTRY_COMPARE(host->nav->viewControllers().size(), 1);
    }

    void aFailedUploadGivesTheFormBack_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // A refusal shows the server's own message, and a dropped reply shows the network error
        // text.
        QTest::newRow("refused") << FakeReply::codeEnvelope(1, {}, QStringLiteral("品牌不存在")) << "品牌不存在";
        QTest::newRow("dropped") << FakeReply::dropped() << "网络错误";
    }
    void aFailedUploadGivesTheFormBack() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        open();
        backend().setReply("addproduct", reply);
        fillIn();
        form->done();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, message));
        // On failure the form is given back whole: button on, no progress view, the picture and
        // name kept, and still on top.
        QVERIFY(form->submitButton()->isEnabled());
        QVERIFY(!form->progressView());
        QCOMPARE(form->imageArray().size(), 1);
        QCOMPARE(form->proName(), QStringLiteral("新品面膜"));
        QCOMPARE(host->nav->topViewController(), form);
        backend().setReply("addproduct", FakeReply::codeEnvelope(0));
        form->done(); // and it may be sent again
        // Two requests: the failed one and the resend.
        QTRY_COMPARE(countOf("addproduct"), 2);
    }

    void aFailingCheckSendsNothing() {
        open();
        form->done();
        // A failing check shows its message at once, with no wait needed, and the button stays on.
        QCOMPARE(Hud::lastShown().text, QStringLiteral("请添加商品图片"));
        QVERIFY(form->submitButton()->isEnabled());
        QCOMPARE(countOf("addproduct"), 0);
    }

    // The form's own price is not checked on the device, nor a row's amount beyond being
    // there: both go as typed and the back-end answers for them.
    void pricesGoAsTyped_data() {
        QTest::addColumn<QString>("formPrice");
        QTest::addColumn<QString>("rowPrice");
        QTest::newRow("own price left empty") << "" << "99";
        QTest::newRow("own price of letters") << "abc" << "99";
        QTest::newRow("a row priced 0") << "99" << "0";
    }
    void pricesGoAsTyped() {
        QFETCH(QString, formPrice);
        QFETCH(QString, rowPrice);
        open();
        backend().setReply("addproduct", FakeReply::codeEnvelope(0));
        fillIn();
        infoCell()->shiChangPrice()->setText(formPrice);
        infoCell()->handOver();
        auto* spec = qobject_cast<GoodsGuiGeTableViewCell*>(form->tableView()->cellForRow({2, 0}));
        QVERIFY(spec);
        spec->priceTextField()->setText(rowPrice);
        form->done();
        QTRY_COMPARE(countOf("addproduct"), 1);
        const RecordedRequest r = backend().lastRequest("addproduct");
        // The form's price is sent as typed, even when empty or made of letters.
        QCOMPARE(r.param("price"), formPrice);
        // The row price stays a JSON string and is not turned into a number.
        QCOMPARE(QJsonDocument::fromJson(r.param("stock_list").toUtf8()).array().first().toObject().value("price"),
                 QJsonValue(rowPrice));
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, QStringLiteral("发布成功")));
    }

    // An edited product whose stored price is empty or "0.00" can be saved.
    void anEditedProductKeepsItsStoredPrice_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("0.00") << QJsonValue("0.00");
        QTest::newRow("empty") << QJsonValue("");
    }
    void anEditedProductKeepsItsStoredPrice() {
        QFETCH(QJsonValue, stored);
        QJsonObject data = detail();
        data.insert("price", stored);
        backend().setReply("productdetail", FakeReply::codeEnvelope(0, data));
        backend().setReply("addproduct", FakeReply::codeEnvelope(0));
        open(QStringLiteral("55"));
        // The detail has to fill the form before done, or the stored price would not be there yet.
        QTRY_COMPARE(form->imageArray().size(), 2);
        QTRY_VERIFY(infoCell());
        form->done();
        QTRY_COMPARE(countOf("addproduct"), 1);
        // The price sent is the stored one, unchanged, so "" and "0.00" go back as they are.
        QCOMPARE(backend().lastRequest("addproduct").param("price"), stored.toString());
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, QStringLiteral("完成")));
    }

    void cropQueue() {
        open();
        // "取消": all three come in uncropped.
        addPictures(3);
        QCOMPARE(form->imageArray().size(), 3);
        // Nothing was queued for cropping.
        QVERIFY(form->caiJianArray().isEmpty());
        // "确定", crop the first, cancel the second: only the first stays.
        form->addPictures();
        QVERIFY(AssetPickerController::lastShown()->pickImages({formPhoto(), formPhoto(), formPhoto()}));
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QStringLiteral("是否开始剪裁"));
        // Button 1 starts cropping, and a cropper is then shown for each queued picture in turn.
        Alert::lastShown()->clickButton(1);
        QTRY_VERIFY(ImageCropperViewController::lastShown());
        ImageCropperViewController* first = ImageCropperViewController::lastShown();
        QCOMPARE(first->limitScaleRatio(), 3.0);
        const double w = form->width();
        // A square the form's width wide, centred vertically. A 375 by 667 form, for example,
        // gives (0, 146, 375, 375).
        QCOMPARE(first->cropFrame(), QRectF(0, (form->height() - w) / 2, w, w));
        first->confirm();
        QTRY_VERIFY(ImageCropperViewController::lastShown() && ImageCropperViewController::lastShown() != first);
        // Confirming adds the cropped picture at once, making 4, and opens the next cropper.
        QCOMPARE(form->imageArray().size(), 4);
        ImageCropperViewController::lastShown()->cancel();
        QTRY_VERIFY(!ImageCropperViewController::lastShown());
        // Cancelling ends the queue: the third picture never shows, the queue is emptied and num
        // goes back to 0.
        QCOMPARE(form->imageArray().size(), 4);
        QVERIFY(form->caiJianArray().isEmpty());
        QCOMPARE(form->num(), 0);
    }

    void pickerAllowance() {
        open();
        addPictures(9);
        QCOMPARE(form->imageArray().size(), 9);
        form->addPictures();
        AssetPickerController* picker = AssetPickerController::lastShown();
        QVERIFY(picker);
        // The allowance is 10 minus the 9 pictures held, so 1.
        QCOMPARE(picker->maximumNumberOfSelection(), 1);
        // Picking more than the allowance is refused with an alert that has no title and a single
        // OK button.
        QVERIFY(!picker->pickImages({formPhoto(), formPhoto()}));
        Alert* exceed = Alert::lastShown();
        QVERIFY(exceed);
        QCOMPARE(exceed->title(), QString());
        QCOMPARE(exceed->message(), AssetPickerController::exceedMessage());
        QCOMPARE(exceed->buttonTitles(), QStringList{"OK"});
        exceed->clickButton(0);
        QVERIFY(picker->pickImages({formPhoto()}));
        QTRY_VERIFY(Alert::lastShown());
        Alert::lastShown()->clickButton(0);
        QTRY_COMPARE(form->imageArray().size(), 10);
        QTRY_VERIFY(imageCell());
        // At 10 pictures there is no add tile and the width is 815, as in the layout table.
        QVERIFY(!imageCell()->addTile());
        QCOMPARE(imageCell()->scrollView()->widget()->width(), 815);
        form->addPictures(); // nothing more to add
        // At 10 pictures addPictures opens no picker.
        QVERIFY(!AssetPickerController::lastShown());
    }

    void aLateBrandListIsDropped() {
        // Answers each brand request according to its cid and holds it, so the order of the
        // replies can be chosen.
        backend().setResponder("catstylebrands", [](const RecordedRequest& r) {
            const bool first = r.param("cid") == QLatin1String("1");
            return brandsReply({QJsonObject{{"brand_id", first ? "101" : "201"},
                                            {"brand_name", first ? "自营" : "家居"}}}).held();
        });
        open();
        QTRY_VERIFY(infoCell());
        QTRY_COMPARE(backend().heldCount("catstylebrands"), 1); // the first category, chosen for us
        // Index 1 is the second category, cid "2".
        infoCell()->chooseCategory(1);
        QTRY_COMPARE(backend().heldCount("catstylebrands"), 2);
        QCOMPARE(backend().requestsFor("catstylebrands").at(1).param("cid"), QStringLiteral("2"));
        backend().releaseNext(); // category 1's brands, after category 2 was chosen
        QTRY_COMPARE(backend().heldCount("catstylebrands"), 1);
        // This gives the late reply time to land; it is dropped, so the brands stay empty.
        QTest::qWait(50);
        QVERIFY(infoCell()->pinPaiArray().isEmpty());
        backend().releaseNext();
        QTRY_COMPARE(infoCell()->pinPaiArray().size(), 1);
        // The brands of category 2 fill the list, and the form takes that category and its brand.
        QCOMPARE(ns::labelText(infoCell()->pinPaiArray().first().exchange_reason_id), QStringLiteral("201"));
        QCOMPARE(ns::labelText(form->fenLei().exchange_reason_id), QStringLiteral("2"));
        QCOMPARE(ns::labelText(form->pinPai().exchange_reason_name), QStringLiteral("家居"));
    }

    // The brands of the category chosen for us fail: the error shows over the form, but not
    // over the screen on top once the form was left (and kept, as a stack may keep a screen).
    void aFailedBrandListShowsOnlyOverTheForm_data() {
        QTest::addColumn<bool>("left");
        QTest::newRow("on top") << false;
        QTest::newRow("left") << true;
    }
    void aFailedBrandListShowsOnlyOverTheForm() {
        QFETCH(bool, left);
        // A held 502 lets the test leave the form before the failure arrives.
        backend().setReply("catstylebrands", FakeReply::httpStatus(502).held());
        open();
        QTRY_COMPARE(backend().heldCount("catstylebrands"), 1);
        QPointer<FaBuTableViewController> kept = form;
        if (left) {
            // Keeping the form from deletion lets it stay alive after the pop. flushDeletes runs
            // the pending deletions, so the QVERIFY below proves the form really survived.
            form->setAutoDelete(false);
            host->nav->popViewController(false);
            ScreenHost::flushDeletes();
            QVERIFY(kept);
        }
        const int before = int(Hud::shown().size());
        answerHeldReplies(backend());
        if (left) {
            // Once the form was left, no error is shown at all.
            QCOMPARE(int(Hud::shown().size()), before);
            QVERIFY(!Hud::isVisible());
            // The kept form is deleted here and form is cleared, so cleanup does not touch it.
            delete kept;
            form = nullptr;
        } else {
            QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, Envelope::networkError()));
        }
    }

    void editingDeletesAStoredPictureByItsAddress() {
        // The held reply keeps the deletion pending while the later steps run.
        backend().setReply("productpicdel", FakeReply::codeEnvelope(0).held());
        open(QStringLiteral("55"));
        // With a product id the title and the button read as an edit.
        QCOMPARE(form->title(), QStringLiteral("编辑商品"));
        QCOMPARE(form->submitButton()->title(), QStringLiteral("修改"));
        QTRY_COMPARE(form->imageArray().size(), 2);
        QCOMPARE(backend().lastRequest("productdetail").param("product_id"), QStringLiteral("55"));
        QCOMPARE(form->proName(), QStringLiteral("面膜"));
        QCOMPARE(form->guigeArray().size(), 1);
        const QString s0 = form->imageArray().at(0).address;
        form->deletePicture(0);
        QTRY_COMPARE(backend().heldCount("productpicdel"), 1);
        QCOMPARE(backend().lastRequest("productpicdel").param("path"), s0);
        QTRY_VERIFY(imageCell());
        // The picture's delete button is off while its deletion runs, and a second deletePicture
        // sends nothing.
        QVERIFY(!imageCell()->deleteButtons().at(0)->isEnabled()); // waits while it runs
        form->deletePicture(0);
        QCOMPARE(countOf("productpicdel"), 1);
        // A picture added meanwhile moves nothing: the reply removes S0 by its address.
        addPictures(1);
        backend().releaseAll();
        QTRY_COMPARE(form->imageArray().size(), 2);
        // S1 now sits first and the newly picked picture second, since the reply removes S0 by its
        // address and not by its index.
        QCOMPARE(form->imageArray().at(0).address, detail().value("thumb_pic").toArray().at(1).toString());
        QVERIFY(!form->imageArray().at(1).isStored());
        // A locked row neither goes nor lets a row be added.
        form->deleteSpecRow(0);
        // A single locked row cannot be deleted, and no row can be added while it is there.
        QCOMPARE(Hud::lastShown().text, QStringLiteral("规格不能少于一个"));
        form->addSpecRow();
        QCOMPARE(Hud::lastShown().text, QStringLiteral("操作错误!"));
        // The upload sends the new picture as number 1 and the locked row by its ids.
        backend().setReply("addproduct", FakeReply::codeEnvelope(0));
        QTRY_VERIFY(infoCell());
        form->done();
        QTRY_COMPARE(countOf("addproduct"), 1);
        const RecordedRequest r = backend().lastRequest("addproduct");
        // The new picture sits at position 1, after S1, so it is sent as number 1.
        QCOMPARE(fileNames(r), QStringList{"product_pics[1].jpg"});
        QCOMPARE(r.param("product_id"), QStringLiteral("55"));
        QCOMPARE(textPartNames(r).size(), 8); // seven and the token
        QCOMPARE(QJsonDocument::fromJson(r.param("stock_list").toUtf8()).array().first().toObject(),
                 (QJsonObject{{"outer_id", "O7"}, {"sku_id", "S7"}, {"price", "99.00"}, {"stock_num", "5"}}));
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, QStringLiteral("完成")));
    }

    // The refusal comes back immediately, without being held.
    void aFailedPictureDeletionKeepsThePicture() {
        backend().setReply("productpicdel", FakeReply::codeEnvelope(1, {}, QStringLiteral("图片不存在")));
        open(QStringLiteral("55"));
        QTRY_COMPARE(form->imageArray().size(), 2);
        form->deletePicture(1);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, QStringLiteral("图片不存在")));
        QCOMPARE(form->imageArray().size(), 2);
        // After a failed deletion the picture stays and nothing is left pending, so the deletion
        // can be tried again.
        QVERIFY(form->deletingPictures().isEmpty());
    }

    void leavingDuringAnUploadTakesTheProgressViewAlong() {
        open();
        backend().setReply("addproduct", FakeReply::codeEnvelope(0).held());
        fillIn();
        form->done();
        QPointer<CircleProgressView> ring = form->progressView();
        QVERIFY(ring);
        // The progress ring is 90 by 90.
        QCOMPARE(ring->size(), QSize(90, 90));
        host->nav->popViewController(false);
        ScreenHost::flushDeletes();
        // Popping the form and flushing the deletions removes the ring along with it.
        QVERIFY(!ring);
        backend().releaseAll(); // the late reply finds nothing to touch
        // The wait lets the late reply be delivered after the form is gone.
        QTest::qWait(50);
    }
};

QTEST_MAIN(TestFaBu)
#include "tst_fabu.moc"
