// Long product names and spec values in the order screens' product rows: whole lines only, as
// many as the row gives them, the last ending in "…"; nothing cut through.
#include "customers/MySporderListViewCell.h"
#include "orders/DingDanView.h"
#include "support/FittedText.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

using namespace FittedText;

namespace {

QJsonObject productLine(const QString& name) {
    return {{"product_name", name}, {"selling_price", "128.00"}, {"num", "1"}, {"profit_price", "3"},
            {"thumb", ""}, {"is_return", ""}, {"can_type", "1"}, {"order_product_id", "501"},
            {"sku", QJsonObject{{"style1_value", kLongSpec}, {"style2_value", kShortSpec}, {"style3_value", ""}}}};
}

// A row of `where` showing a product named `name`, 375 points wide as on the phone.
std::unique_ptr<QWidget> rowShowing(const QString& where, const QString& name) {
    if (where == QLatin1String("order detail")) {
        auto view = std::make_unique<DingDanView>();
        view->resize(375, DingDanView::heightFor(1, true));
        view->setListViewWithData(SporderProduct::setDataSource(QJsonObject{{"products", QJsonArray{productLine(name)}}}), {});
        return view;
    }
    if (where == QLatin1String("order list")) {
        auto cell = std::make_unique<MySporderListViewCell>();
        cell->resize(375, int(MySporderListViewCell::kRowHeight));
        SporderList order;
        order.product_name = name;
        order.order_type = QStringLiteral("待发货");
        cell->setDataWith(order, {0, 0}, {});
        cell->show(); // laid out as on the screen
        return cell;
    }
    return nullptr;
}

} // namespace

class TestLongTexts : public QObject {
    Q_OBJECT
private slots:
    void productNamesShowWholeLines_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("order detail, long name") << "order detail" << kLongName << 2 << true;
        QTest::newRow("order detail, short name") << "order detail" << QStringLiteral("面膜") << 2 << false;
        QTest::newRow("order list, long name") << "order list" << kLongName << 2 << true;
        QTest::newRow("order list, short name") << "order list" << QStringLiteral("面膜") << 2 << false;
    }
    void productNamesShowWholeLines() {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const std::unique_ptr<QWidget> row = rowShowing(where, name);
        const QString problem = wholeLinesProblem(labelShowing(row.get(), name), lines, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
