/*
 * Tests the shopping cart's rules and its archive file: how an added line merges with the cart,
 * joins it as a new line, or is refused, how the badge totals quantities, and how lines survive a
 * save and a fresh load. init points the data folder at a new subfolder of a temporary directory
 * before each test row, so ShopCar::archivePath names a file that no earlier row wrote.
 * Persistence is checked by building a second ShopCar on the same path after the first one saved.
 * The last tests cover the helpers that turn a stock row into a size text and a selling price.
 */
#include "core/AddStock.h"
#include "core/ShopCar.h"
#include "support/FileSizeLimit.h"
#include "platform/foundation/Paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// supplier/brand/product/sku/num/price; picture and size follow from them.
ShopCarProduct supplierLine(const QString& supplier, const QString& brand, const QString& product,
                    const QString& sku, const QString& num, const QString& price) {
    // Only the product id varies the picture path: product "p1" gives "pics/p1.jpg". Every line
    // gets the same size text.
    ShopCarProduct p;
    p.supplier_id = supplier;
    p.brand_id = brand;
    p.product_pic = "pics/" + product + ".jpg";
    p.product_id = product;
    p.sku_id = sku;
    p.num = num;
    p.selling_price = price;
    p.size = QStringLiteral("红/XL");
    return p;
}

// Flattens lines to "product:quantity" texts in cart order, so that a line p1 with num "2" gives
// "p1:2" and a test can compare order and quantities as one list.
QStringList nums(const QList<ShopCarProduct>& lines) {
    QStringList out;
    for (const ShopCarProduct& l : lines)
        out.append(l.product_id + ":" + l.num);
    return out;
}

// Truncate replaces whatever the archive held. A failing QVERIFY here records the failure and
// returns from this helper only.
void writeCartFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

using Lines = QList<ShopCarProduct>;
// These types are used as test-data columns, which requires them to be declared as metatypes.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(ShopCarProduct)
Q_DECLARE_METATYPE(CartAddResult::Outcome)

class TestShopCar : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts test runs so each gets its own folder: data1, data2 and so on.
    int m_n = 0;

    // Path handed to every ShopCar constructor in these tests.
    QString noDb() const { return m_dir.filePath("none.db"); }

private slots:
    // QtTest calls init before each row of a data-driven test as well as before each plain test.
    void init() {
        // A fresh data folder for every test.
        Paths::setDataDir(m_dir.filePath(QString("data%1").arg(++m_n)));
    }

    void addRules_data() {
        QTest::addColumn<Lines>("cart");
        QTest::addColumn<ShopCarProduct>("added");
        QTest::addColumn<CartAddResult::Outcome>("outcome");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("after");

        // The line every row but the first starts from: supplier s1, brand b1, SKU k1, quantity 2,
        // price "9.90".
        const ShopCarProduct a = supplierLine("s1", "b1", "p1", "k1", "2", "9.90");
        QTest::newRow("empty cart takes anything")
            << Lines{} << supplierLine("s9", "b9", "p9", "k9", "1", "1") << CartAddResult::Appended << ""
            << QStringList{"p9:1"};
        // Quantities add: the 2 already in the cart plus the 3 added gives "p1:5".
        QTest::newRow("same goods, SKU and price merge")
            << Lines{a} << supplierLine("s1", "b1", "p1", "k1", "3", "9.90") << CartAddResult::Merged << ""
            << QStringList{"p1:5"};
        QTest::newRow("another price is another line")
            << Lines{a} << supplierLine("s1", "b1", "p1", "k1", "3", "12.00") << CartAddResult::Appended << ""
            << QStringList{"p1:2", "p1:3"};
        // "9.9" and "9.90" are the same amount but differ as text, so the line is appended rather
        // than merged.
        QTest::newRow("price compared as text")
            << Lines{a} << supplierLine("s1", "b1", "p1", "k1", "3", "9.9") << CartAddResult::Appended << ""
            << QStringList{"p1:2", "p1:3"};
        QTest::newRow("another SKU is another line")
            << Lines{a} << supplierLine("s1", "b1", "p1", "k2", "1", "9.90") << CartAddResult::Appended << ""
            << QStringList{"p1:2", "p1:1"};
        // A refusal leaves the cart unchanged and returns the error text for the screen.
        QTest::newRow("other supplier refused")
            << Lines{a} << supplierLine("s2", "b1", "p2", "k1", "1", "9.90") << CartAddResult::OtherSupplier
            << "购物车中不能添加不同供应商的商品" << QStringList{"p1:2"};
        QTest::newRow("other brand refused")
            << Lines{a} << supplierLine("s1", "b2", "p2", "k1", "1", "9.90") << CartAddResult::OtherBrand
            << "购物车中不能添加不同品牌的商品" << QStringList{"p1:2"};
        // Both supplier and brand differ here and the supplier message wins, so the supplier check
        // runs first.
        QTest::newRow("supplier checked before brand")
            << Lines{a} << supplierLine("s2", "b2", "p2", "k1", "1", "9.90") << CartAddResult::OtherSupplier
            << "购物车中不能添加不同供应商的商品" << QStringList{"p1:2"};
        // The walk stops at the merged line; a later line is not looked at.
        QTest::newRow("merge stops the walk")
            << Lines{a, supplierLine("s2", "b1", "p2", "k1", "1", "1")}
            << supplierLine("s1", "b1", "p1", "k1", "1", "9.90") << CartAddResult::Merged << ""
            << QStringList{"p1:3", "p2:1"};
        // The merged line reads "p1:2": the leading 2 of "2件" plus 0 for "x", written back as
        // plain digits.
        QTest::newRow("quantities read as integers")
            << Lines{supplierLine("s1", "b1", "p1", "k1", "2件", "1")} << supplierLine("s1", "b1", "p1", "k1", "x", "1")
            << CartAddResult::Merged << "" << QStringList{"p1:2"};
    }

    void addRules() {
        QFETCH(Lines, cart);
        QFETCH(ShopCarProduct, added);
        ShopCar car(noDb());
        car.setShopCarArray(cart);
        const CartAddResult result = car.addProduct(added);
        QTEST(result.outcome, "outcome");
        QTEST(result.error, "error");
        QTEST(nums(car.shopCarArray()), "after");

        // What was accepted is on disk; a refusal writes nothing.
        ShopCar reloaded(noDb());
        // A refused add must leave no archive, which also shows that setShopCarArray stored the
        // starting lines without saving them.
        if (result.accepted())
            QCOMPARE(nums(reloaded.shopCarArray()), nums(car.shopCarArray()));
        else
            QVERIFY(!QFile::exists(ShopCar::archivePath()));
    }

    void badge_data() {
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<std::optional<QString>>("badge");
        // An empty cart shows no badge at all, unlike a cart whose lines add up to 0, which shows
        // "0".
        QTest::newRow("empty cart: no badge") << QStringList{} << std::optional<QString>();
        QTest::newRow("3 and 2") << QStringList{"3", "2"} << std::optional<QString>("5");
        // Only "abc" counts 0; "2x" counts 2 and " 4" counts 4, so the badge reads "6".
        QTest::newRow("text that is no number counts 0")
            << QStringList{"abc", "2x", " 4"} << std::optional<QString>("6");
        QTest::newRow("lines of zero still show 0") << QStringList{"0"} << std::optional<QString>("0");
    }
    void badge() {
        QFETCH(QStringList, quantities);
        Lines lines;
        for (const QString& q : quantities)
            lines.append(supplierLine("s", "b", "p" + q, "k", q, "1"));
        QTEST(ShopCar::badgeValue(lines), "badge");
    }

    void archiveRoundTripsEveryText() {
        ShopCarProduct odd = supplierLine("s1", "b1", "p1", "k1", "2", "9.90");
        // The size holds a tab, a newline and quotes, which the archive must store and read back
        // unchanged.
        odd.size = QStringLiteral("红\t色/XL\n\"大\"");
        odd.other_product_id = QStringLiteral("777");
        // The second line has an empty price text and no other_product_id, so the reload must tell
        // an empty text from a missing value.
        ShopCarProduct added = supplierLine("s1", "b1", "p2", "k2", "3", "");
        added.product_pic = QStringLiteral(""); // "" is text, unlike "no value"
        {
            ShopCar car(noDb());
            car.shopCarArray() << odd << added;
            QVERIFY(car.saveArchiver());
        }
        const QString file = ShopCar::archivePath();
        QVERIFY(QFile::exists(file));
        // The archive must not be readable or writable by group or others: all four masked bits
        // must be clear.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        ShopCar next(noDb()); // the next launch
        // Whole lines compare equal, so every field came back.
        QCOMPARE(next.shopCarArray(), (Lines{odd, added}));
        QCOMPARE(next.shopCarArray().at(0).other_product_id, QStringLiteral("777"));
        // A null text stays null, and an empty text comes back empty but not null.
        QVERIFY(next.shopCarArray().at(1).other_product_id.isNull());
        QVERIFY(!next.shopCarArray().at(1).product_pic.isNull());
        QVERIFY(!next.shopCarArray().at(1).selling_price.isNull());
        // The reloaded cart's badge sums 2 and 3.
        QCOMPARE(next.badgeValue(), std::optional<QString>("5"));
    }

    // As on a full disk: the cart that was saved before stays whole.
    void aSaveOverTheFileSizeLimitKeepsTheOldCart_data() {
        QTest::addColumn<qint64>("limit");
        // With limit 0 nothing of the new archive can be written; with 7 bytes only its start can
        // be.
        QTest::newRow("nothing may be written") << qint64(0);
        QTest::newRow("a few bytes") << qint64(7);
    }
    // Saves a one-line cart with no limit and keeps its bytes, then tries to save a different cart
    // under the limit. That save must report failure, and both the file and a cart loaded from it
    // must still be the first one, byte for byte.
    void aSaveOverTheFileSizeLimitKeepsTheOldCart() {
        QFETCH(qint64, limit);
        const ShopCarProduct first = supplierLine("s", "b", "p", "k", "1", "1");
        {
            ShopCar car(noDb());
            car.shopCarArray() << first;
            QVERIFY(car.saveArchiver());
        }
        QFile file(ShopCar::archivePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const int saved = runWithFileSizeLimit(limit, [this] {
            ShopCar car(noDb());
            car.shopCarArray() << supplierLine("s", "b", "p2", "k2", "3", "2");
            return car.saveArchiver();
        });
        QCOMPARE(saved, 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(ShopCar(noDb()).shopCarArray(), Lines{first});
    }

    // Whoever holds the cart's container sees it emptied; the file goes.
    void savingAnEmptyCartClearsInPlaceAndDeletesTheFile() {
        // held refers to the cart's own list, not a copy, so clearing it changes what the next
        // save sees.
        ShopCar car(noDb());
        QList<ShopCarProduct>& held = car.shopCarArray();
        held << supplierLine("s", "b", "p", "k", "1", "1");
        QVERIFY(car.saveArchiver());
        QVERIFY(QFile::exists(ShopCar::archivePath()));
        held.clear();
        // Saving an empty cart reports success and removes the archive instead of writing an empty
        // one.
        QVERIFY(car.saveArchiver());
        QVERIFY(!QFile::exists(ShopCar::archivePath()));
        // The container keeps its address, so a reference taken earlier still sees the emptied
        // cart.
        QCOMPARE(&held, &car.shopCarArray());
        QVERIFY(ShopCar(noDb()).shopCarArray().isEmpty());
    }

    void signOutEmptiesTheCart() {
        ShopCar car(noDb());
        // addProduct saves at once, which is why the archive exists without a call to
        // saveArchiver.
        car.addProduct(supplierLine("s", "b", "p", "k", "4", "1"));
        QVERIFY(QFile::exists(ShopCar::archivePath()));
        // clearForSignOut empties the lines, drops the badge to none and deletes the archive.
        car.clearForSignOut();
        QVERIFY(car.shopCarArray().isEmpty());
        QCOMPARE(car.badgeValue(), std::optional<QString>());
        QVERIFY(!QFile::exists(ShopCar::archivePath()));
    }

    void damagedArchiveReadsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Five kinds of damage: raw bytes, JSON cut off mid-object, a lines field that is an
        // object, a line that is a number, and a quantity stored as a number instead of text.
        QTest::newRow("not JSON") << QByteArray("\x00\x01garbage", 9);
        QTest::newRow("cut short") << QByteArray(R"({"archive":"shopCar","version":1,"fields":{"shopCarArray":[{"num":"1")");
        QTest::newRow("lines not a list")
            << QByteArray(R"({"archive":"shopCar","version":1,"fields":{"shopCarArray":{"num":"1"}}})");
        QTest::newRow("a line not an object")
            << QByteArray(R"({"archive":"shopCar","version":1,"fields":{"shopCarArray":[{"num":"1"},7]}})");
        QTest::newRow("a value not text")
            << QByteArray(R"({"archive":"shopCar","version":1,"fields":{"shopCarArray":[{"num":2}]}})");
    }
    void damagedArchiveReadsEmpty() {
        QFETCH(QByteArray, bytes);
        writeCartFile(ShopCar::archivePath(), bytes);
        ShopCar car(noDb());
        // Each kind of damage gives an empty cart; even the lines that did parse are not kept.
        QVERIFY(car.shopCarArray().isEmpty());
        // Replaced: a later launch does not meet the damage again, and saving works.
        car.addProduct(supplierLine("s", "b", "p", "k", "2", "1"));
        QCOMPARE(nums(ShopCar(noDb()).shopCarArray()), QStringList{"p:2"});
    }

    // Levels are joined with "/" in style order; a level that is empty, whitespace only, missing
    // or null is left out.
    void sizeText_data() {
        QTest::addColumn<QJsonValue>("style1");
        QTest::addColumn<QJsonValue>("style2");
        QTest::addColumn<QJsonValue>("style3");
        QTest::addColumn<QString>("size");
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("one level") << QJsonValue("红") << QJsonValue("") << QJsonValue("") << "红";
        QTest::newRow("two levels") << QJsonValue("红") << QJsonValue("XL") << QJsonValue("") << "红/XL";
        QTest::newRow("three levels") << QJsonValue("红") << QJsonValue("XL") << QJsonValue("棉")
                                      << "红/XL/棉";
        QTest::newRow("blank level skipped") << QJsonValue("红") << QJsonValue("  ") << QJsonValue("棉")
                                             << "红/棉";
        QTest::newRow("missing and null levels skipped")
            << QJsonValue("红") << missing << QJsonValue(QJsonValue::Null) << "红";
        // Numbers become text: 38 and 2.5 give "38/2.5".
        QTest::newRow("numbers as text") << QJsonValue(38) << QJsonValue(2.5) << missing << "38/2.5";
    }
    void sizeText() {
        QFETCH(QJsonValue, style1);
        QFETCH(QJsonValue, style2);
        QFETCH(QJsonValue, style3);
        AddStock row;
        row.style1_value = style1;
        row.style2_value = style2;
        row.style3_value = style3;
        QTEST(ShopCarProduct::sizeText(row), "size");
    }

    // The type text picks the price: "1" takes the row's price, "0" its selling_price (the number
    // 80 turned into "80"), "2" the price passed in, and "3" gives none.
    void sellingPriceByType() {
        AddStock row;
        row.price = QJsonValue("99.00");
        row.selling_price = QJsonValue(80);
        QCOMPARE(ShopCarProduct::sellingPriceFor("1", row, "70"), std::optional<QString>("99.00"));
        QCOMPARE(ShopCarProduct::sellingPriceFor("0", row, "70"), std::optional<QString>("80"));
        QCOMPARE(ShopCarProduct::sellingPriceFor("2", row, "70"), std::optional<QString>("70"));
        QCOMPARE(ShopCarProduct::sellingPriceFor("3", row, "70"), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TestShopCar)
#include "tst_shopcar.moc"
