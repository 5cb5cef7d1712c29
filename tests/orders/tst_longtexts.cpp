// Long product names and spec values in the order screens' product rows: whole lines only, as
// many as the row gives them, the last ending in "…"; nothing cut through.
#include "customers/MySporderListViewCell.h"
#include "orders/DingDanView.h"
#include "orders/OrderBlocks.h"
#include "orders/ProductListView.h"
#include "platform/uikit/Style.h"
#include "support/FittedText.h"
#include "support/ReadText.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <memory>

using namespace FittedText;

namespace {

QJsonObject productLine(const QString& name, const QString& spec1 = kLongSpec, const QString& spec2 = kShortSpec,
                        const QString& num = QStringLiteral("1"), const QString& canType = QStringLiteral("1")) {
    return {{"product_name", name}, {"selling_price", "128.00"}, {"num", num}, {"profit_price", "3"},
            {"thumb", ""}, {"is_return", ""}, {"can_type", canType}, {"order_product_id", "501"},
            {"sku", QJsonObject{{"style1_value", spec1}, {"style2_value", spec2}, {"style3_value", ""}}}};
}

// A row of `where` showing a product named `name`, 375 points wide as on the phone.
std::unique_ptr<QWidget> rowShowing(const QString& where, const QString& name) {
    if (where == QLatin1String("order detail")) {
        auto view = std::make_unique<DingDanView>();
        view->resize(375, DingDanView::heightFor(1, true));
        view->setListViewWithData(SporderProduct::setDataSource(QJsonObject{{"products", QJsonArray{productLine(name)}}}), {});
        return view;
    }
    if (where == QLatin1String("placed order")) {
        auto view = std::make_unique<ProductListView>();
        view->resize(375, ProductListView::heightFor(1, true));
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
        // Two lines of the placed order hold the 47 characters; twice as many end in "…".
        QTest::newRow("placed order, long name") << "placed order" << kLongName << 2 << false;
        QTest::newRow("placed order, longer name") << "placed order" << kLongName + kLongName << 2 << true;
        QTest::newRow("placed order, short name") << "placed order" << QStringLiteral("面膜") << 2 << false;
        QTest::newRow("order list, long name") << "order list" << kLongName << 2 << true;
        QTest::newRow("order list, short name") << "order list" << QStringLiteral("面膜") << 2 << false;
    }
    void productNamesShowWholeLines() {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const std::unique_ptr<QWidget> row = rowShowing(where, name);
        QLabel* label = labelShowing(row.get(), name);
        const QString problem = wholeLinesProblem(label, lines, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (cut) // the lines the row gives the name are filled
            QCOMPARE(qobject_cast<Label*>(label)->shownLines().size(), lines);
    }

    // The placed order's size line shows its quantity whole: long spec values are shortened
    // with "…" before it, short ones show whole.
    void specLinesShrinkToShowWhole_data() {
        QTest::addColumn<QString>("spec1");
        QTest::addColumn<QString>("spec2");
        QTest::addColumn<QString>("num");
        QTest::addColumn<QString>("spec"); // shown whole, or empty when it is shortened
        QTest::newRow("two long values") << kLongSpec << kShortSpec << "12" << QString();
        QTest::newRow("one long value") << kLongSpec << "" << "1" << QString();
        QTest::newRow("a long quantity") << kLongSpec << kShortSpec << "1234567890" << QString();
        QTest::newRow("two values that fit at a smaller size") << kShortSpec << kShortSpec << "2"
                                                               << kShortSpec + QLatin1Char('/') + kShortSpec;
        QTest::newRow("short values") << "红" << "L" << "2" << QStringLiteral("红/L");
    }
    void specLinesShrinkToShowWhole() {
        QFETCH(QString, spec1);
        QFETCH(QString, spec2);
        QFETCH(QString, num);
        QFETCH(QString, spec);
        const QList<SporderProduct> lines = SporderProduct::setDataSource(
            QJsonObject{{"products", QJsonArray{productLine(QStringLiteral("面膜"), spec1, spec2, num)}}});
        ProductListView view;
        view.resize(375, ProductListView::heightFor(1, true));
        view.setListViewWithData(lines, {});
        Label* label = nullptr;
        for (Label* l : view.findChildren<Label*>())
            if (l->text().startsWith(QStringLiteral("规格:")))
                label = l;
        QVERIFY(label);
        const QString problem = shrunkProblem(label, true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString tail = QStringLiteral("  数量:") + num;
        QVERIFY2(label->shownText().endsWith(tail), qPrintable(label->shownText()));
        const QString shownSpec = ReadText::of(label->shownText()).chopped(tail.size()).mid(3);
        if (spec.isEmpty())
            QVERIFY2(shownSpec.endsWith(kEllipsis) && spec1.startsWith(shownSpec.chopped(1)), qPrintable(shownSpec));
        else
            QCOMPARE(shownSpec, spec);
    }

    // The order detail's size shrinks until it shows whole, beside the after-sales buttons too; one
    // too long even at the smallest size ends in "…".
    void orderDetailSizeShrinksToShowWhole_data() {
        QTest::addColumn<QString>("canType");
        QTest::addColumn<QString>("spec1");
        QTest::addColumn<QString>("spec2");
        QTest::addColumn<bool>("whole");
        QTest::newRow("beside the buttons") << "1" << QStringLiteral("午夜深邃经典黑色款") << "XL" << true;
        QTest::newRow("the line's width") << "0" << kShortSpec << kShortSpec << true;
        QTest::newRow("too long") << "0" << kLongSpec << kShortSpec << false;
    }
    void orderDetailSizeShrinksToShowWhole() {
        QFETCH(QString, canType);
        QFETCH(QString, spec1);
        QFETCH(QString, spec2);
        QFETCH(bool, whole);
        DingDanView view;
        view.resize(375, DingDanView::heightFor(1, true));
        view.setListViewWithData(SporderProduct::setDataSource(QJsonObject{
            {"products", QJsonArray{productLine(QStringLiteral("面膜"), spec1, spec2, "1", canType)}}}), {});
        QLabel* size = labelShowing(&view, QStringLiteral("规格:%1/%2").arg(spec1, spec2));
        const auto* fitting = qobject_cast<Label*>(size);
        const QString problem = shrunkProblem(size, whole);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(QFontInfo(fitting->fittedFont()).pixelSize() < 12);
    }

    // In the app's font, whose lines stand taller than Qt's plain one, the placed order's two
    // lines of name, its size and its price stand one under the other within the row.
    void placedOrderTextsStandApart() {
        const QFont plain = QApplication::font();
        QFont app = plain;
        app.setFamilies(Style::fontFamilies());
        QApplication::setFont(app);
        const std::unique_ptr<QWidget> row = rowShowing(QStringLiteral("placed order"), kLongName + kLongName);
        QApplication::setFont(plain);
        QList<QRect> drawn;
        for (Label* l : row->findChildren<Label*>())
            if (!l->text().isEmpty())
                drawn << l->shownTextRect().translated(l->pos());
        QCOMPARE(drawn.size(), 4); // the name, its size, price and profit
        for (int i = 0; i < drawn.size(); ++i) {
            QVERIFY2(drawn[i].bottom() < ProductListView::kLineHeight, qPrintable(QDebug::toString(drawn[i])));
            for (int j = i + 1; j < drawn.size(); ++j)
                QVERIFY2(!drawn[i].intersects(drawn[j]),
                         qPrintable(QDebug::toString(drawn[i]) + QDebug::toString(drawn[j])));
        }
    }

    // A phone number wider than the consignee's line (full-width digits) leaves the name its
    // caption and the start of the name, both ending in "…", instead of taking the whole line.
    void consigneeKeepsItsNameBesideALongPhone_data() {
        QTest::addColumn<int>("nameHeight");
        QTest::newRow("placed order") << 0;
        QTest::newRow("order detail") << 34;
    }
    void consigneeKeepsItsNameBesideALongPhone() {
        QFETCH(int, nameHeight);
        const OrderBlocks::Consignee who = OrderBlocks::consignee(Qt::red, nameHeight, 40, QSize(80, 28));
        std::unique_ptr<QWidget> block(who.block);
        who.name->setText(QStringLiteral("收件人:") + kLongName);
        who.tele->setText(QString(30, QChar(0xFF11))); // "１"
        block->resize(355, 200);
        block->show();
        QVERIFY(QTest::qWaitForWindowExposed(block.get()));
        QVERIFY2(who.name->shownText().startsWith(QStringLiteral("收件人:")), qPrintable(who.name->shownText()));
        QVERIFY(who.name->shownText().endsWith(kEllipsis));
        QVERIFY(who.tele->shownText().endsWith(kEllipsis));
        QVERIFY(!who.name->geometry().intersects(who.tele->geometry()));
    }

    // The order detail's size of a line with after-sales buttons stops short of them, a long
    // one too; one without buttons keeps the line's width.
    void orderDetailSizeStaysClearOfTheButtons_data() {
        QTest::addColumn<QString>("canType");
        QTest::addColumn<int>("right");
        QTest::newRow("with buttons") << "1" << 375 - DingDanView::kButtonsLeft - 5;
        QTest::newRow("without buttons") << "0" << 375 - 30;
    }
    void orderDetailSizeStaysClearOfTheButtons() {
        QFETCH(QString, canType);
        QFETCH(int, right);
        DingDanView view;
        view.resize(375, DingDanView::heightFor(1, true));
        view.setListViewWithData(SporderProduct::setDataSource(QJsonObject{
            {"products", QJsonArray{productLine(QStringLiteral("面膜"), kLongSpec, kShortSpec, "1", canType)}}}), {});
        QLabel* size = labelShowing(&view, QStringLiteral("规格:%1/%2").arg(kLongSpec, kShortSpec));
        QVERIFY(size);
        QCOMPARE(size->geometry().right() + 1, right);
        for (QPushButton* button : {view.exchangeButton(0), view.afterSalesButton(0)})
            QVERIFY(button->isHidden() || !size->geometry().intersects(button->geometry()));
    }
};

QTEST_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
