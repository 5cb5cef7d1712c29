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

// Texts of many scripts, spaces and line breaks; none holds "…" of its own.
const QStringList& promiseTexts() {
    static const QStringList texts{
        QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水"),
        QStringLiteral("Industrial and Commercial Bank of China"),
        QStringLiteral("ههه"),
        QStringLiteral("متجر الملابس والاكسسوارات النسائية"),
        QStringLiteral("שלום עולם חנות בגדים"),
        QStringLiteral("ที่อยู่จัดส่งสินค้า") + QString::fromUtf8("👍🏽🏳️‍🌈"),
        QString::fromUtf8("த1️⃣ कि👨‍👩‍👧 e\u0301"),
        QStringLiteral(" 深"),
        QStringLiteral("  两个  空格  "),
        QStringLiteral("   "),
        QStringLiteral("第一行\n第二行"),
        QStringLiteral("第一行\r\n\n第三行\n"),
        QStringLiteral("one two three four five six"),
        QString(),
    };
    return texts;
}

// `text` as a row's name: its line breaks written out.
QByteArray rowName(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8();
}

QString lettersOf(QString text) {
    text.removeIf([](QChar c) { return c.isSpace() || c == QChar::LineSeparator; });
    return text;
}

qreal drawnWidth(const TextFitting::Line& line, const QFont& font) {
    return TextFitting::OneLine(line.text, line.formats, font).width();
}

QByteArray promiseAt(const QString& text, qreal width, qreal height, int most, const QString& shown) {
    return QStringLiteral("\"%1\" in %2 x %3, at most %4 lines: \"%5\"")
        .arg(text)
        .arg(width)
        .arg(height)
        .arg(most)
        .arg(shown)
        .toUtf8();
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

    void layOutKeepsItsPromises_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        for (const QString& text : promiseTexts())
            for (const bool wrap : {true, false})
                QTest::addRow("%s%s", rowName(text).constData(), wrap ? "" : ", one line") << text << wrap;
    }
    void layOutKeepsItsPromises() {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        const QFont font = promiseFont();
        const qreal spacing = QFontMetricsF(font).lineSpacing();
        const QString all = TextFitting::lineBreaksAsSeparators(text);
        for (const qreal width : {-5.0, 0.0, 3.0, 8.0, 12.0, 16.0, 17.0, 25.0, 40.0, 60.0, 90.0, 130.0, 200.0, 400.0})
            for (const qreal height : {-1.0, 0.0, 10.0, 20.0, 40.0, 70.0})
                for (const int most : {0, 1, 2, 3}) {
                    bool cut = false;
                    const QList<TextFitting::Line> lines = TextFitting::layOut(text, {}, font, width, height, most, wrap, &cut);
                    QStringList shown;
                    for (const TextFitting::Line& line : lines)
                        shown.append(line.text);
                    const QByteArray at = promiseAt(text, width, height, most, shown.join(QLatin1Char('|')));
                    if (width <= 0 || height == 0) // no room
                        QVERIFY2(lines.isEmpty(), at.constData());
                    QVERIFY2(lines.size() <= (!wrap ? 1 : most > 0 ? most : lines.size()), at.constData());
                    if (height > 0 && wrap)
                        QVERIFY2(lines.size() <= std::max(1, int(height / spacing)), at.constData());
                    QString drawn;
                    for (qsizetype i = 0; i < lines.size(); ++i) {
                        const TextFitting::Line& line = lines[i];
                        QVERIFY2(drawnWidth(line, font) <= width, at.constData());
                        // "…" only at the end of the last line, and only when text was left out
                        QVERIFY2(line.text.indexOf(kLeftOut) < 0 || (i == lines.size() - 1 && cut &&
                                                                       line.text.indexOf(kLeftOut) == line.text.size() - 1),
                                 at.constData());
                        QString own = all.mid(line.from, line.length);
                        if (!wrap || i == lines.size() - 1)
                            own.replace(QChar::LineSeparator, QLatin1Char(' '));
                        QVERIFY2(line.text.left(line.length) == own, at.constData());
                        drawn += line.text;
                    }
                    if (cut) // text was left out: "…" says so, unless there was no room for it
                        QVERIFY2(lines.isEmpty() ? lettersOf(text).size() > 0 : drawn.endsWith(kLeftOut), at.constData());
                    else // every character shows
                        QVERIFY2(lettersOf(drawn) == lettersOf(text), at.constData());
                }
    }

    void cutEndKeepsItsPromises_data() {
        QTest::addColumn<QString>("text");
        for (const QString& text : promiseTexts())
            QTest::addRow("%s", rowName(text).constData()) << text;
    }
    void cutEndKeepsItsPromises() {
        QFETCH(QString, text);
        const QFont font = promiseFont();
        const QString one = TextFitting::lineBreaksAsSeparators(text).replace(QChar::LineSeparator, QLatin1Char(' '));
        for (int width = -20; width <= 420; width += 3) {
            bool cut = false;
            const TextFitting::Line line = TextFitting::cutEnd(one, {}, font, width, &cut);
            const QByteArray at = promiseAt(text, width, 0, 1, line.text);
            QVERIFY2(drawnWidth(line, font) <= std::max(0, width), at.constData());
            if (!cut) {
                QVERIFY2(lettersOf(line.text) == lettersOf(one) && !line.text.endsWith(kLeftOut), at.constData());
                continue;
            }
            QVERIFY2(lettersOf(one).size() > 0, at.constData()); // only text is ever cut
            if (!line.text.isEmpty())
                QVERIFY2(line.text.endsWith(kLeftOut) && one.startsWith(line.text.chopped(1)), at.constData());
        }
    }

    void shrinkingLabelKeepsItsPromises_data() { cutEndKeepsItsPromises_data(); }
    // A shrinking label draws its text whole in the largest font that holds it, and in the
    // smallest, ending in "…", when none does.
    void shrinkingLabelKeepsItsPromises() {
        QFETCH(QString, text);
        const QFont font = promiseFont();
        Label label(text);
        label.setFont(font);
        label.setShrinks(true);
        for (const int most : {1, 0, 2})
            for (const int bottom : {0, 12}) {
                label.setNumberOfLines(most);
                label.setContentsMargins(0, 0, 0, bottom);
                for (const int width : {0, 8, 12, 17, 30, 60, 120, 250})
                    for (const int height : {0, 10, 16, 24, 40, 70}) {
                        label.resize(width, height);
                        const QStringList shown = label.shownLines();
                        const QFont fitted = label.fittedFont();
                        const QByteArray at = promiseAt(text, width, height - bottom, most, shown.join(QLatin1Char('|')));
                        const QRect area = label.contentsRect();
                        if (area.width() <= 0 || area.height() <= 0)
                            QVERIFY2(shown.isEmpty(), at.constData());
                        for (const QString& line : shown)
                            QVERIFY2(TextFitting::widthOf(line, fitted) <= area.width(), at.constData());
                        const bool cut = shown.join(QString()).contains(kLeftOut) ||
                                         (shown.isEmpty() && lettersOf(text).size() > 0);
                        if (!cut)
                            QVERIFY2(lettersOf(shown.join(QString())) == lettersOf(text), at.constData());
                        if (area.width() <= 0 || area.height() <= 0)
                            continue;
                        // it shrinks before it cuts, and no more than it must
                        if (cut)
                            QVERIFY2(QFontInfo(fitted).pixelSize() == TextFitting::kMinimumPixelSize, at.constData());
                        bool cutAtItsOwnSize = true;
                        TextFitting::layOut(text, {}, font, area.width(), label.wordWrap() ? area.height() : -1, most,
                                            label.wordWrap(), &cutAtItsOwnSize);
                        if (!cutAtItsOwnSize)
                            QVERIFY2(QFontInfo(fitted).pixelSize() == 15, at.constData());
                    }
            }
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
