#include "core/TamselSegmentControl.h"

#include <QTest>

using namespace TamselSegmentLayout;

namespace {
// 10 points per character: widths that do not depend on fonts.
double tenPerChar(const QString& s) { return 10.0 * s.size(); }

QList<QRectF> framesOfWidths(const QList<double>& widths, double h = 36) {
    QList<QRectF> out;
    double x = 0;
    for (double w : widths) {
        out.append(QRectF(x, 0, w, h));
        x += w;
    }
    return out;
}

struct Recorder : QObject, TamselSegmentControlDelegate {
    QList<int> got;
    void segmentControl(TamselSegmentControl*, int index) override { got.append(index); }
};
} // namespace

class TamselSegmentControlTest : public QObject {
    Q_OBJECT

    QList<int> m_block;

    std::unique_ptr<TamselSegmentControl> makeBar(const QStringList& titles, double width = 320) {
        auto bar = std::make_unique<TamselSegmentControl>(
            QRectF(0, 0, width, 36), titles, [this](int i) { m_block.append(i); });
        bar->show();
        return bar;
    }
    static QStringList manyTitles(int n) {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << QString("品牌%1").arg(i, 2, 10, QChar('0')); // 4 characters: 40 + 24 = 64 wide
        return t;
    }

private slots:
    void init() {
        TamselSegmentControl::setTextMeasure(&tenPerChar);
        m_block.clear();
    }
    void cleanupTestCase() { TamselSegmentControl::setTextMeasure({}); }

    void itemFramesFollowTheTitleWidths() {
        const auto frames = itemFrames({"全部商品", "A", "", "BCD"}, 36, &tenPerChar);
        QCOMPARE(frames, (QList<QRectF>{QRectF(0, 0, 64, 36), QRectF(64, 0, 34, 36),
                                        QRectF(98, 0, 24, 36), QRectF(122, 0, 54, 36)}));
        QCOMPARE(contentWidth(frames), 176.0);
        QCOMPARE(underlineFrame(frames[1]), QRectF(76, 34, 10, 2));
        QVERIFY(itemFrames({}, 36, &tenPerChar).isEmpty());
    }

    void scrollOffsetCentresWithinTheContent_data() {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("offset");
        const QList<double> ten(10, 50.0); // content 500 in a bar of 100
        QTest::newRow("first stays at the start") << ten << 0 << 0.0;
        QTest::newRow("centre of item 1") << ten << 1 << 25.0;
        QTest::newRow("middle item centred") << ten << 5 << 225.0;
        QTest::newRow("near the end: content end at bar end") << ten << 9 << 400.0;
        QTest::newRow("short content never scrolls") << QList<double>{40, 40} << 1 << 0.0;
        QTest::newRow("index outside") << ten << 10 << 0.0;
    }
    void scrollOffsetCentresWithinTheContent() {
        QFETCH(QList<double>, widths);
        QFETCH(int, index);
        QFETCH(double, offset);
        QCOMPARE(scrollOffset(framesOfWidths(widths), index, 100), offset);
    }

    void hitTestFindsTheFirstItemContainingThePoint_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        QTest::newRow("start") << 0.0 << 0;
        QTest::newRow("inside first") << 49.9 << 0;
        QTest::newRow("shared edge belongs to the right item") << 50.0 << 1;
        QTest::newRow("last point") << 119.9 << 2;
        QTest::newRow("beyond the last title") << 120.0 << -1;
        QTest::newRow("before the start") << -1.0 << -1;
    }
    void hitTestFindsTheFirstItemContainingThePoint() {
        QFETCH(double, x);
        QFETCH(int, index);
        QCOMPARE(hitTest(framesOfWidths({50, 30, 40}), QPointF(x, 10)), index);
    }

    void edgeLinesFollowTheOffset_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("content");
        QTest::addColumn<bool>("prevLeft");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::newRow("short content at rest") << 0.0 << 80.0 << true << false << false;
        QTest::newRow("long content at the start") << 0.0 << 500.0 << true << false << true;
        QTest::newRow("in the middle") << 150.0 << 500.0 << false << true << true;
        QTest::newRow("at the very end") << 400.0 << 500.0 << false << true << false;
        QTest::newRow("end within tolerance") << 399.7 << 500.0 << false << true << false;
        QTest::newRow("bouncing at the start keeps the state") << -8.0 << 500.0 << true << true
                                                               << false;
    }
    void edgeLinesFollowTheOffset() {
        QFETCH(double, offset);
        QFETCH(double, content);
        QFETCH(bool, prevLeft);
        QFETCH(bool, left);
        QFETCH(bool, right);
        const Shadows s = shadows(offset, content, 100, Shadows{prevLeft, false});
        QCOMPARE(s.left, left);
        QCOMPARE(s.right, right);
    }

    void underlineFollowsAPager() {
        const auto frames = framesOfWidths({64, 44, 84});
        const auto half = moveWithProgress(frames, 0, 0.5);
        QVERIFY(half.moved);
        QCOMPARE(half.index, 0);
        // Halfway between widths 40 and 20 and centres 32 and 86.
        QCOMPARE(half.line, QRectF(59 - 15, 34, 30, 2));
        QCOMPARE(moveWithProgress(frames, 0, 1.2).index, 1);
        QCOMPARE(moveWithProgress(frames, 1, 0.7).index, 1); // part way back towards item 0
        QCOMPARE(moveWithProgress(frames, 1, -0.2).index, 0);
        QCOMPARE(moveWithProgress(frames, 2, 2.7).moved, false); // no neighbour to the right
        QCOMPARE(moveWithProgress(frames, 0, -0.5).moved, false);
    }

    void oneBrandSitsAtTheStartAndDoesNotScroll() {
        auto bar = makeBar({"全部商品"});
        QCOMPARE(bar->items().size(), 1);
        QCOMPARE(bar->items()[0]->geometry(), QRect(0, 0, 64, 36));
        QCOMPARE(bar->lineFrame(), QRectF(12, 34, 40, 2));
        QVERIFY(!bar->leftShadowView()->isVisible());
        QVERIFY(!bar->rightShadowView()->isVisible());
        QCOMPARE(bar->contentOffset(), 0.0);
        // The right edge line stands inside the bar.
        QVERIFY(bar->rect().contains(bar->rightShadowView()->geometry()));
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(200, 18)); // empty space
        QVERIFY(m_block.isEmpty());
    }

    void theUnderlineShowsBothPointsOverTheBottomLine() {
        // The bar's bottom line runs along the same last row: it must not hide half the
        // underline under the selected title.
        auto bar = makeBar({"全部商品", "自营"});
        const QImage shot = bar->grab().toImage();
        const QRect line = bar->lineFrame().toRect();
        for (int y : {35, 34})
            QCOMPARE(shot.pixelColor(line.center().x(), y), QColor(0, 122, 255));
        // Beside the underline the bottom line still shows.
        QCOMPARE(shot.pixelColor(line.right() + 20, 35), QColor(170, 170, 170));
    }

    void tapsSelectScrollAndReport() {
        auto bar = makeBar(manyTitles(10)); // content 640 in 320
        QVERIFY(bar->rightShadowView()->isVisible());
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(300, 18)); // item 4
        QCOMPARE(m_block, QList<int>{4});
        QCOMPARE(bar->currentIndex(), 4);
        QCOMPARE(bar->lineFrame(), QRectF(4 * 64 + 12, 34, 40, 2));
        QCOMPARE(bar->contentOffset(), 4 * 64 + 32 - 160.0);
        QVERIFY(bar->leftShadowView()->isVisible());

        bar->doTap(QPointF(9 * 64 + 5, 10)); // the last title: content end meets bar end
        QCOMPARE(bar->contentOffset(), 640.0 - 320);
        QVERIFY(!bar->rightShadowView()->isVisible());

        bar->doTap(QPointF(10, 10)); // near the start: back to 0
        QCOMPARE(bar->contentOffset(), 0.0);
        const QRectF line = bar->lineFrame();
        bar->doTap(QPointF(10, 10)); // the selected title again reports again, line stays
        QCOMPARE(m_block, (QList<int>{4, 9, 0, 0}));
        QCOMPARE(bar->lineFrame(), line);
    }

    void aDragScrollsAndNeverSelects() {
        auto bar = makeBar(manyTitles(10));
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(200, 18));
        for (int x = 190; x >= 100; x -= 10)
            QTest::mouseMove(bar.get(), QPoint(x, 18));
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(100, 18));
        QVERIFY(m_block.isEmpty());
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(bar->contentOffset(), 100.0);
        // Dragging past the end stops at the end.
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(300, 18));
        QTest::mouseMove(bar.get(), QPoint(200, 18));
        QTest::mouseMove(bar.get(), QPoint(-500, 18));
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(-500, 18));
        QCOMPARE(bar->contentOffset(), 320.0);
        QVERIFY(m_block.isEmpty());
    }

    void selectionGoesToTheDelegateOrElseTheBlock() {
        QList<int> block;
        auto blockFn = [&](int i) { block.append(i); };
        {
            Recorder d;
            TamselSegmentControl bar(QRectF(0, 0, 320, 36), {"a", "b"}, &d);
            bar.setSelectedBlock(blockFn);
            bar.doTap(QPointF(40, 5));
            QCOMPARE(d.got, QList<int>{1});
            QVERIFY(block.isEmpty());
        }
        {
            QObject notADelegate;
            TamselSegmentControl bar(QRectF(0, 0, 320, 36), {"a", "b"}, &notADelegate);
            bar.setSelectedBlock(blockFn);
            bar.doTap(QPointF(40, 5));
            QCOMPARE(block, QList<int>{1});
        }
        {
            auto* gone = new Recorder;
            TamselSegmentControl bar(QRectF(0, 0, 320, 36), {"a", "b"}, gone);
            bar.setSelectedBlock(blockFn);
            delete gone; // the delegate is not retained
            bar.doTap(QPointF(5, 5));
            QCOMPARE(block, (QList<int>{1, 0}));
        }
        TamselSegmentControl silent(QRectF(0, 0, 320, 36), QStringList{"a"});
        silent.doTap(QPointF(5, 5)); // neither: nothing happens
    }

    void newTitlesStartAgainAtTheFirst() {
        auto bar = makeBar(manyTitles(10));
        bar->selectIndex(7);
        QWidget* line = bar->lineView();
        bar->setItem({"全部", "甲"}, [this](int i) { m_block.append(100 + i); });
        QCOMPARE(bar->items().size(), 2);
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(bar->lineView(), line); // the underline is made once
        QCOMPARE(bar->lineFrame(), QRectF(12, 34, 20, 2));
        QCOMPARE(bar->contentOffset(), 0.0);
        bar->doTap(QPointF(50, 5));
        QCOMPARE(m_block, QList<int>{101});

        bar->selectIndex(5); // outside the titles: nothing changes
        bar->selectIndex(-1);
        QCOMPARE(bar->currentIndex(), 1);
    }
};

QTEST_MAIN(TamselSegmentControlTest)
#include "tst_TamselSegmentControl.moc"
