// The app's one label: one line ending in "…", whole lines only, shrinking down to 9 pixels, rich
// text cut by the same rules, and never asking for more width than it is given.
#include "platform/uikit/Label.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QChar kEllipsis(0x2026);
const QString kLongName =
    QStringLiteral("烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用五十毫升装");

// True when nothing but white is drawn on the label's top and bottom rows: no line cut through.
bool edgesClear(Label& label) {
    QImage shot(label.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    label.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y : {0, shot.height() - 1})
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)) != QColor(Qt::white))
                return false;
    return true;
}

// Where the label draws pixels of its selection's colour (empty when it draws none).
QRect highlighted(Label& label) {
    QImage shot(label.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    label.render(&shot);
    const QRgb colour = label.palette().color(QPalette::Highlight).rgb();
    QRect found;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found;
}

// `words` repeated, spaced, to `length` characters.
QString textOf(const QString& words, int length) {
    QString out;
    while (out.size() < length)
        out += words + QLatin1Char(' ');
    return out.left(length);
}

// What cutting `text` to one line of `width` costs: the layouts made, and of how much text.
TextFitting::LayoutCount cutCost(const QString& text, const QFont& font, qreal width) {
    const TextFitting::LayoutCount before = TextFitting::layoutsMade();
    Label::layOut(text, {}, font, width, -1, 1, false);
    const TextFitting::LayoutCount after = TextFitting::layoutsMade();
    return {after.layouts - before.layouts, after.codeUnits - before.codeUnits};
}

QString costOf(const TextFitting::LayoutCount& cost) {
    return QStringLiteral("%1 layouts of %2 code units").arg(cost.layouts).arg(cost.codeUnits);
}

// A wrapping label of the text the inset tests use, with the change `change` made when
// `changed`.
void setUpInsets(Label& label, const QString& change, bool changed) {
    label.setText(kLongName);
    QFont font = label.font();
    font.setPixelSize(15);
    label.setFont(font);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setNumberOfLines(change == QLatin1String("3 to 2 lines") ? (changed ? 2 : 3) : 0);
    const bool on = changed == (change != QLatin1String("margin removed"));
    label.setMargin(change.startsWith(QLatin1String("margin")) && on ? 30 : 0);
    label.setIndent(change == QLatin1String("indent") && on ? 40 : -1);
    label.setContentsMargins(change == QLatin1String("contents margins") && on ? QMargins(30, 6, 30, 6) : QMargins());
    label.setStyleSheet(change == QLatin1String("sheet padding") && on ? QStringLiteral("QLabel { padding: 8px 30px; }")
                                                                        : QString());
}
} // namespace

class TestLabel : public QObject {
    Q_OBJECT
private slots:
    // One line by default: a text too long ends in "…" within the width; text() keeps it whole.
    void oneLineEndsInAnEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("chinese") << kLongName << true;
        QTest::newRow("one long latin word") << QString(200, QLatin1Char('w')) << true;
        QTest::newRow("mixed") << QStringLiteral("张三 13600029334 ") + QString(60, QLatin1Char('x')) << true;
        QTest::newRow("line breaks read as spaces") << QStringLiteral("第一行\n第二行") << false;
        QTest::newRow("short") << QStringLiteral("面膜") << false;
    }
    void oneLineEndsInAnEllipsis() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        Label label(text);
        label.resize(150, 30);
        QCOMPARE(label.numberOfLines(), 1);
        const QStringList lines = label.shownLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(lines[0]) <= label.contentsRect().width());
        QCOMPARE(lines[0].endsWith(kEllipsis), cut);
        if (cut)
            QVERIFY(text.startsWith(lines[0].chopped(1)));
        else
            QCOMPARE(lines[0], QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        QCOMPARE(label.text(), text);
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }

    // Right-to-left text is cut about as fast as Latin text of the same length, between two
    // glyphs, before "…" within the width.
    void rightToLeftTextIsCutAsFastAsLatin_data() {
        QTest::addColumn<QString>("words");
        QTest::newRow("hebrew") << QStringLiteral("שלום עולם חנות בגדים ירושלים");
        QTest::newRow("uyghur") << QStringLiteral("ئۇيغۇرچە خېرىدار دۇكان ئۈرۈمچى");
        QTest::newRow("arabic and digits") << QStringLiteral("متجر الملابس 13600029334 الرياض");
        QTest::newRow("latin in hebrew") << QStringLiteral("חנות Shenzhen Futian בגדים");
    }
    void rightToLeftTextIsCutAsFastAsLatin() {
        QFETCH(QString, words);
        QFont font;
        font.setPixelSize(15);
        const qreal width = 200;
        const int length = 800;
        const QString text = textOf(words, length);
        const TextFitting::LayoutCount latin =
            cutCost(textOf(QStringLiteral("Industrial Commercial Bank Futian"), length), font, width);
        const TextFitting::LayoutCount rtl = cutCost(text, font, width);
        // a few layouts, of about as much text as Latin's: never the whole text again and again
        QVERIFY2(rtl.layouts <= 26 && rtl.codeUnits <= 2 * latin.codeUnits,
                 qPrintable(costOf(rtl) + QStringLiteral(" against ") + costOf(latin)));

        bool cut = false;
        const QList<Label::Line> lines = Label::layOut(text, {}, font, width, -1, 1, false, &cut);
        QVERIFY(cut);
        QCOMPARE(lines.size(), 1);
        const QString shown = lines[0].text;
        QVERIFY(shown.endsWith(kEllipsis));
        const QString kept = shown.chopped(1);
        QVERIFY(!kept.isEmpty());
        QVERIFY(text.startsWith(kept));
        QTextBoundaryFinder glyphs(QTextBoundaryFinder::Grapheme, text);
        glyphs.setPosition(int(kept.size()));
        QVERIFY(glyphs.isAtBoundary());
        QVERIFY(QFontMetricsF(font).horizontalAdvance(shown) <= width);
        // nothing more would have fitted: the next glyph of the text pushes it past the width
        int next = int(kept.size());
        do {
            glyphs.setPosition(next);
            next = int(glyphs.toNextBoundary());
        } while (next < text.size() && text.at(next - 1).isSpace());
        QVERIFY(QFontMetricsF(font).horizontalAdvance(text.left(next).trimmed() + kEllipsis) > width - 1);
    }

    // The cut costs a few layouts of the text at most, in any script: a small multiple of one
    // layout of the same text, never one layout per character.
    void theCutCostsAFewLayoutsOfItsText_data() {
        QTest::addColumn<QString>("words");
        QTest::newRow("latin") << QStringLiteral("Industrial Commercial Bank Futian");
        QTest::newRow("han") << kLongName;
        QTest::newRow("hebrew") << QStringLiteral("שלום עולם חנות בגדים ירושלים");
        QTest::newRow("arabic") << QStringLiteral("متجر الملابس 13600029334 الرياض");
        QTest::newRow("thai") << QStringLiteral("ที่อยู่จัดส่งสินค้าสำหรับลูกค้าประจำ");
        QTest::newRow("emoji") << QString::fromUtf8("😀😃😄 🤣😂🙂 🥰😍🤩");
    }
    void theCutCostsAFewLayoutsOfItsText() {
        QFETCH(QString, words);
        QFont font;
        font.setPixelSize(15);
        const QString text = textOf(words, 800);
        for (const qreal width : {60.0, 200.0, 2000.0}) {
            const TextFitting::LayoutCount cut = cutCost(text, font, width);
            // halving over 800 code units takes about ten steps
            QVERIFY2(cut.layouts <= 26 && cut.codeUnits <= 6 * quint64(text.size()),
                     qPrintable(costOf(cut) + QStringLiteral(" in %1").arg(width)));
        }
    }

    // A wrapping label's height at a width is that of its lines within its insets, whatever it
    // was asked before they changed, and its lines follow a new number of lines.
    void heightForWidthFollowsItsInsets_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("width");
        for (const char* change : {"margin", "indent", "contents margins", "sheet padding", "3 to 2 lines"})
            QTest::newRow(change) << QString::fromLatin1(change) << 200;
        QTest::newRow("margin removed, once narrower than it") << QStringLiteral("margin removed") << 50;
    }
    void heightForWidthFollowsItsInsets() {
        QFETCH(QString, change);
        QFETCH(int, width);
        Label label;
        setUpInsets(label, change, false);
        label.resize(width, 400);
        const int before = label.heightForWidth(width);
        label.sizeHint();
        label.shownLines();
        setUpInsets(label, change, true);
        Label fresh;
        setUpInsets(fresh, change, true);
        fresh.resize(width, 400);
        QCOMPARE(label.heightForWidth(width), fresh.heightForWidth(width));
        QCOMPARE(label.sizeHint(), fresh.sizeHint());
        QCOMPARE(label.shownLines(), fresh.shownLines());
        QVERIFY(fresh.heightForWidth(width) >= QFontMetrics(fresh.font()).lineSpacing());
        QVERIFY(fresh.heightForWidth(width) != before); // the change is one that matters
    }

    // A wrapping label asks for the same size whatever its parent's width when asked: one
    // label settles alike however its page came to its width.
    void aWrappingLabelsHintIsItsOwn() {
        QWidget parent;
        auto* label = new Label(QStringLiteral("Industrial and Commercial Bank of China ").repeated(3), &parent);
        label->setNumberOfLines(0);
        parent.resize(100, 300);
        const QSize narrow = label->sizeHint();
        parent.resize(511, 300);
        const QSize wide = label->sizeHint();
        QCOMPARE(narrow, wide);
        Label alone(label->text());
        alone.setNumberOfLines(0);
        QCOMPARE(alone.sizeHint(), wide);
        QCOMPARE(wide.height(), label->heightForWidth(wide.width()));
    }

    // A new text drops the selection of the old one: nothing is drawn selected over it.
    void aNewTextDropsTheSelection() {
        Label label(QStringLiteral("20231216000123 订单"));
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.resize(240, 30);
        label.setSelection(0, 14);
        QCOMPARE(label.selectedText(), QStringLiteral("20231216000123"));
        QVERIFY(!highlighted(label).isEmpty());
        label.setText(QStringLiteral("20231217000456 订单"));
        QVERIFY(highlighted(label).isEmpty());
        QVERIFY(!label.hasSelectedText());
        QCOMPARE(label.selectedText(), QString());
    }

    // A label narrower than "…" draws nothing rather than a "…" cut through.
    void aLabelNarrowerThanAnEllipsisDrawsNothing() {
        Label label(kLongName);
        label.resize(int(QFontMetricsF(label.font()).horizontalAdvance(QChar(0x2026))) - 1, 30);
        QCOMPARE(label.shownLines(), QStringList());
        QVERIFY(label.shownTextRect().isEmpty());
        QImage shot(label.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        label.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(QColor(shot.pixel(x, y)), QColor(Qt::white));
    }

    // A wrapped word of a joining script, broken across lines, is drawn within the label.
    void aWrappedArabicWordStaysWithinTheLabel() {
        Label label(QStringLiteral("المستشفىالجامعيالمتخصصبالرياضوالمدينةالمنورةللأطفال"));
        label.setNumberOfLines(0);
        QFont font = label.font();
        font.setPixelSize(15);
        label.setFont(font);
        label.resize(57, 400);
        const QStringList lines = label.shownLines();
        QVERIFY(lines.size() > 2);
        for (const QString& line : lines)
            QVERIFY2(TextFitting::widthOf(line, font) <= label.contentsRect().width(), qPrintable(line));
        QVERIFY(label.shownTextRect().width() <= label.width());
    }

    // A label asks for its size by what it shows now, not by what it showed before: emptied, it
    // asks for what a label never given a text asks for; on one line, for that line's height at
    // any width, its text's line breaks read as spaces.
    void itAsksByWhatItShowsNow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("emptied") << QString() << 1;
        QTest::newRow("emptied, wrapping") << QString() << 0;
        QTest::newRow("one line of a text in lines") << QStringLiteral("第一行\n第二行\n第三行") << 1;
    }
    void itAsksByWhatItShowsNow() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        Label label(kLongName);
        label.setNumberOfLines(lines);
        label.resize(30, 90);
        // asked for its sizes before the change, as a layout would ask
        label.heightForWidth(40);
        label.sizeHint();
        label.minimumSizeHint();
        label.setText(text);
        label.resize(200, 20);
        Label fresh;
        fresh.setNumberOfLines(lines);
        if (!text.isEmpty())
            fresh.setText(text);
        fresh.resize(200, 20);
        for (const int width : {40, 200})
            QCOMPARE(label.heightForWidth(width), fresh.heightForWidth(width));
        QCOMPARE(label.sizeHint(), fresh.sizeHint());
        QCOMPARE(label.minimumSizeHint(), fresh.minimumSizeHint());
        if (!text.isEmpty())
            QCOMPARE(label.heightForWidth(40), label.sizeHint().height());
    }

    // A label lays its text out once for its text, font and size: painting it again lays out
    // nothing, painting it after a change does.
    void aPaintAgainDrawsWhatIsLaidOut() {
        const QString words = QStringLiteral("<b>%1</b> <span style=\"color:#ff0000\">%2</span> ")
                                  .arg(QStringLiteral("שלום עולם חנות"), kLongName);
        const QStringList texts{words.repeated(40), words.repeated(40) + QLatin1Char('x')};
        Label label;
        label.setTextFormat(Qt::RichText);
        label.setNumberOfLines(3);
        label.setShrinks(true);
        label.resize(300, 80);
        QImage shot(label.size(), QImage::Format_ARGB32_Premultiplied);
        auto layoutsToPaint = [&] {
            const quint64 before = TextFitting::layoutsMade().layouts;
            label.render(&shot);
            return TextFitting::layoutsMade().layouts - before;
        };
        for (int run = 0; run < 2; ++run) {
            label.setText(texts[run % 2]);
            QVERIFY(layoutsToPaint() > 0);
            QCOMPARE(layoutsToPaint(), quint64(0));
        }
    }

    // What is drawn follows every change of what it is laid out from.
    void aChangeLaysTheTextOutAgain_data() {
        QTest::addColumn<QString>("change");
        for (const char* change : {"text", "font", "width", "height", "format", "lines", "shrinks", "margin"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void aChangeLaysTheTextOutAgain() {
        QFETCH(QString, change);
        const QString rich = QStringLiteral("<b>%1</b> 13600029334").arg(kLongName);
        auto setUp = [&](Label& label, bool changed) {
            label.setTextFormat(changed && change == "format" ? Qt::RichText : Qt::PlainText);
            label.setText(changed && change == "text" ? kLongName.left(30) : rich);
            QFont font = label.font();
            font.setPixelSize(changed && change == "font" ? 20 : 14);
            label.setFont(font);
            label.setNumberOfLines(changed && change == "lines" ? 1 : 3);
            label.setShrinks(changed && change == "shrinks");
            label.setMargin(changed && change == "margin" ? 12 : 0);
            label.resize(changed && change == "width" ? 150 : 200, changed && change == "height" ? 40 : 60);
        };
        Label fresh;
        setUp(fresh, true);
        Label label;
        setUp(label, false);
        const QStringList before = label.shownLines();
        setUp(label, true);
        QCOMPARE(label.shownLines(), fresh.shownLines());
        QCOMPARE(label.fittedFont(), fresh.fittedFont());
        QCOMPARE(label.shownTextRect(), fresh.shownTextRect());
        QVERIFY(label.shownLines() != before || label.fittedFont() != label.font());
    }

    // A wrapping label asks for no more width than its window has, and for the height of the
    // lines it draws at the width it gets: adjusted to its size, it shows its whole text.
    void aWrappingLabelAsksForItsOwnLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // its number of lines
        QTest::newRow("one long word") << QString(120, QLatin1Char('w')) << 0;
        QTest::newRow("200 han characters") << QString(200, QChar(0x5E97)) << 0;
        QTest::newRow("latin words") << QStringLiteral("Industrial and Commercial Bank of China ").repeated(8) << 0;
        QTest::newRow("short") << QStringLiteral("小店") << 0;
        QTest::newRow("200 han characters, three lines") << QString(200, QChar(0x5E97)) << 3;
    }
    void aWrappingLabelAsksForItsOwnLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QWidget window;
        window.resize(375, 667);
        auto* label = new Label(text, &window);
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
        label->setNumberOfLines(lines);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        label->adjustSize();
        QVERIFY2(label->width() <= 375, qPrintable(QString::number(label->width())));
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        const QStringList shown = label->shownLines();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(label->height(), int(std::ceil(shown.size() * QFontMetricsF(font).lineSpacing())));
        QCOMPARE(shown.last().endsWith(kEllipsis), lines > 0); // the whole text, unless capped
        if (text.size() < 10)
            QCOMPARE(label->width(), label->shownTextRect().width());
    }

    // A selectable label draws its selection over the glyphs selected, on the line they are
    // drawn on, at the end they are drawn at.
    void theSelectionIsDrawn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("line"); // the line the selection is on
        QTest::addColumn<bool>("fromRight"); // the selection's first glyph is at the line's right
        QTest::newRow("one line") << kLongName << 1 << int(Qt::AlignLeft | Qt::AlignVCenter) << 0 << false;
        QTest::newRow("one line, right aligned, cut") << kLongName << 1 << int(Qt::AlignRight | Qt::AlignVCenter) << 0
                                                      << false;
        QTest::newRow("second line") << kLongName << 0 << int(Qt::AlignLeft | Qt::AlignTop) << 1 << false;
        QTest::newRow("hebrew") << QStringLiteral("שלום עולם חנות בגדים ירושלים") << 1
                                << int(Qt::AlignLeft | Qt::AlignVCenter) << 0 << true;
    }
    void theSelectionIsDrawn() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(int, align);
        QFETCH(int, line);
        QFETCH(bool, fromRight);
        Label label(text);
        label.setNumberOfLines(lines);
        label.setAlignment(Qt::Alignment(align));
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.resize(200, 80);
        QVERIFY(highlighted(label).isEmpty());
        const QStringList shown = label.shownLines();
        QVERIFY(shown.size() > line);
        int from = 0;
        for (int i = 0; i < line; ++i)
            from += int(shown[i].size());
        label.setSelection(from, 4);
        QCOMPARE(label.selectedText(), text.mid(from, 4));

        const QRect drawn = highlighted(label);
        QVERIFY(!drawn.isEmpty());
        const QRect all = label.shownTextRect();
        const QFontMetricsF fm(label.fittedFont());
        const qreal top = all.top() + line * fm.lineSpacing();
        QVERIFY2(drawn.top() >= top - 1 && drawn.bottom() <= top + fm.lineSpacing() + 1, qPrintable(QString::number(drawn.top())));
        const qreal advance = fm.horizontalAdvance(text.mid(from, 4));
        const qreal lineLeft = fromRight ? all.right() - advance : all.left();
        QVERIFY2(drawn.left() >= lineLeft - 2 && drawn.right() <= lineLeft + advance + 2,
                 qPrintable(QStringLiteral("%1..%2, text from %3").arg(drawn.left()).arg(drawn.right()).arg(lineLeft)));
    }

    // Selecting by mouse selects what is drawn under the pointer, and shows it.
    void aDragSelectsWhatItPasses() {
        QWidget window;
        auto* label = new Label(kLongName + QStringLiteral(" 13600029334"), &window);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter); // a value at the right of its row
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setGeometry(0, 0, 200, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect text = label->shownTextRect();
        const QFontMetricsF fm(label->font());
        const QPointF start(text.left() + 1, text.center().y());
        const QPointF end(text.left() + fm.horizontalAdvance(kLongName.left(5)) + 1, text.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, start, label->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent move(QEvent::MouseMove, end, label->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, label->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        QCOMPARE(label->selectedText(), kLongName.left(5));
        const QRect drawn = highlighted(*label);
        QVERIFY(!drawn.isEmpty());
        QVERIFY(drawn.left() >= text.left() - 2 && drawn.right() <= end.x() + 2);
    }

    // A shrinking label shrinks to the width, never below 9 of the app's sizes (phone points set
    // as pixels), and then ends in "…"; a label of 12 or less shrinks too.
    void shrinksDownToNinePixels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("px");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short name keeps its size") << "李晓" << 14 << false << false;
        QTest::newRow("long name shrinks") << "欧阳长名字的卖家小店铺旗舰店" << 14 << true << false;
        QTest::newRow("too long even at 9") << kLongName << 14 << true << true;
        QTest::newRow("12 shrinks to fit") << "欧阳长名字的卖家小店铺旗舰店分店" << 12 << true << false;
        QTest::newRow("11 shrinks to fit") << "欧阳长名字的卖家小店铺旗舰店分店二号" << 11 << true << false;
        QTest::newRow("12 too long even at 9") << kLongName << 12 << true << true;
    }
    void shrinksDownToNinePixels() {
        QFETCH(QString, text);
        QFETCH(int, px);
        QFETCH(bool, shrinks);
        QFETCH(bool, cut);
        Label label(text);
        label.setShrinks(true);
        QFont font = label.font();
        font.setPixelSize(px);
        label.setFont(font);
        label.resize(180, 24);
        const QFont fitted = label.fittedFont();
        QCOMPARE(QFontInfo(fitted).pixelSize() < px, shrinks);
        QVERIFY(QFontInfo(fitted).pixelSize() >= Label::kMinimumPointSize);
        const QString shown = label.shownLines().value(0);
        QVERIFY(QFontMetricsF(fitted).horizontalAdvance(shown) <= label.contentsRect().width());
        QCOMPARE(shown.endsWith(kEllipsis), cut);
        if (cut)
            QCOMPARE(QFontInfo(fitted).pixelSize(), Label::kMinimumPointSize);
    }

    // Wrapped text shows whole lines only, the last ending in "…" when the text goes on; nothing
    // is drawn on the label's top and bottom edges.
    void wrappedTextShowsWholeLinesOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrinks");
        QTest::addColumn<bool>("cut");
        QTest::newRow("long description") << QString(500, QChar(0x5E97)) << false << true;
        QTest::newRow("long words and breaks") << QString("word ").repeated(60) + "\nmore\n" + QString(80, 'x') << false
                                               << true;
        QTest::newRow("long description, shrinking") << QString(500, QChar(0x5E97)) << true << true;
        QTest::newRow("short description") << QString("小店") << false << false;
    }
    void wrappedTextShowsWholeLinesOnly() {
        QFETCH(QString, text);
        QFETCH(bool, shrinks);
        QFETCH(bool, cut);
        Label label;
        label.setNumberOfLines(0);
        label.setShrinks(shrinks);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont font = label.font();
        font.setPointSizeF(14);
        label.setFont(font);
        label.resize(200, int(3.5 * QFontMetricsF(font).lineSpacing())); // three lines and a half
        label.setText(text);

        const QStringList lines = label.shownLines();
        const QFontMetricsF fm(label.fittedFont());
        QVERIFY(!lines.isEmpty());
        QVERIFY(lines.size() * fm.lineSpacing() <= label.contentsRect().height());
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= label.contentsRect().width(), qPrintable(line));
        QCOMPARE(lines.last().endsWith(kEllipsis), cut);
        if (!cut)
            QCOMPARE(lines.join(QString()), text);
        QVERIFY(edgesClear(label));
    }

    // A label of N lines shows at most N whole lines, fewer where its height holds fewer.
    void aNumberOfLinesCapsTheLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("heightInLines");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("cut");
        QTest::newRow("long name, two lines") << kLongName << 2 << 3.5 << 2 << true;
        QTest::newRow("long name, room for one") << kLongName << 2 << 1.5 << 1 << true;
        QTest::newRow("short name") << QStringLiteral("面膜") << 2 << 3.5 << 1 << false;
        QTest::newRow("two lines exactly") << kLongName.left(20) << 2 << 2.2 << 2 << false;
    }
    void aNumberOfLinesCapsTheLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(double, heightInLines);
        QFETCH(int, shown);
        QFETCH(bool, cut);
        Label label;
        QFont font = label.font();
        font.setPixelSize(20);
        label.setFont(font);
        label.setNumberOfLines(lines);
        const QFontMetricsF fm(font);
        label.resize(int(10.5 * fm.horizontalAdvance(QChar(0x5E97))), int(heightInLines * fm.lineSpacing()));
        label.setText(text);
        QCOMPARE(label.numberOfLines(), lines);
        QCOMPARE(label.fittedFont().pixelSize(), 20);
        const QStringList drawn = label.shownLines();
        QCOMPARE(drawn.size(), shown);
        QCOMPARE(drawn.last().endsWith(kEllipsis), cut);
        QString whole = drawn.join(QString());
        if (cut)
            whole.chop(1);
        QVERIFY2(text.startsWith(whole), qPrintable(whole));
        if (!cut)
            QCOMPARE(whole, text);
    }

    // Rich text built by a screen is cut by the same rules and keeps its colours.
    void richTextIsCutAndKeepsItsColours() {
        Label label;
        label.setTextFormat(Qt::RichText);
        label.setText(QStringLiteral("<span style=\"color:#ff0000\">%1</span>&nbsp;&nbsp;<span "
                                     "style=\"color:#0000ff\">13600029334</span>")
                          .arg(kLongName.toHtmlEscaped()));
        label.resize(200, 30);
        const QString shown = label.shownLines().value(0);
        QVERIFY(shown.endsWith(kEllipsis));
        QVERIFY(kLongName.startsWith(shown.chopped(1)));
        QVERIFY(!shown.contains(QLatin1Char('<')));
        QVERIFY(label.shownTextRect().right() < label.width());
        QImage shot(label.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        label.render(&shot);
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                red += QColor(shot.pixel(x, y)).red() > 200 && QColor(shot.pixel(x, y)).green() < 80;
        QVERIFY(red > 20);
    }

    // A long text never asks for more width than the label is given: a page of such labels in a
    // scroll area stays as wide as its view.
    void aLongTextNeverWidensItsPage_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1;
        QTest::newRow("unlimited lines") << 0;
        QTest::newRow("two lines") << 2;
    }
    void aLongTextNeverWidensItsPage() {
        QFETCH(int, lines);
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        scroll.resize(375, 300);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        auto* title = new Label(QStringLiteral("收货人:"));
        auto* value = new Label(kLongName + QString(80, QLatin1Char('x')));
        value->setNumberOfLines(lines);
        row->addWidget(title);
        row->addWidget(value, 1);
        column->addLayout(row);
        scroll.setWidget(page);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QCOMPARE(page->width(), scroll.viewport()->width());
        QVERIFY(value->geometry().right() < page->width());
        QCOMPARE(title->shownLines().value(0), title->text()); // the short one keeps its room
        if (lines != 1) // wrapping, it takes the height its lines need
            QVERIFY(value->height() >= 2 * QFontMetrics(value->font()).lineSpacing());
    }
};

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
