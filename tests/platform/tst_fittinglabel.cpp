// Labels that shrink their text to fit instead of cutting it off.
#include "platform/uikit/FittingLabel.h"

#include <QFontMetricsF>
#include <QTest>

class TestFittingLabel : public QObject {
    Q_OBJECT
private slots:
    void textShrinksToTheWidthButNotBelowTheSmallest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("short name keeps its size") << "李晓" << false;
        QTest::newRow("long name shrinks") << "欧阳长名字的卖家小店铺旗舰店真实姓名" << true;
    }
    void textShrinksToTheWidthButNotBelowTheSmallest() {
        QFETCH(QString, text);
        QFETCH(bool, shrinks);
        FittingLabel label;
        QFont font = label.font();
        font.setPointSizeF(14);
        label.setFont(font);
        label.setMinimumPointSize(6);
        label.resize(150, 24);
        label.setText(text);
        const QFont fitted = label.fittedFont();
        QCOMPARE(fitted.pointSizeF() < 14, shrinks);
        QVERIFY(QFontMetricsF(fitted).horizontalAdvance(text) <= label.contentsRect().width());

        label.setMinimumPointSize(13); // too large to fit: stays at the smallest size allowed
        if (shrinks)
            QCOMPARE(label.fittedFont().pointSizeF(), 13.0);
    }
};

QTEST_MAIN(TestFittingLabel)
#include "tst_fittinglabel.moc"
