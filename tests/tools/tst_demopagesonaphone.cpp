// The demo's own pages in the app's browser at a phone's width (375 px): amounts, order numbers,
// dates, states and people's names each stay whole on one line, and a long goods or shop name
// wraps inside its own place, none of it wider than the screen.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoUtil.h"
#include "platform/uikit/WebView.h"
#include "support/DemoInProcess.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

constexpr int kPhoneWidth = 375;
// The engine runs in other processes: on a busy machine a page takes seconds.
constexpr int kPageTimeout = 30000;

// Run in the page: for each text of `whole`, the most lines any of its places in the page takes
// (0 when it is nowhere); for `wrapped`, its lines and the left and right of its widest line;
// and how wide the document is.
const char* const kMeasure = R"(
(function (whole, wrapped) {
    function places(text) {
        var out = [], walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), node;
        while ((node = walk.nextNode()))
            for (var i = node.data.indexOf(text); i >= 0; i = node.data.indexOf(text, i + 1)) {
                var range = document.createRange();
                range.setStart(node, i);
                range.setEnd(node, i + text.length);
                out.push(range);
            }
        return out;
    }
    function lines(range) {
        var tops = {};
        Array.prototype.forEach.call(range.getClientRects(), function (r) { if (r.width > 0) tops[Math.round(r.top)] = 1; });
        return Object.keys(tops).length;
    }
    var most = whole.map(function (text) {
        return places(text).reduce(function (m, r) { return Math.max(m, lines(r)); }, 0);
    });
    var long = places(wrapped)[0], left = 1e9, right = 0;
    Array.prototype.forEach.call(long ? long.getClientRects() : [], function (r) {
        left = Math.min(left, r.left);
        right = Math.max(right, r.right);
    });
    return JSON.stringify({most: most, wrappedLines: long ? lines(long) : 0, left: left, right: right,
                           width: document.documentElement.scrollWidth});
})
)";

} // namespace

class TestDemoPagesOnAPhone : public QObject {
    Q_OBJECT
public:
    // The engine shares the GUI's GL contexts, as in the app; QTEST_MAIN calls this first.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesStayWholeAndLongNamesWrap_data();
    void valuesStayWholeAndLongNamesWrap();

private:
    QString base() const { return m_demo->server->endpoint().section("/wsapi.php", 0, 0); }
    // The texts of 历史订单 that must each stay on one line: every order's number, time, amount
    // and state, and its customer's name.
    QStringList historyValues();

    std::unique_ptr<DemoInProcess> m_demo;
    std::unique_ptr<WebView> m_view;
};

void TestDemoPagesOnAPhone::initTestCase()
{
    m_demo = std::make_unique<DemoInProcess>(QStringLiteral("phone-pw"));
    QString error;
    QVERIFY2(m_demo->start(&error), qPrintable(error));
    m_view = std::make_unique<WebView>();
    QVERIFY(m_view->isAvailable());
    m_view->resize(kPhoneWidth, 667);
    m_view->show();
}

void TestDemoPagesOnAPhone::cleanupTestCase()
{
    m_view.reset();
    m_demo.reset();
}

QStringList TestDemoPagesOnAPhone::historyValues()
{
    QStringList values;
    const QJsonArray rows = m_demo->store().rows(
        QStringLiteral("SELECT o.order_sn, o.order_time, c.name, %1 AS amount FROM orders o"
                       " LEFT JOIN customers c ON c.id = o.customer_id WHERE o.merchant_id = ?"
                       " ORDER BY o.order_time DESC LIMIT 100").arg(demo::orderAmountCents()),
        {m_demo->shop});
    for (const QJsonValue& row : rows) {
        values << row[u"order_sn"].toString() << row[u"order_time"].toString()
               << demo::money(demo::summedCents(row[u"amount"]));
        if (!row[u"name"].toString().isEmpty())
            values << row[u"name"].toString();
    }
    return values << QStringLiteral("待付款") << QStringLiteral("待发货") << QStringLiteral("已发货")
                  << QStringLiteral("已完成") << QStringLiteral("已取消");
}

void TestDemoPagesOnAPhone::valuesStayWholeAndLongNamesWrap_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("longName");
    const QString goods = QStringLiteral("玫瑰精油补水面膜十片装").repeated(19).left(200);
    const QString word = QString(300, u'W');
    QTest::newRow("历史订单, a goods name of 200 characters") << "history" << goods;
    QTest::newRow("历史订单, a goods name of one long word") << "history" << word;
    QTest::newRow("历史订单, a customer name of 40 characters") << "customer" << QStringLiteral("欧阳诸葛上官司马东方").repeated(4);
    QTest::newRow("goods page") << "goods" << goods;
    QTest::newRow("shop preview") << "shop" << goods;
    QTest::newRow("pay page") << "pay" << word;
}

void TestDemoPagesOnAPhone::valuesStayWholeAndLongNamesWrap()
{
    QFETCH(QString, page);
    QFETCH(QString, longName);
    DemoStore& store = m_demo->store();
    const QString shop = m_demo->shop;
    const QString payable = QStringLiteral("MP202600002"); // an open order of the samples
    QUrl url;
    QStringList whole;
    if (page == u"history" || page == u"customer") {
        // One order, the latest, has the long goods name, or the customer of the one before it
        // the long name; the page shows them in their other orders too.
        QVERIFY(page == u"history"
                    ? store.change("UPDATE orders SET product_name = ? WHERE id = (SELECT id FROM orders"
                                   " WHERE merchant_id = ? ORDER BY order_time DESC LIMIT 1)", {longName, shop}) == 1
                    : store.change("UPDATE customers SET name = ? WHERE id = (SELECT customer_id FROM orders"
                                   " WHERE merchant_id = ? AND customer_id IS NOT NULL ORDER BY order_time DESC LIMIT 1)",
                                   {longName, shop}) == 1);
        url = m_demo->server->endpoint() + "?c=orderhistory&sign=" +
              DemoClient::md5Upper(m_demo->token + "corderhistorytoken" + m_demo->token + m_demo->token) +
              "&token=" + m_demo->token;
        whole = historyValues();
        whole.removeAll(longName);
    } else if (page == u"goods") {
        const QString id = store.scalar("SELECT MIN(id) FROM goods_products WHERE owner_id = ?", {shop}).toString();
        QVERIFY(store.change("UPDATE goods_products SET name = ? WHERE id = ?", {longName, id}) == 1);
        url = m_demo->server->endpoint() + "?c=goodspage&id=" + id;
    } else {
        QVERIFY(store.change("UPDATE merchants SET merchant_name = ? WHERE id = ?", {longName, shop}) == 1);
        url = page == u"shop" ? base() + "/shop/" + shop : base() + "/pay_order.php?order_sn=" + payable;
        if (page == u"pay") {
            const auto due = payableCents(store, store.scalar("SELECT id FROM orders WHERE order_sn = ?", {payable}).toLongLong());
            QVERIFY(due);
            whole << payable << QStringLiteral("￥") + demo::money(*due);
        }
    }
    QVERIFY(!whole.contains(QString()));

    QSignalSpy finished(m_view.get(), &WebView::didFinishLoad);
    m_view->loadRequest(url);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && !m_view->isLoading(), kPageTimeout);
    QVariant answer;
    const QString script = QStringLiteral("(%1)(%2, %3)")
                               .arg(QString::fromLatin1(kMeasure),
                                    QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(whole)).toJson(QJsonDocument::Compact)),
                                    QString::fromUtf8(QJsonDocument(QJsonArray{longName}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
    m_view->evaluateJavaScript(script, [&answer](const QVariant& v) { answer = v; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.isValid(), kPageTimeout);
    const QJsonObject measured = QJsonDocument::fromJson(answer.toString().toUtf8()).object();

    QStringList broken;
    const QJsonArray most = measured["most"].toArray();
    for (int i = 0; i < whole.size(); ++i)
        if (most.at(i).toInt() != 1)
            broken << QStringLiteral("%1 (%2 lines)").arg(whole[i]).arg(most.at(i).toInt());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(", ")));
    QVERIFY2(measured["wrappedLines"].toInt() > 1, qPrintable(answer.toString()));
    // Its own place is a column a person reads, not a sliver, and ends inside the screen.
    QVERIFY2(measured["right"].toDouble() - measured["left"].toDouble() >= 100, qPrintable(answer.toString()));
    QVERIFY2(measured["right"].toDouble() <= kPhoneWidth, qPrintable(answer.toString()));
    QVERIFY2(measured["width"].toInt() <= kPhoneWidth, qPrintable(answer.toString()));
}

QTEST_MAIN(TestDemoPagesOnAPhone)
#include "tst_demopagesonaphone.moc"
