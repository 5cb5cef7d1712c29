/*
 * Qt Test suite for the picker widgets and their helpers. It covers PickerSView's single list of
 * Reason rows, PickCustomView's three-column area picker over a ShopCar database and its one-list
 * mode, InputViewHost docking a picker under an edited field, FootView's loading row, and
 * StrikeThroughLabel's line. Most tests load rows and then drive the inner PickerView in one of
 * two ways: selectRow for a choice made by the program, or userSelectRow for a choice made by the
 * user. They then check which callbacks fired and which rows ended up selected. Area tests read
 * the shipped area.db, or databases that are missing or written into the test's temporary
 * directory.
 */
#include "core/FootView.h"
#include "core/PickCustomView.h"
#include "core/PickerSView.h"
#include "core/ShopCar.h"
#include "core/StrikeThroughLabel.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/PickerView.h"
#include "support/DrawnText.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

using Call = QPair<int, bool>;
using AreaCall = QStringList; // three texts and the integer as text

// Pairs each name with its 1-based position as text, so {"甲", "乙"} gives ("1", "甲") and ("2",
// "乙"); the tests rely only on the second argument being the shown title.
QList<Reason> reasons(const QStringList& names) {
    QList<Reason> out;
    for (int i = 0; i < names.size(); ++i)
        out.append(Reason(QString::number(i + 1), names[i]));
    return out;
}

// Falls back to the current directory when MERIVO_SOURCE_DIR is unset, so the test must then run
// from the source root.
QString pickersAreaDb() {
    return qEnvironmentVariable("MERIVO_SOURCE_DIR", QStringLiteral(".")) +
           "/resources/area.db";
}

// A database with one province and no cities at all.
QString writeLonelyProvinceDb(const QString& dir) {
    // Written under the caller's directory, which is the test's QTemporaryDir, so the file goes
    // away with the test object.
    const QString path = dir + "/lonely.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The single row has parent 0 and no row names it as a parent, so asking for its children
    // yields an empty list.
    sqlite3_exec(db,
                 "CREATE TABLE area_map (area_id INTEGER PRIMARY KEY, area_name TEXT NOT NULL,"
                 " area_type INTEGER NOT NULL, area_parent_id INTEGER NOT NULL,"
                 " area_zip TEXT NOT NULL DEFAULT '');"
                 "INSERT INTO area_map VALUES (91, '孤岛', 2, 0, '');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

} // namespace

// m_dir holds databases the area tests create or deliberately leave missing; it lives as long as
// the test object.
class PickersTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // --- PickerSView -------------------------------------------------------------------
    void loadingReportsByTheRules_data() {
        // Each row gives the name to preselect, whether loading should auto-report, the exact
        // callback calls expected during loading, and the row left selected.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("autoReport");
        QTest::addColumn<QList<Call>>("calls");
        QTest::addColumn<int>("selected");
        // Without a match and without autoReport, loading stays silent and the selection rests on
        // row 0.
        QTest::newRow("no match, no auto") << "无此项" << false << QList<Call>{} << 0;
        // autoReport alone reports row 0 with the done flag false, even though nothing matched.
        QTest::newRow("no match, auto reports row 0") << "无此项" << true << QList<Call>{{0, false}}
                                                      << 0;
        // A matching name is reported on its own, without autoReport: "丁" is row 3 of the five
        // names.
        QTest::newRow("match row 3 once") << "丁" << false << QList<Call>{{3, false}} << 3;
        // With both, the auto report for row 0 comes first and the match for row 3 second.
        QTest::newRow("auto then the match") << "丁" << true
                                             << QList<Call>{{0, false}, {3, false}} << 3;
        // "乙" sits at rows 1 and 4; the earlier row wins, and only it is reported.
        QTest::newRow("first of two equal names") << "乙" << false << QList<Call>{{1, false}} << 1;
    }
    void loadingReportsByTheRules() {
        QFETCH(QString, name);
        QFETCH(bool, autoReport);
        QFETCH(QList<Call>, calls);
        QFETCH(int, selected);
        PickerSView view;
        QList<Call> got;
        // Five names with a duplicate at rows 1 and 4; the duplicate is what the last data row
        // exercises.
        view.loadPickViewStr(name, reasons({"甲", "乙", "丙", "丁", "乙"}), autoReport,
                             [&](int row, bool done) { got.append({row, done}); });
        QCOMPARE(got, calls);
        QCOMPARE(view.picker()->selectedRow(0), selected);
        QCOMPARE(view.picker()->numberOfRows(0), 5);
        // titleForRow takes the row first and the component second, so (2, 0) is the third name of
        // the only column.
        QCOMPARE(view.picker()->titleForRow(2, 0), QString("丙"));
    }

    void userSelectionReportsAndCodeSelectionDoesNot() {
        PickerSView view;
        QList<Call> got;
        QList<Reason> items = reasons({"甲", "乙"});
        // A Reason built from JSON numbers: its title reads "5", but the preselect text "5" must
        // not match it, as the empty call list below shows.
        items.append(Reason(QJsonValue(7), QJsonValue(5))); // a number name is not the text "5"
        view.loadPickViewStr("5", items, false, [&](int r, bool d) { got.append({r, d}); });
        QVERIFY(got.isEmpty());
        QCOMPARE(view.picker()->titleForRow(2, 0), QString("5"));

        // selectRow with true is a selection made by the program; it must move the picker without
        // calling back.
        view.picker()->selectRow(2, 0, true); // the program's choice
        QVERIFY(got.isEmpty());
        view.picker()->userSelectRow(2, 0);
        // Only the in-range user pick reports; row 9 is past the three rows and is ignored.
        view.picker()->userSelectRow(9, 0); // outside the rows
        QCOMPARE(got, (QList<Call>{{2, false}}));

        QWidget holder;
        view.setParent(&holder);
        // done() makes one final call with the flag true; the test expects row 0 in it even after
        // row 2 was picked, and the view detaches from its parent.
        view.done();
        QCOMPARE(got.last(), (Call{0, true}));
        QCOMPARE(view.parentWidget(), nullptr);
    }

    // With no rows, loading builds no picker and keeps no callback, so even autoReport and a later
    // done() produce no call.
    void emptySourceDoesNothingAtAll() {
        PickerSView view;
        int calls = 0;
        view.loadPickViewStr("甲", {}, true, [&](int, bool) { ++calls; });
        QCOMPARE(view.picker(), nullptr);
        view.done(); // the callback was not kept
        QCOMPARE(calls, 0);
    }

    // --- PickCustomView, area ------------------------------------------------------------
    void areaPreselectsByNameOrFallsBackToTheFirstRows() {
        ShopCar areas(pickersAreaDb());
        const auto provinces = areas.getShengList();
        // At least six provinces are needed because the test preselects index 4; the next checks
        // guard cities[1] and a district list with more than one entry.
        QVERIFY2(provinces.size() > 5, "the shipped area database");
        const auto cities = areas.getShiList(provinces[4].idd);
        QVERIFY(cities.size() > 1);
        const auto districts = areas.getQuList(cities[1].idd);
        QVERIFY(districts.size() > 1);

        PickCustomView view(nullptr, &areas);
        int calls = 0;
        auto block = [&](const QString&, const QString&, const QString&, int) { ++calls; };
        // Type 0 is the three-column area mode; the three names preselect province 4, its city 1,
        // and that city's last district.
        view.loadPickViewType(0, provinces[4].areaName, cities[1].areaName,
                              districts.last().areaName, {}, block);
        PickerView* p = view.picker();
        QCOMPARE(p->numberOfComponents(), 3);
        QCOMPARE(p->selectedRow(0), 4);
        QCOMPARE(p->selectedRow(1), 1);
        // The last district of a list of n districts sits at row n - 1.
        QCOMPARE(p->selectedRow(2), int(districts.size()) - 1);
        // Column 2 must hold the districts of the preselected city, not of the first city.
        QCOMPARE(p->titleForRow(1, 2), districts[1].areaName);

        // Names that match nothing fall back to row 0 in every column, and column 1 is reloaded
        // with the first province's cities.
        view.loadPickViewType(0, "无此省", "无此市", "无此区", {}, block);
        QCOMPARE(p->selectedRow(0), 0);
        QCOMPARE(p->selectedRow(1), 0);
        QCOMPARE(p->selectedRow(2), 0);
        QCOMPARE(view.shiList().first().idd, areas.getShiList(provinces[0].idd).first().idd);
        // Neither load called the block, whether or not the names matched.
        QCOMPARE(calls, 0); // loading never reports
    }

    void areaPicksReportOncePerChange() {
        ShopCar areas(pickersAreaDb());
        PickCustomView view(nullptr, &areas);
        QList<AreaCall> got;
        view.loadPickViewType(0, "", "", "", {}, [&](const QString& a, const QString& b,
                                                     const QString& c, int z) {
            got.append({a, b, c, QString::number(z)});
        });
        PickerView* p = view.picker();
        const auto provinces = areas.getShengList();
        const auto cities = areas.getShiList(provinces[2].idd);
        const auto firstDistricts = areas.getQuList(cities[0].idd);

        // One user pick in column 0 reports once, with the new province, its first city and first
        // district, and 0 as the integer. It also resets columns 1 and 2 to row 0.
        p->userSelectRow(2, 0); // another province
        QCOMPARE(got, (QList<AreaCall>{{provinces[2].areaName, cities[0].areaName,
                                        firstDistricts[0].areaName, "0"}}));
        QCOMPARE(p->selectedRow(1), 0);
        QCOMPARE(p->selectedRow(2), 0);
        // Column 1 now lists the cities of the newly picked province.
        QCOMPARE(p->numberOfRows(1), int(cities.size()));

        const auto secondDistricts = areas.getQuList(cities[1].idd);
        // A city pick and then a district pick each report once, so three calls in all; the city
        // pick switches column 2 to that city's districts.
        p->userSelectRow(1, 1); // another city
        p->userSelectRow(1, 2); // another district
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[1], (AreaCall{provinces[2].areaName, cities[1].areaName,
                                   secondDistricts[0].areaName, "0"}));
        QCOMPARE(got[2], (AreaCall{provinces[2].areaName, cities[1].areaName,
                                   secondDistricts[1].areaName, "0"}));
        // Row 500 is past the district list, so no call is made.
        p->userSelectRow(500, 2); // beyond the list: nothing
        QCOMPARE(got.size(), 3);
    }

    void aCityWithoutDistrictsReportsAnEmptyDistrict() {
        ShopCar areas(pickersAreaDb());
        // Find a city that has no districts in the shipped database.
        int provinceRow = -1, cityRow = -1;
        const auto provinces = areas.getShengList();
        // The outer loop stops on cityRow < 0, because the break leaves only the inner loop.
        for (int i = 0; i < provinces.size() && cityRow < 0; ++i) {
            const auto cities = areas.getShiList(provinces[i].idd);
            for (int j = 0; j < cities.size(); ++j)
                if (areas.getQuList(cities[j].idd).isEmpty()) {
                    provinceRow = i;
                    cityRow = j;
                    break;
                }
        }
        // The test fails, rather than silently passing, if the shipped data has no city without
        // districts.
        QVERIFY(cityRow >= 0);
        const auto cities = areas.getShiList(provinces[provinceRow].idd);

        PickCustomView view(nullptr, &areas);
        QList<AreaCall> got;
        view.loadPickViewType(0, provinces[provinceRow].areaName, cities[cityRow].areaName, "",
                              {}, [&](const QString& a, const QString& b, const QString& c, int) {
                                  // Only the three names are kept; this test does not check the
                                  // integer.
                                  got.append({a, b, c});
                              });
        QCOMPARE(view.picker()->numberOfRows(2), 0);
        // An empty column has no rows, and its selected row is -1 rather than 0.
        QCOMPARE(view.picker()->selectedRow(2), -1);
        // Picking that city reports an empty district name instead of skipping the call.
        view.picker()->userSelectRow(cityRow, 1);
        QCOMPARE(got, (QList<AreaCall>{{provinces[provinceRow].areaName,
                                        cities[cityRow].areaName, ""}}));
        view.picker()->userSelectRow(0, 2); // the empty column has nothing to pick
        QCOMPARE(got.size(), 1);
    }

    void emptyOrThinDatabasesDoNotCrash() {
        // The path never exists, so every list is empty even though "北京" is asked for; all three
        // columns stay at zero rows, and user picks in each are ignored.
        ShopCar missing(m_dir.filePath("no-such.db"));
        PickCustomView empty(nullptr, &missing);
        int calls = 0;
        auto count = [&](const QString&, const QString&, const QString&, int) { ++calls; };
        empty.loadPickViewType(0, "北京", "", "", {}, count);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(empty.picker()->numberOfRows(c), 0);
            empty.picker()->userSelectRow(0, c);
        }
        QCOMPARE(calls, 0);

        // The one-province database: column 0 has a row and column 1 has none.
        ShopCar lonely(writeLonelyProvinceDb(m_dir.path()));
        PickCustomView view(nullptr, &lonely);
        QList<AreaCall> got;
        view.loadPickViewType(0, "", "", "", {},
                              [&](const QString& a, const QString& b, const QString& c, int) {
                                  got.append({a, b, c});
                              });
        QCOMPARE(view.picker()->numberOfRows(0), 1);
        QCOMPARE(view.picker()->numberOfRows(1), 0);
        // The province pick still reports, with empty city and district names.
        view.picker()->userSelectRow(0, 0);
        QCOMPARE(got, (QList<AreaCall>{{"孤岛", "", ""}}));
    }

    // --- PickCustomView, one list -------------------------------------------------------
    void oneListPreselectsAndReportsNameAndId() {
        PickCustomView view;
        QList<AreaCall> got;
        const QList<PickCustomView::Item> items = {{"快递", "1"}, {"自提", "2"}, {"物流", "3"}};
        auto block = [&](const QString& a, const QString& b, const QString& c, int z) {
            got.append({a, b, c, QString::number(z)});
        };
        // Types 1 and 2 use the Item list in a single column; "物流" is the third item, so row 2 is
        // preselected.
        view.loadPickViewType(1, "物流", "", "", items, block);
        QCOMPARE(view.picker()->numberOfComponents(), 1);
        QCOMPARE(view.picker()->selectedRow(0), 2);
        // An unknown name falls back to row 0, and neither load reports.
        view.loadPickViewType(2, "没有", "", "", items, block);
        QCOMPARE(view.picker()->selectedRow(0), 0);
        QVERIFY(got.isEmpty());
        view.picker()->userSelectRow(1, 0);
        // A pick in this mode reports the item's name and id, then "0" as the third text and 0 as
        // the integer.
        QCOMPARE(got, (QList<AreaCall>{{"自提", "2", "0", "0"}}));
    }

    // --- input view host ----------------------------------------------------------------
    void pickerDocksAtTheBottomWhileItsFieldIsEdited() {
        QWidget window;
        window.resize(375, 667);
        // The first line edit takes focus when the window activates, so the picker starts hidden
        // until the field itself gains focus.
        auto* other = new QLineEdit(&window); // first in the focus chain: focused on activation
        auto* field = new QLineEdit(&window);
        field->move(0, 50);
        auto* picker = new PickerSView;
        picker->loadPickViewStr("", reasons({"甲", "乙"}), false, [](int, bool) {});
        InputViewHost& host = InputViewHost::instance();
        // InputViewHost is a process-wide singleton; the picker becomes the field's input view.
        host.setInputView(field, picker);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!picker->isVisible());

        field->setFocus();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(host.shownInputView(), picker);
        // Docked at the window's bottom at full width and 216 px tall: y = 667 - 216 = 451 in the
        // 375 x 667 window.
        QCOMPARE(picker->geometry(), QRect(0, 667 - 216, 375, 216));

        // Picking a row does not end the editing.
        QTest::mouseClick(picker->picker(), Qt::LeftButton, {}, QPoint(100, 108));
        QVERIFY(field->hasFocus());
        QVERIFY(picker->isVisible());

        // Focus moving to another field hides the picker and clears the host's shown view.
        other->setFocus(); // the screen ends the editing
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(host.shownInputView(), nullptr);

        QPointer<PickerSView> watch(picker);
        // QTRY_VERIFY polls until the QPointer clears, so the picker's deletion may come after the
        // field's.
        delete field; // the field owns its input view
        QTRY_VERIFY(!watch);
    }

    // --- FootView and StrikeThroughLabel --------------------------------------------------
    void footViewSwitchesBetweenItsTwoStates_data() {
        // Only 0 means loading; the data rows show that 1, 2 and -1 all give the ended state.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("loading");
        QTest::newRow("0 loads") << 0 << true;
        QTest::newRow("1 ends") << 1 << false;
        QTest::newRow("2 behaves as 1") << 2 << false;
        QTest::newRow("-1 behaves as 1") << -1 << false;
    }
    void footViewSwitchesBetweenItsTwoStates() {
        QFETCH(int, type);
        QFETCH(bool, loading);
        QWidget holder;
        auto* foot = new FootView(&holder);
        holder.show();
        // Built 40 px tall and already animating, before any lodingType call.
        QCOMPARE(foot->height(), 40);
        QVERIFY(foot->activity->isAnimating()); // built loading
        foot->lodingType(type);
        QCOMPARE(foot->activity->isAnimating(), loading);
        QCOMPARE(foot->activity->isVisible(), loading);
        // The ended state hides the spinner and empties the label; the loading state shows
        // "正在加载更多".
        QCOMPARE(foot->label->text(), loading ? QString("正在加载更多") : QString());
        foot->lodingType(0); // and back again
        QVERIFY(foot->activity->isVisible());
        QCOMPARE(foot->label->text(), QString("正在加载更多"));
    }

    void strikeLineFollowsTheAlignment_data() {
        // Columns: an alignment flag set, and the expected left edge of a 40 px strike in a 100 px
        // rect.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("x");
        QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignVCenter) << 0.0;
        // Centred: (100 - 40) / 2 = 30; right-aligned: 100 - 40 = 60.
        QTest::newRow("centre") << int(Qt::AlignCenter) << 30.0;
        QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignVCenter) << 60.0;
    }
    void strikeLineFollowsTheAlignment() {
        QFETCH(int, alignment);
        QFETCH(double, x);
        const QRectF r = StrikeThroughLabel::strikeRect(QRectF(0, 0, 100, 21), 40,
                                                        Qt::Alignment(alignment));
        // The line is 1 px thick at y = 10.5, which is half the rect's 21 px height.
        QCOMPARE(r, QRectF(x, 10.5, 40, 1));
    }

    void strikeThroughSwitchesOnAndOff() {
        StrikeThroughLabel label("¥99.00");
        label.resize(100, 20);
        // With the strike off the rect is null; with it on the rect has width.
        QVERIFY(label.currentStrikeRect().isNull());
        label.setStrikeThroughEnabled(true);
        QVERIFY(label.currentStrikeRect().width() > 0);
        label.setText(QString());
        // Empty text keeps a rect of zero width rather than a null one, until the strike is turned
        // off.
        QCOMPARE(label.currentStrikeRect().width(), 0.0); // an empty text measures 0
        label.setStrikeThroughEnabled(false);
        QVERIFY(label.currentStrikeRect().isNull());
    }
    // The line goes through the text as it is drawn: a price cut to "…" or shrunk is struck as
    // far as it reaches, not as far as the whole price would.
    void theStrikeCoversTheDrawnText_data() {
        // Columns: the price text, the label width, whether the label shrinks its text, and the
        // alignment.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<int>("alignment");
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        // At 50 px the long price must be cut; at 70 px with shrinking it must be drawn smaller
        // instead.
        QTest::newRow("cut") << QStringLiteral("￥99999999.99") << 50 << false << left;
        QTest::newRow("whole") << QStringLiteral("￥99.00") << 120 << false << left;
        QTest::newRow("shrunk") << QStringLiteral("￥99999999.99") << 70 << true << left;
        QTest::newRow("cut, centred") << QStringLiteral("￥99999999.99") << 50 << false << int(Qt::AlignCenter);
        QTest::newRow("whole, right") << QStringLiteral("￥99.00") << 120 << false << int(Qt::AlignRight | Qt::AlignVCenter);
    }
    void theStrikeCoversTheDrawnText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, shrinks);
        QFETCH(int, alignment);
        StrikeThroughLabel label(text);
        QFont font = label.font();
        font.setPixelSize(15);
        // A fixed 15 px font keeps the cut and shrink widths stable on every machine.
        label.setFont(font);
        label.setShrinks(shrinks);
        label.setAlignment(Qt::Alignment(alignment));
        label.setStrikeThroughEnabled(true);
        label.resize(width, 20);
        QRectF drawn;
        // The union of all drawn runs is the extent of the text actually painted.
        for (const DrawnText::Run& run : DrawnText::of(&label))
            drawn |= run.rect;
        QVERIFY(!drawn.isEmpty());
        const QRectF strike = label.currentStrikeRect();
        const QString at = QStringLiteral("struck %1-%2, drawn %3-%4").arg(strike.left()).arg(strike.right())
                               .arg(drawn.left()).arg(drawn.right());
        // Both ends of the strike must lie within 1 px of the painted text, and the strike must
        // not pass the label's right edge.
        QVERIFY2(std::abs(strike.left() - drawn.left()) <= 1 && std::abs(strike.right() - drawn.right()) <= 1,
                 qPrintable(at));
        QVERIFY2(strike.right() <= width, qPrintable(at));
    }

    // A row too long for its column ends in "…" as a label's text does: at a glyph's edge, never
    // after a space or half a character, within the row.
    void aLongRowEndsAsALabelDoes() {
        // Spaces, a cluster with combining marks, and an emoji stored as a surrogate pair all lie
        // where the "…" can fall as the width changes.
        const QString title = QStringLiteral("ab cd ef gh ij kl mn op qr st uv wx ที่😀 yz ab cd ef gh ij kl mn op");
        PickerView picker;
        picker.setNumberOfComponents(1);
        picker.setRowCount([](int) { return 1; });
        picker.setTitle([&](int, int) { return title; });
        picker.reloadAllComponents();
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto* column = picker.findChild<QAbstractItemView*>();
        QVERIFY(column);
        // Widths from 60 to 260 px in steps of 3 move the cut point across every kind of character
        // in the title.
        for (int width = 60; width <= 260; width += 3) {
            picker.resize(width, PickerView::kHeight);
            QCoreApplication::processEvents();
            QString shown;
            qreal drawnWidth = 0;
            for (const DrawnText::Run& run : DrawnText::of(column->viewport())) {
                shown += run.text;
                drawnWidth += run.rect.width();
            }
            const QString at = QStringLiteral("at %1: \"%2\"").arg(width).arg(shown);
            // The shown text must end in U+2026, the ellipsis, and what comes before it must be a
            // prefix of the title.
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(at));
            const QString kept = shown.chopped(1);
            QVERIFY2(title.startsWith(kept), qPrintable(at));
            // The kept part must not end on a space or on the first half of a surrogate pair.
            QVERIFY2(kept.isEmpty() || (!kept.back().isSpace() && !kept.back().isHighSurrogate()), qPrintable(at));
            // The painted runs must fit in the viewport width less 8 px, with half a pixel of
            // slack.
            QVERIFY2(drawnWidth <= column->viewport()->width() - 8 + 0.5, qPrintable(at));
        }
    }
};

QTEST_MAIN(PickersTest)
#include "tst_Pickers.moc"
