// What the text-fitting functions promise holds at every size, in the app's own fonts: "…"
// exactly when text is left out, every character shown when nothing is, no line wider than its
// width, no more lines than the room and the cap hold, nothing drawn without room.
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextFitting.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

namespace {

const QChar kLeftOut(0x2026);

QFont promiseFont(int px = 15) {
    QFont f;
    f.setFamilies(Style::fontFamilies());
    f.setPixelSize(px);
    return f;
}

} // namespace

class TestFittingPromises : public QObject {
    Q_OBJECT
private slots:
    // The faults found, each at the size it showed at.
    void faultsFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("most");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("cut");
        // The last line takes the rest, its line break read as a space, and shows it whole.
        QTest::newRow("the rest shown whole") << QStringLiteral("第一行\n第二行") << 200.0 << -1.0 << 1
                                              << QStringList{QStringLiteral("第一行 第二行")} << false;
        // A word of a joining script drawn wider on its own than within the text: the last line
        // there is room for gives way to the rest, cut off with "…"; with no room for "…",
        // nothing.
        const QString arabic = QStringLiteral("ههه");
        const qreal mark = TextFitting::widthOf(QString(QChar(0x2026)), promiseFont());
        QTest::newRow("joined letters, two lines") << arabic << 17.0 << -1.0 << 2
                                                   << QStringList{QStringLiteral("ه"), QString(QChar(0x2026))} << true;
        // Spaces that start a line and leave no room for the glyph after them go unseen: not a
        // line showing nothing.
        QTest::newRow("a space before a glyph, one line") << QStringLiteral(" 深") << 16.0 << -1.0 << 1
                                                          << QStringList{QStringLiteral("深")} << false;
        QTest::newRow("a space before a glyph, lines") << QStringLiteral(" 深") << 16.0 << -1.0 << 0
                                                       << QStringList{QStringLiteral("深")} << false;
        // No room: nothing shows, and text is left out.
        QTest::newRow("no width") << QStringLiteral("面膜") << 0.0 << -1.0 << 0 << QStringList() << true;
        QTest::newRow("no height") << QStringLiteral("面膜") << 100.0 << 0.0 << 0 << QStringList() << true;
        QTest::newRow("spaces in no room") << QStringLiteral("  ") << 0.0 << 0.0 << 0 << QStringList() << false;
        QTest::newRow("joined letters, no room for …") << arabic << mark - 1 << -1.0 << 2 << QStringList() << true;
    }
    void faultsFound() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(int, most);
        QFETCH(QStringList, shown);
        QFETCH(bool, cut);
        bool wasCut = !cut;
        QStringList lines;
        for (const TextFitting::Line& line : TextFitting::layOut(text, {}, promiseFont(), width, height, most, true, &wasCut))
            lines.append(line.text);
        QCOMPARE(lines, shown);
        QCOMPARE(wasCut, cut);
    }

    // A text of nothing or only spaces, in a room of less than nothing, as a picker's row less
    // its margins may be: nothing, and nothing left out.
    void cutEndOfNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::newRow("empty") << QString() << -8.0;
        QTest::newRow("spaces") << QStringLiteral("   ") << -1.0;
        QTest::newRow("a line break") << QStringLiteral("\n") << -0.5;
    }
    void cutEndOfNothing() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        bool cut = false;
        const TextFitting::Line line = TextFitting::cutEnd(text, {}, promiseFont(), width, &cut);
        QCOMPARE(line.text, QString());
        QCOMPARE(line.length, 0);
        QVERIFY(!cut);
    }

    // A label whose margins leave its text no height draws nothing, whatever it wraps to.
    void labelWithoutRoomDrawsNothing_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        QTest::newRow("wrapping, margin past its bottom") << 0 << 10;
        QTest::newRow("two lines, margin to its bottom") << 2 << 12;
        QTest::newRow("one line, margin past its bottom") << 1 << 10;
    }
    void labelWithoutRoomDrawsNothing() {
        QFETCH(int, lines);
        QFETCH(int, height);
        Label label(QStringLiteral("one two three four five six"));
        label.setFont(promiseFont());
        label.setNumberOfLines(lines);
        label.setContentsMargins(0, 0, 0, 12);
        label.resize(60, height);
        QCOMPARE(label.shownLines(), QStringList());
        QCOMPARE(label.shownTextRect(), QRect());
    }

    // A shrinking label whose text shows whole at its own size keeps its size.
    void shrinkingLabelKeepsItsSizeWhenAllShows() {
        Label label(QStringLiteral("第一行\n第二行"));
        label.setFont(promiseFont());
        label.setNumberOfLines(0);
        label.setShrinks(true);
        label.resize(200, int(QFontMetricsF(promiseFont()).lineSpacing()));
        QCOMPARE(label.shownLines(), QStringList{QStringLiteral("第一行 第二行")});
        QCOMPARE(QFontInfo(label.fittedFont()).pixelSize(), 15);
    }
};

QTEST_MAIN(TestFittingPromises)
#include "tst_fittingpromises.moc"
