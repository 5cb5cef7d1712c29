// Segmented control, search bar, popover, semi-modal sheet and rounded image view: what they
// record, how tests answer, how they draw.
#include "platform/uikit/Popover.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/SemiModalSheet.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/ViewColors.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/WebEngine.h"
#include "platform/uikit/WebView.h"
#include "platform/uikit/Window.h"
#include "support/DeferredDeletes.h"
#include "support/DrawnText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
class WidgetRecorder : public ViewController {
public:
    QStringList calls;
    QSize sizeHint() const override { return {375, 300}; }
    void viewWillAppear(bool) override { calls << "willAppear"; }
    void viewDidAppear(bool) override { calls << "didAppear"; }
    void viewWillDisappear(bool) override { calls << "willDisappear"; }
    void viewDidDisappear(bool) override { calls << "didDisappear"; }
};
} // namespace

class TestUikitWidgets : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { flushDeletes(); }

    // --- segmented control -------------------------------------------------------------------

    void segmentedControlReportsUserTapsOnly() {
        SegmentedControl seg({"在售", "售罄", "仓库"});
        seg.resize(300, 30);
        QSignalSpy changed(&seg, &SegmentedControl::valueChanged);
        QCOMPARE(seg.selectedSegmentIndex(), SegmentedControl::kNoSegment);
        seg.setSelectedSegmentIndex(0); // the program's choice is quiet
        QCOMPARE(changed.count(), 0);
        seg.selectSegment(2);
        QCOMPARE(seg.selectedSegmentIndex(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toInt(), 2);
        seg.selectSegment(2); // already selected
        seg.selectSegment(3); // out of range
        seg.setSelectedSegmentIndex(7);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(seg.selectedSegmentIndex(), 2);
        // A click lands on the segment under it.
        QTest::mouseClick(&seg, Qt::LeftButton, {}, QPoint(150, 15));
        QCOMPARE(seg.selectedSegmentIndex(), 1);
        QCOMPARE(changed.count(), 2);
        seg.setEnabled(false);
        seg.selectSegment(0);
        QCOMPARE(seg.selectedSegmentIndex(), 1);
    }

    void segmentedControlTitlesChange() {
        SegmentedControl seg({"a", "b"});
        seg.setSelectedSegmentIndex(1);
        seg.setTitleForSegmentAtIndex("在售(99+)", 0);
        seg.setTitleForSegmentAtIndex("x", 5);
        seg.insertSegment("z", 0);
        QCOMPARE(seg.titles(), QStringList({"z", "在售(99+)", "b"}));
        QCOMPARE(seg.selectedSegmentIndex(), 2); // still "b"
    }

    // A segment's or a tab's title is drawn within its slot: whole when it fits, the app's own
    // short titles at their size as ever; else its start and "…", cut at a glyph's edge.
    void barTitlesAreCutToTheirSlots_data() {
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        const QStringList own{"在售", "售罄", "仓库"};
        const QStringList tabs{"首页", "商品", "人脉", "我的"};
        const QStringList longer{"在售商品全部分类", "售罄商品全部分类", "仓库商品全部分类"};
        const QStringList emoji{QString::fromUtf8("ที่👍🏽ที่👍🏽ที่👍🏽ที่👍🏽"), QString::fromUtf8("Ab👨‍👩‍👧Cd👨‍👩‍👧Ef"), "在售"};
        QTest::newRow("segments, the app's own") << false << own << 300 << true;
        QTest::newRow("segments, too long") << false << longer << 150 << false;
        QTest::newRow("segments, emoji and thai") << false << emoji << 150 << false;
        QTest::newRow("tabs, the app's own") << true << tabs << 375 << true;
        QTest::newRow("tabs, too long") << true << (QStringList(tabs) << longer) << 375 << false;
        QTest::newRow("tabs, emoji and thai") << true << (QStringList(tabs) << emoji) << 320 << false;
    }
    void barTitlesAreCutToTheirSlots() {
        QFETCH(bool, tabs);
        QFETCH(QStringList, titles);
        QFETCH(int, width);
        QFETCH(bool, whole);
        std::unique_ptr<QWidget> bar;
        QList<TabBarItem*> items;
        QObject owner;
        if (tabs) {
            auto* tabBar = new TabBar;
            for (const QString& title : titles) {
                auto* item = new TabBarItem(&owner);
                item->setTitle(title);
                items.append(item);
            }
            tabBar->setItems(items);
            tabBar->setSelectedIndex(0);
            bar.reset(tabBar);
        } else {
            auto* seg = new SegmentedControl(titles);
            seg->setSelectedSegmentIndex(0);
            bar.reset(seg);
        }
        bar->resize(width, tabs ? TabBar::kHeight : 29);
        const QString problem = DrawnText::titlesInSlotsProblem(
            bar.get(), titles, tabs ? qreal(width / titles.size()) : qreal(width) / qreal(titles.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QString drawn;
        for (const DrawnText::Run& run : DrawnText::of(bar.get()))
            drawn += run.text;
        QCOMPARE(drawn == titles.join(QString()), whole);
    }

    // --- search bar --------------------------------------------------------------------------

    void searchBarTextIsUnsetUntilTypedAndEveryCharacterReports() {
        SearchBar bar;
        QSignalSpy changed(&bar, &SearchBar::textDidChange);
        QVERIFY(bar.text().isNull());
        bar.typeText("面膜");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QString("面"));
        QCOMPARE(bar.text(), QString("面膜"));
        QVERIFY(bar.isFirstResponder());
        bar.setText("quiet");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(bar.textField()->text(), QString("quiet"));
        bar.clearText();
        QCOMPARE(changed.count(), 3);
        QVERIFY(!bar.text().isNull());
        QVERIFY(bar.text().isEmpty());
    }

    // The field's clear button follows text set quietly too: an emptied bar shows none.
    void searchBarClearButtonGoesWithTheText() {
        SearchBar bar;
        bar.resize(300, 44);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QToolButton* clear = nullptr;
        for (QToolButton* b : bar.textField()->findChildren<QToolButton*>())
            if (!b->isVisible())
                clear = b; // beside the magnifier, the one hidden while the field is empty
        QVERIFY(clear);
        bar.typeText("面膜");
        QTRY_VERIFY(clear->isVisible());
        bar.setText(QString());
        QTRY_VERIFY(!clear->isVisible());
    }

    void searchBarButtonsAndEditing() {
        SearchBar bar;
        bar.setPlaceholder("搜索");
        QCOMPARE(bar.placeholder(), QString("搜索"));
        QSignalSpy search(&bar, &SearchBar::searchButtonClicked);
        QSignalSpy cancel(&bar, &SearchBar::cancelButtonClicked);
        QSignalSpy begin(&bar, &SearchBar::textDidBeginEditing);
        QSignalSpy end(&bar, &SearchBar::textDidEndEditing);
        bar.pressCancel(); // no cancel button shown
        QCOMPARE(cancel.count(), 0);
        bar.setShowsCancelButton(true);
        bar.pressCancel();
        QCOMPARE(cancel.count(), 1);
        bar.pressSearch();
        QCOMPARE(search.count(), 1);
        bar.becomeFirstResponder();
        bar.becomeFirstResponder();
        bar.resignFirstResponder();
        bar.resignFirstResponder();
        QCOMPARE(begin.count(), 1);
        QCOMPARE(end.count(), 1);
        QVERIFY(!bar.isFirstResponder());
    }

    // --- popover -----------------------------------------------------------------------------

    void popoverShowsContentUnderTheArrowAndClosesOnAnOutsideTap() {
        QWidget window;
        window.resize(375, 667);
        auto* content = new QWidget;
        content->resize(100, 105);
        Popover popover;
        QSignalSpy dismissed(&popover, &Popover::didDismiss);
        popover.showAtPoint(QPoint(345, 64), &window, content);
        QVERIFY(popover.isVisible());
        QCOMPARE(Popover::lastShown(), &popover);
        QCOMPARE(popover.contentView(), content);
        QCOMPARE(popover.arrowPoint(), QPoint(345, 64));
        const QRect frame = popover.frameRect();
        QVERIFY(frame.top() > 64);                // opens downward
        QVERIFY(frame.right() < window.width());  // kept inside the window
        QVERIFY(frame.contains(content->geometry()));
        // A tap inside the content leaves it open; outside closes it.
        QWidget* layer = content->parentWidget();
        QTest::mouseClick(layer, Qt::LeftButton, {}, frame.center());
        QVERIFY(popover.isVisible());
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(20, 400));
        QVERIFY(!popover.isVisible());
        QCOMPARE(dismissed.count(), 1);
        popover.dismiss();
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!Popover::lastShown());
    }

    // --- semi-modal sheet --------------------------------------------------------------------

    void semiModalSheetRecordsOptionsAndLeavesTheParentShown() {
        Window window;
        auto* parent = new WidgetRecorder;
        parent->setAutoDelete(false);
        window.setRootViewController(parent);
        window.resize(375, 667);
        window.show();
        parent->calls.clear();
        auto* sheet = new WidgetRecorder;
        QPointer<WidgetRecorder> sheetAlive = sheet;
        SemiModalSheet::Options options;
        options.animationDurationMs = 0;
        SemiModalSheet* shown = SemiModalSheet::present(parent, sheet, options);
        QVERIFY(shown);
        QCOMPARE(SemiModalSheet::lastShown(), shown);
        QCOMPARE(SemiModalSheet::sheetShowing(sheet), shown);
        QCOMPARE(shown->options().shadowOpacity, 0.3);
        QVERIFY(shown->options().pushParentBack);
        QCOMPARE(sheet->calls, QStringList({"willAppear", "didAppear"}));
        QVERIFY(parent->calls.isEmpty()); // the parent stays on screen
        QCOMPARE(sheet->geometry(), QRect(0, 667 - 300, 375, 300));
        // One sheet per parent.
        auto* second = new WidgetRecorder;
        QVERIFY(!SemiModalSheet::present(parent, second));
        delete second;
        // A tap on the parent closes it; a tap on the sheet does not.
        QWidget* layer = sheet->parentWidget();
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 500));
        QVERIFY(shown->isVisible());
        QSignalSpy dismissed(shown, &SemiModalSheet::dismissed);
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(sheet->calls,
                 QStringList({"willAppear", "didAppear", "willDisappear", "didDisappear"}));
        QVERIFY(!SemiModalSheet::lastShown());
        flushDeletes();
        QVERIFY(!sheetAlive);
        QVERIFY(parent->calls.isEmpty());
        window.setRootViewController(nullptr);
        delete parent;
    }

    void semiModalSheetDismissTwiceRunsOnce() {
        QWidget window;
        window.resize(375, 667);
        auto* parent = new WidgetRecorder;
        parent->setParent(&window);
        auto* sheet = new WidgetRecorder;
        SemiModalSheet* shown = SemiModalSheet::present(parent, sheet);
        QVERIFY(shown);
        QCOMPARE(shown->options().animationDurationMs, 500);
        int completions = 0;
        shown->dismiss([&] { ++completions; });
        shown->dismiss([&] { ++completions; });
        QCOMPARE(completions, 1);
    }

    // A window closed with its sheet still up takes the sheet along: no sheet is left showing,
    // and a new window's screen shows one of its own.
    void aSheetGoesWithItsWindow() {
        for (int i = 0; i < 2; ++i) {
            QWidget window;
            window.resize(375, 667);
            auto* parent = new WidgetRecorder;
            parent->setParent(&window);
            SemiModalSheet::Options options;
            options.animationDurationMs = 0;
            QVERIFY(SemiModalSheet::present(parent, new WidgetRecorder, options));
        }
        QVERIFY(!SemiModalSheet::lastShown());
        QWidget window;
        auto* parent = new WidgetRecorder;
        parent->setParent(&window);
        auto* sheet = new WidgetRecorder;
        QVERIFY(SemiModalSheet::present(parent, sheet));
        QCOMPARE(SemiModalSheet::lastShown(), SemiModalSheet::sheetShowing(sheet));
    }

    void aBackgroundColourPaintsOnlyItsOwnView() {
        // A label inside a coloured view stays clear: where it overlaps a neighbour (as a
        // product line's size and profit texts do) the neighbour's text still shows.
        QWidget box;
        box.resize(120, 40);
        ViewColors::setBackgroundColor(&box, Qt::white);
        auto* under = new QLabel(QStringLiteral("MMMMMM"), &box);
        ViewColors::setTextColor(under, Qt::black);
        QFont f = under->font();
        f.setPixelSize(16);
        under->setFont(f);
        under->setGeometry(0, 0, 120, 24);
        auto* over = new QLabel(&box);
        ViewColors::setTextColor(over, Qt::blue);
        over->setGeometry(0, 12, 120, 28);
        const QImage shot = box.grab().toImage();
        int dark = 0;
        for (int y = 13; y < 20; ++y)
            for (int x = 0; x < 120; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        QVERIFY(dark > 0);
        QCOMPARE(shot.pixelColor(110, 35), QColor(Qt::white)); // the box itself is still white
    }

    // A logo of any shape fills its square unsquashed: a picture whose middle is green and whose
    // ends (along its long side) are blue shows only green once its middle fills the view;
    // stretched, as other pictures are, the blue ends show.
    void anAspectFillPictureIsNotSquashed_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("aspectFill");
        QTest::addColumn<bool>("endsShow");
        QTest::newRow("wide, filled") << QSize(200, 100) << true << false;
        QTest::newRow("tall, filled") << QSize(100, 200) << true << false;
        QTest::newRow("wide, stretched") << QSize(200, 100) << false << true;
    }
    void anAspectFillPictureIsNotSquashed() {
        QFETCH(QSize, picture);
        QFETCH(bool, aspectFill);
        QFETCH(bool, endsShow);
        QPixmap logo(picture);
        logo.fill(Qt::blue);
        {
            QPainter p(&logo);
            const bool wide = picture.width() > picture.height();
            // The middle square, a little wider than the short side so rounding cannot show blue.
            const int side = qMin(picture.width(), picture.height());
            const QRect middle = wide ? QRect((picture.width() - side) / 2 - 2, 0, side + 4, side)
                                      : QRect(0, (picture.height() - side) / 2 - 2, side, side + 4);
            p.fillRect(middle, Qt::green);
        }
        RoundedImageView view(0);
        view.resize(44, 44);
        view.setAspectFill(aspectFill);
        view.setPixmap(logo);
        const QImage shot = view.grab().toImage();
        int blue = 0;
        int green = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                blue += c.blue() > 200 && c.green() < 60;
                green += c.green() > 200 && c.blue() < 60;
            }
        QVERIFY(green > 0);
        QCOMPARE(blue > 0, endsShow);
    }

    // This test application is made without shared OpenGL contexts; a page view must stay
    // empty instead of loading an engine that would crash on its first paint.
    void pageViewStaysEmptyWithoutSharedContexts() {
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        WebView view;
        QVERIFY(!view.isAvailable());
        QVERIFY(!WebEngine::factory());
        QVERIFY(WebEngine::errorString().contains(QLatin1String("shared OpenGL")));
        view.loadRequest(QUrl(QStringLiteral("https://example.invalid/")));
        QVERIFY(!view.isLoading());
    }
};

QTEST_MAIN(TestUikitWidgets)
#include "tst_uikit_widgets.moc"
