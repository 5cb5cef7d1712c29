// Long goods names in the goods rows (the goods tab and its search, the warehouse and the
// supplier goods list, the goods picker): whole lines only, as many as the row gives the name,
// the last ending in "…"; nothing cut through over the price or the tag below.
#include "goods/AllGoodsViewCell.h"
#include "goods/GoodManagerViewCell.h"
#include "goods/SelectViewCell.h"
#include "support/FittedText.h"

#include <QTest>
#include <memory>

using namespace FittedText;

namespace {

// A row of `cell` kind, `height` high and 375 wide as on the phone, showing goods named `name`.
std::unique_ptr<TableViewCell> rowShowing(const QString& cell, int height, const QString& name) {
    std::unique_ptr<TableViewCell> row;
    if (cell == QLatin1String("goods tab")) {
        GoodManager g;
        g.name = name;
        auto c = std::make_unique<GoodManagerViewCell>();
        c->setDataWith(g, {0, 0}, {});
        row = std::move(c);
    } else if (cell == QLatin1String("goods picker")) {
        GoodManager g;
        g.name = name;
        auto c = std::make_unique<SelectViewCell>();
        c->setDataWith(g);
        row = std::move(c);
    } else {
        Goods g;
        g.name = name;
        auto c = std::make_unique<AllGoodsViewCell>();
        c->setDataWith(g, {0, 0}, {});
        row = std::move(c);
    }
    row->resize(375, height);
    row->show(); // laid out as on the screen
    return row;
}

} // namespace

class TestLongNames : public QObject {
    Q_OBJECT
private slots:
    void goodsNamesShowWholeLines_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("goods tab") << "goods tab" << int(GoodManagerViewCell::kRowHeight) << kLongName << 2 << true;
        QTest::newRow("goods picker") << "goods picker" << 120 << kLongName << 2 << true;
        QTest::newRow("warehouse") << "warehouse" << 175 << kLongName << 2 << true;
        QTest::newRow("supplier goods: one line") << "warehouse" << 140 << kLongName << 1 << true;
        QTest::newRow("goods tab, short name") << "goods tab" << int(GoodManagerViewCell::kRowHeight)
                                                << QStringLiteral("面膜") << 1 << false;
    }
    void goodsNamesShowWholeLines() {
        QFETCH(QString, cell);
        QFETCH(int, height);
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const std::unique_ptr<TableViewCell> row = rowShowing(cell, height, name);
        QLabel* label = labelShowing(row.get(), name);
        const QString problem = wholeLinesProblem(label, lines, cut);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (cut) // the room the row gives the name is filled
            QCOMPARE(qobject_cast<Label*>(label)->shownLines().size(), lines);
    }
};

QTEST_MAIN(TestLongNames)
#include "tst_longnames.moc"
