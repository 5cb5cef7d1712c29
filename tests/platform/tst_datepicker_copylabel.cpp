// The date picker (wheels, maximum date, what the user's pick reports) and the copyable label
// (its "复制" menu puts the text on the clipboard).
#include "platform/uikit/CopyableLabel.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/PickerView.h"
#include "support/FakeClock.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {
// 2015-06-01 08:00 in China: the fake clock's start.
const QDate kToday = QDateTime::fromMSecsSinceEpoch(FakeClock::kDefaultStart).toLocalTime().date();
} // namespace

class TestDatePickerCopyLabel : public QObject {
    Q_OBJECT
private slots:
    // The fake clock scope is made before the picker, and the picker is expected to start on
    // kToday, which is worked out from the fake clock's start. Column 0 of the wheels is the year,
    // 1 the month and 2 the day. Each selected title carries its unit suffix.
    void startsOnTodayByTheClock() {
        FakeClockScope clock;
        DatePicker picker;
        QCOMPARE(picker.date(), kToday);
        PickerView* wheels = picker.wheels();
        QCOMPARE(wheels->titleForRow(wheels->selectedRow(0), 0), QStringLiteral("%1年").arg(kToday.year()));
        QCOMPARE(wheels->titleForRow(wheels->selectedRow(1), 1), QStringLiteral("%1月").arg(kToday.month()));
        QCOMPARE(wheels->titleForRow(wheels->selectedRow(2), 2), QStringLiteral("%1日").arg(kToday.day()));
    }

    // Each row sets a start date and a maximum, then a user pick. It gives the date the picker
    // should end on and how many dateChanged signals that pick should cause. An invalid QDate as
    // the maximum means there is no limit.
    void userPicksAreClampedAndReported_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("maximum");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<int>("reports");
        QTest::newRow("a day before the maximum") << QDate(2015, 6, 1) << QDate(2015, 6, 1)
                                                  << QDate(2015, 5, 20) << QDate(2015, 5, 20) << 1;
        // The date springs back to the maximum, but that still differs from the start (the 1st of
        // May), so one change is reported.
        QTest::newRow("past the maximum springs back") << QDate(2015, 5, 1) << QDate(2015, 6, 1)
                                                       << QDate(2015, 7, 3) << QDate(2015, 6, 1) << 1;
        // A pick that leaves the date where it was must not emit dateChanged at all.
        QTest::newRow("the same day reports nothing") << QDate(2015, 6, 1) << QDate(2015, 6, 1)
                                                      << QDate(2015, 6, 1) << QDate(2015, 6, 1) << 0;
        // With no maximum, a day far past the clock's today is accepted, including the 29th of a
        // leap February.
        QTest::newRow("no maximum") << QDate(2015, 6, 1) << QDate() << QDate(2016, 2, 29)
                                    << QDate(2016, 2, 29) << 1;
    }
    void userPicksAreClampedAndReported() {
        QFETCH(QDate, start);
        QFETCH(QDate, maximum);
        QFETCH(QDate, picked);
        QFETCH(QDate, shown);
        QFETCH(int, reports);
        DatePicker picker;
        picker.setDate(start);
        picker.setMaximumDate(maximum);
        // The spy is made only after setup, so emissions from setDate and setMaximumDate are not
        // counted and only the user's pick is.
        QSignalSpy changed(&picker, &DatePicker::dateChanged);
        picker.userSelectDate(picked);
        QCOMPARE(picker.date(), shown);
        QCOMPARE(changed.size(), reports);
        // The signal carries the date after clamping, not the date the user picked.
        if (reports)
            QCOMPARE(changed.first().first().toDate(), shown);
    }

    // Month rows count from January at 0, so row 1 is February and row 5 is June. Changing the
    // month keeps the day where the new month allows it and otherwise clamps it to the last valid
    // day.
    void wheelsFollowTheCalendar() {
        DatePicker picker;
        picker.setMaximumDate(QDate(2015, 6, 1));
        picker.setDate(QDate(2015, 3, 31));
        QSignalSpy changed(&picker, &DatePicker::dateChanged);
        PickerView* wheels = picker.wheels();
        wheels->userSelectRow(1, 1); // February: the 31st becomes the 28th
        QCOMPARE(picker.date(), QDate(2015, 2, 28));
        // The day wheel is rebuilt to the month's length: 28 rows for February of a non-leap year.
        QCOMPARE(wheels->numberOfRows(2), 28);
        wheels->userSelectRow(5, 1); // June is the maximum's month: the 28th is past the 1st
        QCOMPARE(picker.date(), QDate(2015, 6, 1));
        // Two user moves, two reports; the clamping inside each move does not add a signal.
        QCOMPARE(changed.size(), 2);
        // No year after the maximum's is offered.
        QCOMPARE(wheels->titleForRow(wheels->numberOfRows(0) - 1, 0), QStringLiteral("2015年"));
        // Lowering the maximum moves the date back to it, silently.
        picker.setMaximumDate(QDate(2015, 5, 10));
        QCOMPARE(picker.date(), QDate(2015, 5, 10));
        // Still 2: only user picks emit dateChanged, and a maximum change that moves the date does
        // not.
        QCOMPARE(changed.size(), 2);
    }

    void wheelsShowTheDateFromTheFirstShow_data() {
        QTest::addColumn<bool>("panelShownLater");
        QTest::newRow("shown with its window") << false;
        QTest::newRow("in a panel shown later") << true;
    }
    void wheelsShowTheDateFromTheFirstShow() {
        // A picker set up before it was ever shown (the custom period's second picker) must
        // show its date in the band, not the first row of each wheel.
        QFETCH(bool, panelShownLater);
        QWidget window;
        window.resize(375, 600);
        auto* panel = new QWidget(&window);
        panel->setGeometry(0, 0, 375, 600);
        auto* picker = new DatePicker(panel);
        picker->setMaximumDate(QDate(2015, 6, 17));
        picker->setDate(QDate(2015, 6, 17));
        picker->setGeometry(0, 40, 375, PickerView::kHeight);
        // Hiding the panel before the window shows makes the picker's first show happen after the
        // window is already exposed.
        if (panelShownLater)
            panel->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (panelShownLater)
            panel->show();
        // Lets the pending show and layout events run before the band is read.
        QCoreApplication::processEvents();
        PickerView* wheels = picker->wheels();
        // rowInBand reads what is drawn in the selection band, which can differ from selectedRow
        // if the wheels were never scrolled into place.
        QCOMPARE(wheels->titleForRow(wheels->rowInBand(0), 0), QStringLiteral("2015年"));
        QCOMPARE(wheels->titleForRow(wheels->rowInBand(1), 1), QStringLiteral("6月"));
        QCOMPARE(wheels->titleForRow(wheels->rowInBand(2), 2), QStringLiteral("17日"));
    }

    void copyMenuPutsTheTextOnTheClipboard() {
        // Cleared first, so the final clipboard check can only pass if the copy action wrote the
        // text.
        QGuiApplication::clipboard()->clear();
        CopyableLabel label;
        label.setText(QStringLiteral("订单号:2015"));
        label.show();
        QSignalSpy copied(&label, &CopyableLabel::copied);
        // The menu is made on demand: none exists until showMenu is called.
        QVERIFY(!label.menu());
        label.showMenu();
        QMenu* menu = label.menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("复制"));
        menu->actions().first()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("订单号:2015"));
        QCOMPARE(copied.size(), 1);
    }

    // Press, then advance 100 ms short of kLongPressMs and release: a tap, so no menu appears.
    void onlyALongPressOpensTheMenu() {
        FakeClockScope clock;
        CopyableLabel label;
        label.setText(QStringLiteral("x"));
        label.resize(100, 20);
        label.show();
        QTest::mousePress(&label, Qt::LeftButton);
        clock->advance(CopyableLabel::kLongPressMs - 100);
        QTest::mouseRelease(&label, Qt::LeftButton);
        // The extra second after release checks that releasing also cancels the pending long
        // press, not just delays it.
        clock->advance(1000);
        QVERIFY(!label.menu()); // a tap
        QTest::mousePress(&label, Qt::LeftButton);
        // Advancing exactly kLongPressMs while still pressed is enough; the menu opens before any
        // release.
        clock->advance(CopyableLabel::kLongPressMs);
        QVERIFY(label.menu());
        QTest::mouseRelease(&label, Qt::LeftButton);
    }
};

QTEST_MAIN(TestDatePickerCopyLabel)
#include "tst_datepicker_copylabel.moc"
