// Names and specs from the server that look like markup, on the goods tab's list, the return
// list and the order detail: each shows the text as it stands, nothing struck, restyled or
// loaded.
#include "goods/GoodsManageViewController.h"
#include "goods/GoodsScenes.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/ReturnListViewController.h"
#include "OrderScreens.h"
#include "support/MarkupText.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {

// One goods row whose name is the given text; stock and prices are strings, as the server may send
// them.
QJsonObject product(const QString& name) {
    return {{"product_id", "1"}, {"name", name}, {"stocks_num", "5"}, {"agent_level", "0"}, {"is_add", "0"},
            {"merchant_id", "9001"}, {"brand_id", "101"}, {"detail_url", "http://127.0.0.1:1/d/1"},
            {"lowest_price", "10"}, {"highest_price", "12"}};
}

// Puts the text in each name field of a return row (mode, spec, product and status names), so a
// return row shows it in several labels.
QJsonObject returnRecord(const QString& name) {
    return {{"order_return_id", "1"}, {"return_status", "1"}, {"return_mode_name", name}, {"order_sn", "MV9"},
            {"return_money", "99.00"}, {"num", "2"}, {"style_value", name}, {"product_name", name},
            {"return_status_name", name}, {"return_sn", "TK1"}};
}

// An order whose product name, spec value, consignee, address and logistics company all carry the
// text.
QJsonObject namedOrder(const QString& name) {
    const QJsonObject line{{"product_name", name}, {"selling_price", "10.00"}, {"num", "1"}, {"profit_price", "3"},
                           {"thumb", ""}, {"is_return", ""}, {"can_type", "1"}, {"order_product_id", "500"},
                           {"sku", QJsonObject{{"style1_value", name}, {"style2_value", ""}, {"style3_value", ""}}}};
    return {{"order_sn", "MV2001"}, {"order_id", "77"}, {"order_type", "待发货"}, {"order_status", "待发货"},
            {"type", "1"}, {"pay_status", "已支付"}, {"order_amount", "128.00"}, {"express_fee", "10.00"},
            {"profit_price", 3}, {"consignee", name}, {"mobile", "13912345678"}, {"province", "广东省"},
            {"city", "深圳市"}, {"district", "南山区"}, {"detail_address", name},
            {"logistics_company_id", "4"}, {"logistics_company_name", name}, {"logistics_order", "SF1"},
            {"pay_url", "http://127.0.0.1:9/pay?o=MV2001"}, {"products", QJsonArray{line}}};
}

} // namespace

class TestMarkupNames : public QObject {
    Q_OBJECT
    MarkupText markup;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // The screen, filled from the server with `name` in its names and specs and on screen.
    ViewController* open(const QString& screen, const QString& name) {
        FakeBackend& b = env->backend();
        if (screen == QLatin1String("goods")) {
            // Empty brand lists, so the goods tab shows only the one product.
            b.setReply("brandlist", FakeReply::codeEnvelope(0, QJsonObject{{"up", QJsonArray{}}, {"all", QJsonArray{}}}));
            b.setReply("productlist", FakeReply::codeEnvelope(0, QJsonObject{{"products", QJsonArray{product(name)}},
                                                                              {"total", "1"}}));
            auto* tab = host->push<GoodsManageViewController>(QLatin1String(GoodsManageViewController::kScene));
            // QTRY_COMPARE returns from the enclosing function on failure, so it runs in a void
            // lambda inside this function, which returns a pointer.
            [&] { QTRY_COMPARE(tab->dataSource().size(), 1); }();
            return tab;
        }
        if (screen == QLatin1String("returns")) {
            b.setReply("orderreturn", "index",
                       FakeReply::codeEnvelope(0, QJsonObject{{"data", QJsonArray{returnRecord(name)}}, {"total", "1"}}));
            auto* list = host->push<ReturnListViewController>(QStringLiteral("returnList"));
            [&] { QTRY_COMPARE(list->dataSource().size(), 1); }();
            return list;
        }
        // Any other screen name opens the order detail.
        b.setReply("orderdetail", FakeReply::codeEnvelope(0, namedOrder(name)));
        auto* detail = host->push<DingdanDetailViewController>(QStringLiteral("sporderdetail"), {{"order_id", "MV2001"}});
        // The detail is filled once its order_sn matches the order asked for.
        [&] { QTRY_COMPARE(detail->detail().order_sn, QJsonValue("MV2001")); }();
        return detail;
    }

private slots:
    void init() {
        // The order screens' environment, with the goods scenes registered as well, so the goods
        // tab can be pushed.
        env = orderScreensEnv([] { GoodsScenes::registerScenes(); });
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() { closeOrderScreens(host, env); }

    void shownAsItStands_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("text");
        // Every screen against every kind of markup of the one fixture.
        for (const char* screen : {"goods", "returns", "order detail"})
            for (const auto& [kind, text] : markup.cases())
                QTest::addRow("%s, %s", screen, qPrintable(kind)) << QString::fromLatin1(screen) << text;
    }
    // Each visible label holding the text must show it as plain text and draw no red pixels; at
    // least one such label must exist.
    void shownAsItStands() {
        QFETCH(QString, screen);
        QFETCH(QString, text);
        ViewController* vc = open(screen, text);
        // Lets pending layout and paint events run before the labels are read.
        QTest::qWait(0); // the rows laid out and drawn
        int shown = 0;
        for (QLabel* l : vc->findChildren<QLabel*>()) {
            if (!l->isVisible() || !l->text().contains(text))
                continue;
            ++shown;
            QCOMPARE(l->textFormat(), Qt::PlainText);
            // The markup cases would draw red if they were rendered, so zero red pixels means the
            // text was drawn as written.
            QCOMPARE(MarkupText::redPixels(l), 0);
        }
        QVERIFY2(shown > 0, "the text is on screen");
    }
};

QTEST_MAIN(TestMarkupNames)
#include "tst_markupnames.moc"
