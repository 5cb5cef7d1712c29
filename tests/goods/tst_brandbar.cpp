// The brand bar as the goods screens build and style it: its bottom line shows under the
// white background they give it, wherever its titles are scrolled.
#include "goods/BrandBar.h"

#include <QImage>
#include <QTest>

namespace {

QList<CatList> brands(int n) {
    QList<CatList> out{CatList(QStringLiteral("0"), QStringLiteral("全部商品"))};
    for (int i = 1; i < n; ++i)
        out.append(CatList(QString::number(i), QStringLiteral("品牌%1").arg(i)));
    return out;
}

} // namespace

class TestBrandBar : public QObject {
    Q_OBJECT
private slots:
    void bottomLineShowsUnderTheScreensBackground_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("few brands") << 3 << false;
        QTest::newRow("many brands, scrolled to the end") << 30 << true;
    }
    void bottomLineShowsUnderTheScreensBackground() {
        QFETCH(int, count);
        QFETCH(bool, scrolled);
        QWidget screen;
        TamselSegmentControl* bar = BrandBar::make(brands(count), QRectF(0, 0, 375, 36), {}, &screen);
        if (scrolled) {
            QVERIFY(bar->contentWidth() > bar->width());
            bar->setContentOffset(bar->contentWidth() - bar->width());
        }
        const QImage shot = bar->grab().toImage();
        const int bottom = shot.height() - 1;
        // The selected title's underline, where it is in view, shows whole over the line.
        const QRect underline = bar->lineFrame().toRect().translated(-qRound(bar->contentOffset()), 0);
        if (!scrolled) {
            QCOMPARE(shot.pixelColor(underline.center().x(), bottom), QColor(0, 122, 255));
            QCOMPARE(shot.pixelColor(underline.center().x(), bottom - 1), QColor(0, 122, 255));
        }
        for (int x = 0; x < shot.width(); ++x) {
            if (x >= underline.left() && x <= underline.right())
                continue;
            QVERIFY2(shot.pixelColor(x, bottom) == QColor(170, 170, 170),
                     qPrintable(QStringLiteral("x %1: %2").arg(x).arg(shot.pixelColor(x, bottom).name())));
        }
        // Above it the screens' white background.
        QCOMPARE(shot.pixelColor(shot.width() / 2, bottom - 3), QColor(Qt::white));
    }
};

QTEST_MAIN(TestBrandBar)
#include "tst_brandbar.moc"
