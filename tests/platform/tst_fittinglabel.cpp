// Labels that shrink their text to fit instead of cutting it off.
#include "platform/uikit/FittingLabel.h"

#include <QFontMetricsF>
#include <QImage>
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

    // A wrapped text too long even at the smallest size shows whole lines only, the last one
    // cut off with "…"; one that fits shows all of itself.
    void wrappedTextShowsWholeLinesOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("long description") << QString(500, QChar(0x5E97)) << true;
        QTest::newRow("long words and breaks") << QString("word ").repeated(60) + "\nmore\n" + QString(80, 'x') << true;
        QTest::newRow("short description") << QString("小店") << false;
    }
    void wrappedTextShowsWholeLinesOnly() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        FittingLabel label;
        label.setWordWrap(true);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label.setMinimumPointSize(9);
        QFont font = label.font();
        font.setPointSizeF(14);
        label.setFont(font);
        font.setPointSizeF(9);
        const double spacing = QFontMetricsF(font).lineSpacing();
        label.resize(200, int(3.5 * spacing)); // room for three lines and a half
        label.setText(text);

        const QStringList lines = label.shownLines();
        const QFontMetricsF fm(label.fittedFont());
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.size() * fm.lineSpacing() <= label.contentsRect().height());
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= label.contentsRect().width(), qPrintable(line));
        QCOMPARE(lines.last().endsWith(QChar(0x2026)), cut);
        if (!cut)
            QCOMPARE(lines.join(QString()), text);

        // Nothing is drawn on the label's top and bottom edges: no line is cut through.
        QImage shot(label.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        label.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y : {0, shot.height() - 1})
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(QColor(shot.pixel(x, y)), QColor(Qt::white));
    }

    // A label of N lines keeps its font and shows at most N whole lines, fewer where its height
    // holds fewer; a text that goes on ends its last line in "…".
    void aSetNumberOfLinesKeepsTheFont_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("heightInLines");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("cut");
        const QString name = QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用五十毫升装");
        QTest::newRow("long name, two lines") << name << 2 << 3.5 << 2 << true;
        QTest::newRow("long name, room for one") << name << 2 << 1.5 << 1 << true;
        QTest::newRow("short name") << QStringLiteral("面膜") << 2 << 3.5 << 1 << false;
        QTest::newRow("two lines exactly") << name.left(20) << 2 << 2.2 << 2 << false;
    }
    void aSetNumberOfLinesKeepsTheFont() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(double, heightInLines);
        QFETCH(int, shown);
        QFETCH(bool, cut);
        FittingLabel label;
        QFont font = label.font();
        font.setPixelSize(20);
        label.setFont(font);
        label.setNumberOfLines(lines);
        const QFontMetricsF fm(font);
        // Ten glyphs and a half to a line.
        label.resize(int(10.5 * fm.horizontalAdvance(QChar(0x5E97))), int(heightInLines * fm.lineSpacing()));
        label.setText(text);
        QVERIFY(label.wordWrap());
        QCOMPARE(label.fittedFont().pixelSize(), 20);
        const QStringList drawn = label.shownLines();
        QCOMPARE(drawn.size(), shown);
        QCOMPARE(drawn.last().endsWith(QChar(0x2026)), cut);
        QString whole = drawn.join(QString());
        if (cut)
            whole.chop(1);
        QVERIFY2(text.startsWith(whole), qPrintable(whole));
        if (!cut)
            QCOMPARE(whole, text);
    }
};

QTEST_MAIN(TestFittingLabel)
#include "tst_fittinglabel.moc"
