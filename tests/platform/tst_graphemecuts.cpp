// Texts are cut only between whole graphemes, by every function that cuts and every widget that
// draws what they cut, in the app's own fonts: emoji sequences after Thai, Devanagari and Tamil
// letters, where Qt's own grapheme finder puts edges inside them, included.
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextFitting.h"

#include <QTest>

namespace {

const QChar kCutMark(0x2026);

QFont cutFont(int px = 15) {
    QFont f;
    f.setFamilies(Style::fontFamilies());
    f.setPixelSize(px);
    return f;
}

// Graphemes written out one by one, each known by itself rather than found by any finder.
const QString kThai = QStringLiteral("ก");
const QString kThaiMarked = QStringLiteral("ที่");        // a letter with a vowel and a tone mark
const QString kTamil = QStringLiteral("த");
const QString kDevanagari = QStringLiteral("कि");        // a letter with its vowel sign
const QString kTone = QString::fromUtf8("👍🏽");          // a skin tone
const QString kFlag = QString::fromUtf8("🇨🇳");           // two regional indicators
const QString kRainbow = QString::fromUtf8("🏳️‍🌈");      // a flag, a variation selector, a joiner
const QString kKeycap = QString::fromUtf8("1️⃣");          // a digit, a selector, the keycap
const QString kFamily = QString::fromUtf8("👨‍👩‍👧");      // three joined by two joiners
const QString kAccented = QString::fromUtf8("e\u0301\u0323"); // two combining marks

// Where `graphemes` joined may be cut: 0 and the end of each.
QList<int> knownEdges(const QStringList& graphemes) {
    QList<int> edges{0};
    for (const QString& g : graphemes)
        edges.append(edges.last() + int(g.size()));
    return edges;
}

// `shown` less its "…", as a start of `text`, ends at an edge.
bool startEndsAtEdge(const QString& text, const QString& start, const QList<int>& edges) {
    return text.startsWith(start) && edges.contains(int(start.size()));
}

} // namespace

class TestGraphemeCuts : public QObject {
    Q_OBJECT
private slots:
    void graphemesAreKnown_data() {
        QTest::addColumn<QStringList>("graphemes");
        QTest::newRow("thai, tone") << QStringList{kThai, kTone};
        QTest::newRow("thai, rainbow flag, thai") << QStringList{kThai, kRainbow, kThai};
        QTest::newRow("marked thai, tone, flag") << QStringList{kThaiMarked, kTone, kFlag, kThaiMarked};
        QTest::newRow("tamil, keycap") << QStringList{kTamil, kKeycap, kTamil, kKeycap};
        QTest::newRow("devanagari, family") << QStringList{kDevanagari, kFamily, kDevanagari};
        QTest::newRow("combining marks") << QStringList{kAccented, kThai, kAccented};
        QStringList mixed;
        for (int i = 0; i < 2; ++i)
            mixed << kThai << kTone << kThaiMarked << kRainbow << kTamil << kKeycap << kDevanagari << kFamily << kFlag
                  << QStringLiteral(" ") << kAccented;
        QTest::newRow("every kind, repeated") << mixed;
    }
    // The one function all cuts go by finds exactly these edges.
    void graphemesAreKnown() {
        QFETCH(QStringList, graphemes);
        QCOMPARE(TextFitting::graphemeEdges(graphemes.join(QString())), knownEdges(graphemes));
    }

    void cutsFallBetweenGraphemes_data() { graphemesAreKnown_data(); }
    // At every width from nothing to wider than the text, what each function and widget shows is
    // made of whole graphemes: a start ending at an edge, an end starting at one, lines that
    // begin and end at edges.
    void cutsFallBetweenGraphemes() {
        QFETCH(QStringList, graphemes);
        const QString text = graphemes.join(QString());
        const QList<int> edges = knownEdges(graphemes);
        const QFont font = cutFont();
        const QString lead = QStringLiteral("规格:");
        const QString tail = QStringLiteral("  数量:2");
        Label oneLine(text);
        oneLine.setFont(font);
        Label wrapping(text);
        wrapping.setFont(font);
        wrapping.setNumberOfLines(3);
        Button button(text);
        button.setFont(font);
        button.setTitleFromData(true);
        for (int width = 0; width <= 420; ++width) {
            const auto at = [&](const char* what, const QString& shown) {
                return QStringLiteral("%1 \"%2\" in %3").arg(QLatin1String(what), shown).arg(width).toUtf8();
            };
            const QString end = TextFitting::cutEnd(text, {}, font, width).text;
            QVERIFY2(end == text || end.isEmpty() || startEndsAtEdge(text, end.chopped(1), edges), at("cutEnd", end).constData());

            for (const QString& middle :
                 {TextFitting::cutMiddle(text, font, width), (button.resize(width, 44), button.shownTitle())}) {
                if (middle == text || middle.isEmpty())
                    continue;
                const qsizetype mark = middle.indexOf(kCutMark);
                QVERIFY2(mark >= 0, at("middle", middle).constData());
                const QString head = middle.left(mark);
                const QString rest = middle.mid(mark + 1);
                QVERIFY2(startEndsAtEdge(text, head, edges) && text.endsWith(rest) &&
                             edges.contains(int(text.size() - rest.size())),
                         at("middle", middle).constData());
            }

            const QString whole = TextFitting::keepTailWhole(lead, text, tail, font, width);
            QVERIFY2(whole.startsWith(lead) && whole.endsWith(tail), at("keepTailWhole", whole).constData());
            const QString kept = whole.mid(lead.size(), whole.size() - lead.size() - tail.size());
            QVERIFY2(kept == text || startEndsAtEdge(text, kept.chopped(1), edges), at("keepTailWhole", whole).constData());

            for (const int most : {0, 2}) {
                for (const TextFitting::Line& line : TextFitting::layOut(text, {}, font, width, -1, most, true)) {
                    QVERIFY2(edges.contains(line.from) && edges.contains(line.from + line.length),
                             at("layOut", line.text).constData());
                    QCOMPARE(line.text.left(line.length), text.mid(line.from, line.length));
                }
            }

            oneLine.resize(width, 30);
            const QString shown = oneLine.shownText();
            QVERIFY2(shown == text || shown.isEmpty() || startEndsAtEdge(text, shown.chopped(1), edges),
                     at("a label", shown).constData());
            wrapping.resize(width, 200);
            qsizetype from = 0;
            for (QString line : wrapping.shownLines()) {
                if (line.endsWith(kCutMark))
                    line.chop(1);
                from = text.indexOf(line, from);
                QVERIFY2(from >= 0 && edges.contains(int(from)) && edges.contains(int(from + line.size())),
                         at("a wrapping label's line", line).constData());
                from += line.size();
            }
        }
    }
};

QTEST_MAIN(TestGraphemeCuts)
#include "tst_graphemecuts.moc"
