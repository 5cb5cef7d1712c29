// One line that keeps its end whole: the middle gives way with "…" at a glyph's edge, as little
// as it must, so that the lead and the tail show; judged by the label's own layout.
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/WholeTail.h"

#include <QFontMetricsF>
#include <QTest>
#include <cmath>

namespace {

const QChar kEllipsis(0x2026);

QFont font() { // the app's own fonts
    QFont f;
    f.setFamilies(Style::fontFamilies());
    f.setPixelSize(13);
    return f;
}

bool fits(const QString& line, qreal width) {
    bool cut = false;
    Label::layOut(line, {}, font(), width, -1, 1, false, &cut);
    return !cut;
}

qreal advance(const QString& text) { return std::ceil(QFontMetricsF(font()).horizontalAdvance(text)); }

} // namespace

class TestWholeTail : public QObject {
    Q_OBJECT
private slots:
    // `room` is the width, as the advance of a text; `shown` what the line reads ("" when only
    // its form is checked: a start of the middle and "…" between the whole lead and tail).
    void keepsTheTailWhole_data() {
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("shown");
        const QString han = QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护");
        QTest::newRow("fits") << "规格:" << "红/L" << "  数量:2" << "规格:红/L  数量:2" << "规格:红/L  数量:2";
        QTest::newRow("Han middle") << "规格:" << han << "  数量:12" << "规格:烟酰胺亮肤…  数量:12"
                                    << "规格:烟酰胺亮肤…  数量:12";
        QTest::newRow("no lead") << "" << han << "数量x3" << "烟酰…数量x3" << "烟酰…数量x3";
        // "…" follows a glyph, never the space where the cut fell.
        QTest::newRow("cut after a space")
            << "已选择:" << "Industrial and Commercial Bank of China" << "/L1" << "已选择:Industrial and …/L1"
            << "已选择:Industrial and…/L1";
        QTest::newRow("the tail leaves room for \"…\" alone") << "" << han << "数量x12" << "…数量x12" << "…数量x12";
        QTest::newRow("a tail too long keeps a glyph of the middle")
            << "已选择:" << han << "/至尊钻石级别高级合伙人代理商特约经销" << "已选择:烟酰胺亮肤精华液"
            << "已选择:烟…/至尊钻石级别高级合伙人代理商特约经销";
        // Glyphs of two code units or with their accents are never split.
        QTest::newRow("emoji") << "" << QString::fromUtf8("😀😃😄😁😆😅🤣😂🙂🙃😉😊😇🥰😍🤩") << "x9"
                               << QString::fromUtf8("😀😃😄😁😆") << "";
        QTest::newRow("accents") << "" << QString::fromUtf8("e\u0301a\u0300o\u0302").repeated(12) << "x9"
                                 << "eaoeaoeaoeao" << "";
        QTest::newRow("right to left") << "" << QString::fromUtf8("שלום עולם ").repeated(12) << " x9"
                                       << "abcdefghijklmnopqrst" << "";
    }
    void keepsTheTailWhole() {
        QFETCH(QString, lead);
        QFETCH(QString, middle);
        QFETCH(QString, tail);
        QFETCH(QString, room);
        QFETCH(QString, shown);
        const qreal width = advance(room);
        const QString line = TextFitting::keepTailWhole(lead, middle, tail, font(), width);
        if (!shown.isEmpty())
            QCOMPARE(line, shown);
        QVERIFY2(line.startsWith(lead) && line.endsWith(tail), qPrintable(line));
        if (line == lead + middle + tail)
            return;
        const QString start = line.mid(lead.size(), line.size() - lead.size() - tail.size() - 1);
        QVERIFY2(line.at(lead.size() + start.size()) == kEllipsis && middle.startsWith(start),
                 qPrintable(line));
        const QList<int> edges = TextFitting::graphemeEdges(middle);
        QVERIFY2(edges.contains(int(start.size())), qPrintable(line));
        if (shown.isEmpty()) { // all of it shows, and one glyph more would not
            QVERIFY2(fits(line, width), qPrintable(line));
            // the next glyph past any spaces, which "…" never follows
            qsizetype next = start.size();
            do
                next = *std::upper_bound(edges.begin(), edges.end(), int(next)); // the cut left some out
            while (next < middle.size() && middle.at(next - 1).isSpace());
            QVERIFY2(!fits(lead + middle.left(next).trimmed() + kEllipsis + tail, width), qPrintable(line));
        }
    }
};

QTEST_MAIN(TestWholeTail)
#include "tst_wholetail.moc"
