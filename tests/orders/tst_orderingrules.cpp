// What the order screens compute without a screen: the cart lines as the requests encode them,
// the product strip's cells and height, the delivery types' state over replies, and the verdict
// on a pasted consignee text.
#include "orders/DeliveryTypeState.h"
#include "orders/PeiSongType.h"
#include "orders/ProductView.h"
#include "orders/XiaDanRules.h"
#include "platform/foundation/Base64.h"
#include "platform/uikit/Alert.h"
#include "platform/foundation/NSText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a cart line for supplier "9001" and brand "201" with a fixed picture and size "红色/M". The
// product, SKU, quantity, price and other_product_id come from the arguments. other defaults to a
// null string.
ShopCarProduct cartLine(const QString& product, const QString& sku, const QString& num, const QString& price,
                    const QString& other = QString()) {
    ShopCarProduct l;
    l.supplier_id = QStringLiteral("9001");
    l.brand_id = QStringLiteral("201");
    l.product_pic = QStringLiteral("http://127.0.0.1:9/p.png");
    l.product_id = product;
    l.sku_id = sku;
    l.num = num;
    l.selling_price = price;
    l.size = QStringLiteral("红色/M");
    l.other_product_id = other;
    return l;
}

// Reverses the request encoding by decoding Base64 and parsing the JSON array. Input that does not
// decode to an array yields an empty array.
QJsonArray decodedCart(const QString& value) {
    return QJsonDocument::fromJson(Base64::decode(value)).array();
}

using Lines = QList<ShopCarProduct>;
using Types = QList<PeiSongType>;

} // namespace

// Registers the list types so QTest data columns can hold them.
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(Types)

class TestOrderingRules : public QObject {
    Q_OBJECT

private slots:
    // --- encodings ---------------------------------------------------------------------------

    void encodingsDecodeBack_data() {
        // Each row gives cart lines and the exact objects the order encoding must decode to, in
        // cart order.
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QList<QJsonObject>>("order");

        QTest::newRow("one line") << Lines{cartLine("7", "SKU7-0", "2", "99.00")}
                                  << QList<QJsonObject>{{{"product_id", "7"}, {"sku_id", "SKU7-0"}, {"num", "2"},
                                                         {"selling_price", "99.00"}}};
        QTest::newRow("two SKUs of one product, in cart order")
            << Lines{cartLine("7", "SKU7-1", "1", "10"), cartLine("7", "SKU7-0", "3", "12.5")}
            << QList<QJsonObject>{{{"product_id", "7"}, {"sku_id", "SKU7-1"}, {"num", "1"}, {"selling_price", "10"}},
                                  {{"product_id", "7"}, {"sku_id", "SKU7-0"}, {"num", "3"}, {"selling_price", "12.5"}}};
        // An empty other_product_id is left out of the line's object, while "31" in the next row
        // is kept.
        QTest::newRow("other product id empty: left out")
            << Lines{cartLine("8", "S", "1", "5", QStringLiteral(""))}
            << QList<QJsonObject>{{{"product_id", "8"}, {"sku_id", "S"}, {"num", "1"}, {"selling_price", "5"}}};
        QTest::newRow("other product id present")
            << Lines{cartLine("8", "S", "1", "5"), cartLine("9", "T", "4", "6", "31")}
            << QList<QJsonObject>{{{"product_id", "8"}, {"sku_id", "S"}, {"num", "1"}, {"selling_price", "5"}},
                                  {{"product_id", "9"}, {"sku_id", "T"}, {"num", "4"}, {"selling_price", "6"},
                                   {"other_product_id", "31"}}};
    }
    // The order lines must decode to exactly the expected objects, with the same keys and no extra
    // ones. The freight lines keep one object per cart line carrying only product_id and num.
    void encodingsDecodeBack() {
        QFETCH(Lines, lines);
        QFETCH(QList<QJsonObject>, order);
        const QJsonArray sent = decodedCart(XiaDanRules::encode(XiaDanRules::orderLines(lines)));
        QCOMPARE(sent.size(), order.size());
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(sent.at(i).toObject(), order.at(i)); // the same keys, no more
        const QJsonArray freight = decodedCart(XiaDanRules::encode(XiaDanRules::freightLines(lines)));
        QCOMPARE(freight.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(freight.at(i).toObject(),
                     (QJsonObject{{"product_id", lines.at(i).product_id}, {"num", lines.at(i).num}}));
    }

    // Forty lines of a cart encode to more than 2000 characters. The value must still be one line
    // of the standard Base64 alphabet, padded so its length is a multiple of 4.
    void longCartIsOneLineOfStandardBase64() {
        Lines lines;
        for (int i = 0; i < 40; ++i)
            lines << cartLine(QString::number(1000 + i), QStringLiteral("SKU-%1").arg(i), QStringLiteral("12"),
                          QStringLiteral("199.90"), QStringLiteral("其他%1").arg(i));
        const QString value = XiaDanRules::encode(XiaDanRules::orderLines(lines));
        QVERIFY(value.size() > 2000);
        QVERIFY(!value.contains('\n') && !value.contains('\r'));
        QVERIFY(QRegularExpression("^[A-Za-z0-9+/]+={0,2}$").match(value).hasMatch());
        QCOMPARE(value.size() % 4, 0);
        const QJsonArray back = decodedCart(value);
        QCOMPARE(back.size(), 40);
        // The other ids contain Chinese text, so decoding the last one intact shows the JSON was
        // encoded as UTF-8 before Base64.
        QCOMPARE(back.at(39)[u"other_product_id"].toString(), QStringLiteral("其他39")); // UTF-8 survives
        // Re-serialising the parsed JSON compactly gives the same bytes as were decoded, so the
        // encoding sends compact JSON without spaces or indentation.
        QCOMPARE(QJsonDocument::fromJson(Base64::decode(value)).toJson(QJsonDocument::Compact),
                 Base64::decode(value)); // compact as sent
    }

    // --- the strip ---------------------------------------------------------------------------

    void stripFramesAndHeight_data() {
        // The strip height is 82 for one row and grows by 77 per row (82, 159, 236). Cells are 74
        // square, and rows start at y = 3, 80 and 157. At 375 wide, the four gaps come to (375 −
        // 4×74)/5 = 15.8. Column k therefore starts at 15.8(k+1) + 74k, which rounds to 16, 106,
        // 195 or 285. The add cell takes index lines, so four lines put it first in row two.
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("addCell");
        // 375 wide: gaps of 15.8 points.
        QTest::newRow("empty") << 0 << 82 << QRect(16, 3, 74, 74);
        QTest::newRow("three") << 3 << 82 << QRect(285, 3, 74, 74);
        QTest::newRow("four: the add button opens row two") << 4 << 159 << QRect(16, 80, 74, 74);
        QTest::newRow("five") << 5 << 159 << QRect(106, 80, 74, 74);
        QTest::newRow("eight") << 8 << 236 << QRect(16, 157, 74, 74);
    }
    // Checks the static height and the add cell's frame, then fills a real strip. Each picture
    // must sit at cellFrame(i), and its caption is the isolated size followed by "数量x" and the
    // quantity (i+1).
    void stripFramesAndHeight() {
        QFETCH(int, lines);
        QFETCH(int, height);
        QFETCH(QRect, addCell);
        QCOMPARE(ProductView::stripHeight(lines), height);
        QCOMPARE(ProductView::cellFrame(lines, 375).toRect(), addCell);
        Lines cart;
        for (int i = 0; i < lines; ++i)
            cart << cartLine(QString::number(i), "S", QString::number(i + 1), "1");
        for (ShopCarProduct& l : cart)
            l.size = QStringLiteral("M");
        ProductView strip;
        strip.resize(375, height);
        strip.setImageViewWithData(cart, {});
        QCOMPARE(strip.pictures().size(), lines);
        QCOMPARE(strip.addButton()->geometry(), addCell);
        for (int i = 0; i < lines; ++i) {
            QCOMPARE(strip.pictures().at(i)->geometry(), ProductView::cellFrame(i, 375).toRect());
            QCOMPARE(strip.caption(i)->text(), ns::isolated("M") + QStringLiteral("数量x%1").arg(i + 1));
        }
        // Every cell inside the strip, four to a row.
        for (int i = 0; i <= lines; ++i) {
            const QRectF f = ProductView::cellFrame(i, 375);
            QVERIFY(f.left() > 0 && f.right() < 375 && f.bottom() < height);
        }
    }

    // A caption too long for a cell keeps the quantity at its end and shortens the spec text with
    // an ellipsis (U+2026). The whole caption must fit within kCell.
    void longSpecTextGivesWayToTheQuantity() {
        ProductView strip;
        strip.resize(375, 82);
        ShopCarProduct l = cartLine("1", "S", "12", "1");
        l.size = QStringLiteral("黑色/100ml/礼盒装/限量版");
        strip.setImageViewWithData({l}, {});
        QLabel* caption = strip.caption(0);
        QVERIFY(caption->text().endsWith(QStringLiteral("数量x12")));
        QVERIFY(caption->text().contains(QChar(0x2026)));
        QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= ProductView::kCell);
    }

    // A strip filled from reply JSON accepts num as a number or as text. Its caption puts two
    // spaces before "数量", and it has no add button or any other push button.
    void readOnlyGridHasNoButtons() {
        ProductView strip;
        strip.resize(375, 159);
        strip.setImageViewWithData(QJsonArray{QJsonObject{{"pic_path", ""}, {"true_size", "L"}, {"num", 2}},
                                              QJsonObject{{"true_size", "M"}, {"num", "1"}}});
        QCOMPARE(strip.pictures().size(), 2);
        QCOMPARE(strip.caption(0)->text(), ns::isolated("L") + QStringLiteral("  数量x2"));
        QVERIFY(!strip.addButton());
        QVERIFY(strip.findChildren<QPushButton*>().isEmpty());
    }

    // Deletion needs confirmation from a "确定删除商品?" alert with "取消" and "确认" buttons. Cancelling
    // reports nothing. Confirming reports (2, kDeleteKind), and the add button reports (0,
    // kAddKind). The alert records are cleared at both ends so other tests see none of them.
    void stripReportsConfirmedDeletionAndAdd() {
        Alert::clearShown();
        Lines cart;
        for (int i = 0; i < 5; ++i)
            cart << cartLine(QString::number(i), "S", "1", "1");
        ProductView strip;
        strip.resize(375, 159);
        QList<QPair<int, int>> reports;
        strip.setImageViewWithData(cart, [&](int index, int kind) { reports.append({index, kind}); });

        strip.deleteButton(2)->click();
        QCOMPARE(Alert::lastShown()->message(), QStringLiteral("确定删除商品?"));
        QCOMPARE(Alert::lastShown()->buttonTitles(), QStringList({"取消", "确认"}));
        Alert::lastShown()->clickButton(0); // cancelled: nothing
        QVERIFY(reports.isEmpty());
        strip.deleteButton(2)->click();
        Alert::lastShown()->clickButton(1);
        QCOMPARE(reports, (QList<QPair<int, int>>{{2, ProductView::kDeleteKind}}));
        strip.addButton()->click();
        QCOMPARE(reports.last(), (QPair<int, int>{0, ProductView::kAddKind}));

        // Without a callback nothing happens.
        ProductView silent;
        silent.setImageViewWithData(cart, {});
        silent.deleteButton(0)->click();
        Alert::lastShown()->clickButton(1);
        silent.addButton()->click();
        Alert::clearShown();
    }

    // --- delivery types ----------------------------------------------------------------------

    void peiSongTypesFromReply() {
        const QJsonObject reply{{"code", 0},
                                {"data", QJsonArray{QJsonObject{{"delivery_type_name", "顺丰速运"},
                                                                {"delivery_type_id", 3}},
                                                    QJsonObject{{"delivery_type_name", QJsonValue::Null}},
                                                    QJsonValue("junk")}}};
        QCOMPARE(PeiSongType::setData(reply), (Types{{"顺丰速运", "3"}, {"", ""}}));
        QVERIFY(PeiSongType::setData(QJsonObject{{"data", "none"}}).isEmpty());
    }

    // Each row runs a script of steps and then states the selected name and id, whether choosing
    // is enabled, and how many types are listed.
    void deliveryStates_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("listed");
        // Each step: "L" a list of two for the ticket, "E" an empty list, "F" a failure (refused
        // or transport), on tickets of supplier "a" or "b"; "old" answers the first ticket after
        // a second was asked for.
        QTest::newRow("list") << "a:L" << "顺丰速运" << "1" << true << 2;
        QTest::newRow("empty") << "a:E" << "" << "" << false << 0;
        QTest::newRow("failure before any list") << "a:F" << "" << "" << false << 0;
        QTest::newRow("failure keeps the same supplier's list") << "a:L a:F" << "顺丰速运" << "1" << true << 2;
        QTest::newRow("failure after the supplier changed") << "a:L b:F" << "" << "" << false << 0;
        QTest::newRow("empty after a list") << "a:L a:E" << "" << "" << false << 0;
        QTest::newRow("stale reply dropped") << "a:L b:E old" << "" << "" << false << 0;
        QTest::newRow("cart emptied") << "a:L clear" << "" << "" << false << 0;
    }
    // Each supplier step begins a request for that supplier and brand "201", keeps its ticket, and
    // answers that ticket with a list of two, an empty list or a failure.
    void deliveryStates() {
        QFETCH(QString, script);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(bool, enabled);
        QFETCH(int, listed);
        const Types two{{"顺丰速运", "1"}, {"中通快递", "2"}};
        DeliveryTypeState state;
        QList<DeliveryTypeState::Ticket> tickets;
        for (const QString& step : script.split(' ')) {
            if (step == "clear") {
                state.clear();
                continue;
            }
            if (step == "old") {
                // The first ticket has been superseded by a later one, so both a list and a
                // failure for it must report Stale and change nothing.
                QCOMPARE(state.loaded(tickets.first(), two), DeliveryTypeState::Outcome::Stale);
                QCOMPARE(state.failed(tickets.first()), DeliveryTypeState::Outcome::Stale);
                continue;
            }
            const QString supplier = step.section(':', 0, 0);
            const auto t = state.begin(supplier, "201");
            tickets << t;
            const QString what = step.section(':', 1);
            if (what == "L")
                QCOMPARE(state.loaded(t, two), DeliveryTypeState::Outcome::Loaded);
            else if (what == "E")
                QCOMPARE(state.loaded(t, {}), DeliveryTypeState::Outcome::Empty);
            else
                state.failed(t);
        }
        // After a loaded list, the first entry is selected and choosing is enabled. An empty list,
        // a failure after the supplier changed, or a clear leaves no name, no id and nothing
        // listed.
        QCOMPARE(state.name(), name);
        QCOMPARE(state.peisongId(), id);
        QCOMPARE(state.enabled(), enabled);
        QCOMPARE(state.list().size(), listed);
    }

    // Choosing the second entry selects id "2". A failure for the same supplier and brand returns
    // Kept and leaves the choice. The same failure for brand "202" returns Dropped and removes the
    // selected type, since a list belongs to one supplier and brand pair.
    void choiceBelongsToItsList() {
        DeliveryTypeState state;
        const auto a = state.begin("9001", "201");
        state.loaded(a, {{"顺丰速运", "1"}, {"中通快递", "2"}});
        state.choose("中通快递", "2");
        QCOMPARE(state.peisongId(), QStringLiteral("2"));
        // A refusal for the same supplier and brand keeps the choice too.
        QCOMPARE(state.failed(state.begin("9001", "201")), DeliveryTypeState::Outcome::Kept);
        QCOMPARE(state.peisongId(), QStringLiteral("2"));
        QVERIFY(state.belongsTo("9001", "201"));
        QVERIFY(!state.belongsTo("9001", "202"));
        // Another brand of the same supplier is another list.
        QCOMPARE(state.failed(state.begin("9001", "202")), DeliveryTypeState::Outcome::Dropped);
        QVERIFY(!state.hasType());
    }

    // --- pasted text -------------------------------------------------------------------------

    void pastedText_data() {
        // Each row gives pasted text, whether a name and a mobile were found in it, and the
        // verdict expected.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("hasName");
        QTest::addColumn<bool>("hasMobile");
        QTest::addColumn<int>("verdict");
        using V = XiaDanRules::Verdict;
        QTest::newRow("nothing") << "" << false << false << int(V::Empty);
        QTest::newRow("white space and line breaks") << " \n\t " << false << false << int(V::Empty);
        QTest::newRow("everything found") << "张三 13800138000 广东省深圳市南山区1号" << true << true << int(V::Complete);
        // Without a name or an 11-digit mobile, the verdict is Incomplete. A mobile without a name
        // is also Incomplete, and only both together give Complete.
        QTest::newRow("no 11-digit run") << "张三 广东省深圳市" << false << false << int(V::Incomplete);
        QTest::newRow("mobile without name") << "13800138000" << false << true << int(V::Incomplete);
    }
    void pastedText() {
        QFETCH(QString, pasted);
        QFETCH(bool, hasName);
        QFETCH(bool, hasMobile);
        QFETCH(int, verdict);
        // Builds the optional name and mobile from the row's flags, using fixed values when
        // present and nullopt otherwise, so judge sees only what the row says was found.
        const std::optional<QString> name = hasName ? std::optional<QString>(QStringLiteral("张三")) : std::nullopt;
        const std::optional<QString> mobile =
            hasMobile ? std::optional<QString>(QStringLiteral("13800138000")) : std::nullopt;
        QCOMPARE(int(XiaDanRules::judge(pasted, name, mobile)), verdict);
    }
};

QTEST_MAIN(TestOrderingRules)
#include "tst_orderingrules.moc"
