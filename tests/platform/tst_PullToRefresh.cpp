/*
 * Exercises the pull-to-refresh control on a 30-row table. A drag past the top moves the content
 * at half speed, and the state text changes once the pull passes the header's height. Releasing
 * there emits refresh once and holds the header in view until endRefreshing is called. The finish
 * time is kept in the shared defaults under the control's key, so init empties the defaults before
 * each test, and another control on the same key reads the same date. A layout test checks that
 * the arrow and spinner never cover the state and date texts.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/TableView.h"
#include "support/FakeClock.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Data source with 30 rows, all dequeued under the identifier "c" that makeTable registers.
struct Rows : TableViewDataSource {
    int numberOfRows(TableView*, int) override { return 30; }
    TableViewCell* cellForRow(TableView* t, const IndexPath&) override {
        return t->dequeueReusableCell("c");
    }
};
class PullToRefreshTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Rows m_rows;

    // Builds a shown 375 x 500 table fed by m_rows. The returned unique_ptr owns it.
    std::unique_ptr<TableView> makeTable() {
        auto t = std::make_unique<TableView>();
        t->registerClass<TableViewCell>("c");
        t->resize(375, 500);
        t->setDataSource(&m_rows);
        t->show();
        return t;
    }
    // Where a label draws its text, in its parent's coordinates.
    static QRect textRect(const QLabel* l) {
        // Measures the text with the label's own font, contents rectangle and alignment, then
        // moves it by the label's position, so rectangles of sibling labels can be compared
        // directly.
        return l->fontMetrics()
            .boundingRect(l->contentsRect(), int(l->alignment()), l->text())
            .translated(l->pos());
    }
    static QLabel* labelShowing(const PullToRefresh* control, const QString& text) {
        // Returns the first child label whose text equals the given text exactly, or null when
        // none does.
        for (QLabel* l : control->findChildren<QLabel*>())
            if (l->text() == text)
                return l;
        return nullptr;
    }

    // A whole drag (begin, move by the distance, end), so the end-of-drag handling runs as it
    // would for a finger.
    static void pull(TableView* t, double distance) {
        t->beginDragging();
        t->dragBy(distance);
        t->endDragging();
    }

private slots:
    void init() {
        // Points the shared defaults at a file in this test object's temporary folder and empties
        // it, so a date kept by one test is not seen by the next.
        UserDefaults::standardUserDefaults().load(m_dir.filePath("defaults.json"));
        UserDefaults::standardUserDefaults().clear();
    }

    void shortPullSpringsBackWithoutRefreshing() {
        auto t = makeTable();
        auto* control = new PullToRefresh(t.get(), "table");
        QSignalSpy refresh(control, &PullToRefresh::refresh);
        t->dragBy(100); // half speed past the top: 50 points, short of the header's 60
        QCOMPARE(control->state(), PullToRefresh::State::Pulling);
        QCOMPARE(control->stateText(), QString("下拉刷新"));
        // Ending short of the header returns the control to Idle and springs the content back to
        // offset 0, with no signal.
        t->endDragging();
        QCOMPARE(refresh.size(), 0);
        QCOMPARE(control->state(), PullToRefresh::State::Idle);
        QCOMPARE(t->contentOffset(), 0.0);
    }

    void releasePastTheHeaderRefreshesOnceAndKeepsTheDate() {
        FakeClockScope clock;
        auto t = makeTable();
        auto* control = new PullToRefresh(t.get(), "table");
        QSignalSpy refresh(control, &PullToRefresh::refresh);
        QVERIFY(!control->lastUpdated().isValid());

        // 160 points of drag is 80 points past the top at half speed, beyond the 60-point header,
        // so the release text shows.
        t->dragBy(160);
        QCOMPARE(control->stateText(), QString("松开立即刷新"));
        t->endDragging();
        QCOMPARE(refresh.size(), 1);
        QVERIFY(control->isRefreshing());
        QCOMPARE(t->contentOffset(), -PullToRefresh::kHeight); // header stays in view

        pull(t.get(), 300); // pulling again while it runs asks nothing more
        QCOMPARE(refresh.size(), 1);

        // Advancing the fake clock 90 seconds makes the end time differ from the start, so
        // lastUpdated must come from the moment endRefreshing ran.
        clock->advance(90 * 1000);
        control->endRefreshing();
        QCOMPARE(t->contentOffset(), 0.0);
        QCOMPARE(control->lastUpdated().toMSecsSinceEpoch(), clock->msecsSinceEpoch());
        // The date text includes the stored time to the minute, in this format.
        QVERIFY(control->lastUpdatedText().contains(
            control->lastUpdated().toString("yyyy-MM-dd HH:mm")));

        // Another control on the same key sees the date; another key does not.
        auto t2 = makeTable();
        PullToRefresh same(t2.get(), "table");
        PullToRefresh other(t2.get(), "messages");
        QCOMPARE(same.lastUpdated(), control->lastUpdated());
        QVERIFY(!other.lastUpdated().isValid());
        // Detaching the stack-owned controls from the second table leaves their lifetime to the
        // stack alone.
        same.setParent(nullptr);
        other.setParent(nullptr);
    }

    // The arrow and the spinner stand beside the texts, never over them, whatever the state
    // and the date shown.
    void indicatorsLeaveTheTextsClear_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refreshed"); // a refresh has finished: a date is shown
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<int>("width");
        QTest::newRow("dated, refreshing") << "table" << true << true << 375;
        QTest::newRow("dated, at rest") << "table" << true << false << 375;
        QTest::newRow("no record yet, refreshing") << "table" << false << true << 375;
        // An empty key keeps no date, so this row checks only the state text.
        QTest::newRow("no date kept, refreshing") << "" << false << true << 375;
        // The 320-point width checks the same layout on a narrower table.
        QTest::newRow("dated, narrow, refreshing") << "table" << true << true << 320;
    }
    void indicatorsLeaveTheTextsClear() {
        QFETCH(QString, key);
        QFETCH(bool, refreshed);
        QFETCH(bool, refreshing);
        QFETCH(int, width);
        auto t = makeTable();
        t->resize(width, 500);
        auto* control = new PullToRefresh(t.get(), key);
        // One begin and end of a refresh records a date, so the date label has text.
        if (refreshed) {
            control->beginRefreshing();
            control->endRefreshing();
        }
        if (refreshing)
            control->beginRefreshing();
        // Finds the labels by the texts the control reports, so a label showing some other text
        // fails the search and the test.
        QList<QRect> texts{textRect(labelShowing(control, control->stateText()))};
        if (!key.isEmpty())
            texts << textRect(labelShowing(control, control->lastUpdatedText()));
        auto* spinner = control->findChild<ActivityIndicatorView*>();
        QVERIFY(spinner);
        // The arrow is a label showing a down arrow. Its drawn text rectangle, not its whole
        // widget, is what must stay clear of the texts.
        QLabel* arrow = labelShowing(control, QStringLiteral("↓"));
        QVERIFY(arrow);
        for (const QRect& text : texts) {
            QVERIFY(control->rect().contains(text));
            QVERIFY2(!spinner->geometry().intersects(text), qPrintable(QStringLiteral("spinner over %1").arg(text.x())));
            QVERIFY2(!textRect(arrow).intersects(text), qPrintable(QStringLiteral("arrow over %1").arg(text.x())));
        }
        // Besides avoiding the texts, the spinner must fit inside the control.
        QVERIFY(control->rect().contains(spinner->geometry()));
    }

    void beginRefreshingByCodeDoesNotAskForARefresh() {
        auto t = makeTable();
        auto* control = new PullToRefresh(t.get());
        QSignalSpy refresh(control, &PullToRefresh::refresh);
        // Refreshing started by code shows the refreshing text but emits no refresh signal. Ending
        // it returns the offset to 0.
        control->beginRefreshing();
        QVERIFY(control->isRefreshing());
        QCOMPARE(control->stateText(), QString("正在刷新..."));
        control->endRefreshing();
        QCOMPARE(refresh.size(), 0);
        QCOMPARE(t->contentOffset(), 0.0);
        QVERIFY(!control->lastUpdated().isValid()); // no key, nothing kept
    }
};

} // namespace

QTEST_MAIN(PullToRefreshTest)
#include "tst_PullToRefresh.moc"
