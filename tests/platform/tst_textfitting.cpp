// The rules a text is fitted by, as pure functions: cut at its end or in its middle at glyphs'
// edges within the room, lines no wider than the width, shrunk to the largest whole size that
// fits down to 9.
#include "platform/uikit/TextFitting.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextBoundaryFinder>

namespace {

const QChar kFitEllipsis(0x2026);
const QString kFitHan = QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色");
const QString kFitEmoji = QString::fromUtf8("😀😃😄😁😆😅🤣😂🙂🙃😉😊😇🥰😍🤩");
const QString kFitThai = QStringLiteral("ที่อยู่จัดส่งสินค้าสำหรับลูกค้าประจำ");
const QString kFitArabicWord = QStringLiteral("المستشفىالجامعيالمتخصصبالرياضوالمدينةالمنورةللأطفال");

QFont fitFont(int px = 15) {
    QFont f;
    f.setPixelSize(px);
    return f;
}

qreal fitWidth(const QString& text, int px = 15) { return TextFitting::widthOf(text, fitFont(px)); }

bool atGlyphEdge(const QString& text, qsizetype pos) {
    QTextBoundaryFinder glyphs(QTextBoundaryFinder::Grapheme, text);
    glyphs.setPosition(pos);
    return glyphs.isAtBoundary();
}

} // namespace

class TestTextFitting : public QObject {
    Q_OBJECT
private slots:
    // The end gives way: the start of the text up to a glyph's edge, "…" after it, as much as the
    // room holds and no more.
    void cutEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QString>("shown"); // "*" when only its form is checked
        QTest::newRow("fits") << QStringLiteral("面膜") << 100.0 << QStringLiteral("面膜");
        QTest::newRow("trailing spaces dropped") << QStringLiteral("面膜   ") << fitWidth(QStringLiteral("面膜"))
                                                 << QStringLiteral("面膜");
        QTest::newRow("han") << kFitHan << 120.0 << QStringLiteral("*");
        QTest::newRow("emoji") << kFitEmoji << 90.0 << QStringLiteral("*");
        QTest::newRow("accents") << QString::fromUtf8("e\u0301a\u0300o\u0302").repeated(12) << 40.0 << QStringLiteral("*");
        QTest::newRow("thai") << kFitThai << 80.0 << QStringLiteral("*");
        for (const qreal width : {20.0, 30.0, 40.0})
            QTest::addRow("thai and emoji in %d", int(width)) << QStringLiteral("ที่") + kFitEmoji << width << QStringLiteral("*");
        QTest::newRow("hebrew") << QStringLiteral("שלום עולם חנות בגדים ירושלים") << 90.0 << QStringLiteral("*");
        QTest::newRow("room for \"…\" alone") << kFitHan << fitWidth(QString(kFitEllipsis)) << QString(kFitEllipsis);
        // A room narrower than "…" shows nothing rather than a "…" cut through.
        QTest::newRow("narrower than \"…\"") << kFitHan << fitWidth(QString(kFitEllipsis)) - 1 << QString();
    }
    void cutEnd() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(QString, shown);
        bool cut = false;
        const TextFitting::Line line = TextFitting::cutEnd(text, {}, fitFont(), width, &cut);
        if (shown != QStringLiteral("*"))
            QCOMPARE(line.text, shown);
        QVERIFY2(fitWidth(line.text) <= width, qPrintable(line.text));
        if (line.text.isEmpty()) {
            QVERIFY(cut);
            return;
        }
        QCOMPARE(cut, line.text.endsWith(kFitEllipsis));
        if (!cut)
            return;
        const QString kept = line.text.chopped(1);
        QVERIFY(text.startsWith(kept));
        QVERIFY2(kept.isEmpty() || !kept.back().isHighSurrogate(), qPrintable(line.text)); // "…" alone keeps nothing
        QCOMPARE(line.length, kept.size());
        QVERIFY(atGlyphEdge(text, kept.size()));
        // one glyph more (past any spaces, which "…" never follows) would not fit
        QTextBoundaryFinder glyphs(QTextBoundaryFinder::Grapheme, text);
        qsizetype next = kept.size();
        do {
            glyphs.setPosition(next);
            next = glyphs.toNextBoundary();
        } while (next > 0 && next < text.size() && text.at(next - 1).isSpace());
        QVERIFY2(fitWidth(text.left(next).trimmed() + kFitEllipsis) > width, qPrintable(line.text));
    }

    // Lines are whole lines of the width; the last that fits takes the rest with "…".
    void layOut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("most");
        QTest::newRow("han") << kFitHan.repeated(3) << 100.0 << 0;
        QTest::newRow("han, two lines") << kFitHan.repeated(3) << 100.0 << 2;
        QTest::newRow("latin words") << QStringLiteral("Industrial and Commercial Bank of China ").repeated(4) << 120.0 << 0;
        // A word of a joining script broken across lines: each part drawn on its own, in the
        // forms its letters take there, is no wider than the line.
        for (const qreal width : {35.0, 57.0, 100.0, 207.0})
            QTest::addRow("arabic word in %d", int(width)) << kFitArabicWord.repeated(2) << width << 0;
        QTest::newRow("arabic word, two lines") << kFitArabicWord.repeated(2) << 57.0 << 2;
        QTest::newRow("line breaks") << QStringLiteral("第一行\n第二行\r\n第三行") << 200.0 << 0;
    }
    void layOut() {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(int, most);
        bool cut = false;
        const QList<TextFitting::Line> lines = TextFitting::layOut(text, {}, fitFont(), width, -1, most, true, &cut);
        QVERIFY(!lines.isEmpty());
        QVERIFY(most == 0 || lines.size() <= most);
        QString all;
        for (const TextFitting::Line& line : lines) {
            QVERIFY2(TextFitting::OneLine(line.text, {}, fitFont()).width() <= width, qPrintable(line.text));
            QVERIFY2(TextFitting::lineBreaksAsSeparators(text).mid(line.from).startsWith(line.text.left(line.length)),
                     qPrintable(line.text));
            all += line.text;
        }
        QCOMPARE(cut, lines.last().text.endsWith(kFitEllipsis));
        auto letters = [](QString s) {
            s.removeIf([](QChar c) { return c.isSpace(); });
            return s;
        };
        if (!cut) // every letter shows
            QCOMPARE(letters(all), letters(text));
    }

    // At any width, no wrapped line drawn on its own is wider than the width, wherever a word
    // of a joining script was broken.
    void wrappedLinesFitAtEveryWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("arabic word") << kFitArabicWord.repeated(2);
        QTest::newRow("arabic words") << QStringLiteral("متجر الملابس والاكسسوارات النسائية ") + kFitArabicWord;
        QTest::newRow("thai") << kFitThai.repeated(3);
        QTest::newRow("han") << kFitHan.repeated(2);
    }
    void wrappedLinesFitAtEveryWidth() {
        QFETCH(QString, text);
        for (int width = 20; width < 320; ++width)
            for (const TextFitting::Line& line : TextFitting::layOut(text, {}, fitFont(), width, -1, 0, true))
                QVERIFY2(TextFitting::OneLine(line.text, {}, fitFont()).width() <= width,
                         qPrintable(QStringLiteral("\"%1\" in %2").arg(line.text).arg(width)));
    }

    // The middle gives way: the start and the end, "…" between, cut at glyphs' edges (never
    // between the two halves of an emoji), within the room whatever it is.
    void cutMiddle_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("bank and holder") << QStringLiteral("中国工商银行股份有限公司深圳市南山区科技园支行/欧阳长名字的持卡人");
        QTest::newRow("emoji") << kFitEmoji;
        QTest::newRow("thai and emoji") << kFitThai + QString::fromUtf8("😀") + kFitThai;
        QTest::newRow("latin") << QStringLiteral("Industrial and Commercial Bank of China/Wang Xiaoming");
        QTest::newRow("accents") << QString::fromUtf8("e\u0301a\u0300o\u0302").repeated(12);
    }
    void cutMiddle() {
        QFETCH(QString, text);
        for (int room = 0; room < 260; room += 3) {
            const QString shown = TextFitting::cutMiddle(text, fitFont(), room);
            const QString at = QStringLiteral("\"%1\" in %2").arg(shown).arg(room);
            QVERIFY2(fitWidth(shown) <= room, qPrintable(at));
            if (shown == text)
                continue;
            if (shown.isEmpty()) { // not even "…" fits
                QVERIFY2(fitWidth(QString(kFitEllipsis)) > room, qPrintable(at));
                continue;
            }
            const qsizetype mark = shown.indexOf(kFitEllipsis);
            QVERIFY2(mark >= 0, qPrintable(at));
            const QString head = shown.left(mark);
            const QString tail = shown.mid(mark + 1);
            QVERIFY2(text.startsWith(head) && text.endsWith(tail), qPrintable(at));
            QVERIFY2(atGlyphEdge(text, head.size()) && atGlyphEdge(text, text.size() - tail.size()), qPrintable(at));
            QVERIFY2(!(head.size() && head.back().isHighSurrogate()) && !(tail.size() && tail.front().isLowSurrogate()),
                     qPrintable(at));
        }
    }
    // A title that fits but for its trailing spaces is not cut.
    void cutMiddleKeepsATitleThatFitsButForItsSpaces() {
        const QString title = QStringLiteral("提现");
        QCOMPARE(TextFitting::cutMiddle(title + QStringLiteral("  "), fitFont(), fitWidth(title)), title);
    }

    // The largest whole pixel size, from the font's own down to 9, at which the text fits.
    void shrink_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("px");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("fitted");
        QTest::newRow("fits at its own size") << QStringLiteral("获取验证码") << 17 << 200.0 << 17;
        // a room just the text's width at each size between: every size is found, not one near it
        const QString code = QStringLiteral("获取验证码获取验证码");
        for (int target = 10; target <= 16; ++target)
            QTest::addRow("shrinks to %d", target) << code << 17 << fitWidth(code, target) << target;
        QTest::newRow("fits at none") << kFitHan << 17 << 60.0 << 9;
        QTest::newRow("no room") << kFitHan << 17 << 0.0 << 9;
        QTest::newRow("less than none") << kFitHan << 17 << -20.0 << 9;
        QTest::newRow("a font of 9 or less is kept") << kFitHan << 8 << 60.0 << 8;
    }
    void shrink() {
        QFETCH(QString, text);
        QFETCH(int, px);
        QFETCH(qreal, width);
        QFETCH(int, fitted);
        const QFont f = TextFitting::shrinkToWidth(text, fitFont(px), width);
        QCOMPARE(QFontInfo(f).pixelSize(), fitted);
        if (fitted > TextFitting::kMinimumPixelSize && fitted < px)
            QVERIFY(fitWidth(text, fitted + 1) > width);
    }
};

QTEST_MAIN(TestTextFitting)
#include "tst_textfitting.moc"
