// A label places its lines by its own font: a fallback font on a line (Thai beside Chinese) with
// a taller ascent of its own moves neither the line's baseline nor the lines after it, and what
// such a font draws below or above the line shows where the label has the room.
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <climits>

namespace {

struct Ink {
    int top = INT_MAX;
    int bottom = -1;
    int height() const { return bottom < 0 ? 0 : bottom - top + 1; }
};

// The rows with dark pixels in columns [from, to) of `image`.
Ink inkOf(const QImage& image, int from, int to) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, from); x < std::min(to, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

QImage shotOf(QWidget& widget) {
    QImage shot(widget.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    widget.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot;
}

// The app's font, Chinese first and Thai from a fallback font, at `px`.
QFont appFont(int px) {
    QFont font;
    font.setFamilies(Style::fontFamilies());
    font.setPixelSize(px);
    return font;
}

} // namespace

class TestLabelBaseline : public QObject {
    Q_OBJECT
private slots:
    // The Chinese of "ที่数量x1" stands where that of "数量x1" does, in a label as tight as its
    // font's line and in a roomy one, whatever the alignment; in the label's lines and in a
    // field that draws them itself.
    void chineseStandsWhereItStandsWithoutThai_data() {
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("height"); // 0: as high as the font's line
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("byField"); // drawn as a field draws a label's lines
        QTest::newRow("tight, centred") << 13 << 0 << int(Qt::AlignVCenter) << 1 << false;
        QTest::newRow("tight, 15 px") << 15 << 0 << int(Qt::AlignVCenter) << 1 << false;
        QTest::newRow("roomy, top") << 15 << 40 << int(Qt::AlignTop) << 1 << false;
        QTest::newRow("roomy, bottom") << 17 << 40 << int(Qt::AlignBottom) << 1 << false;
        QTest::newRow("second of two lines") << 15 << 0 << int(Qt::AlignVCenter) << 2 << false;
        QTest::newRow("field") << 15 << 0 << int(Qt::AlignVCenter) << 1 << true;
    }
    void chineseStandsWhereItStandsWithoutThai() {
        QFETCH(int, px);
        QFETCH(int, height);
        QFETCH(int, vertical);
        QFETCH(int, lines);
        QFETCH(bool, byField);
        const QFont font = appFont(px);
        const QFontMetricsF fm(font);
        const QString chinese = QStringLiteral("数量x1");
        if (height == 0)
            height = int(std::ceil(fm.height() + fm.lineSpacing() * (lines - 1)));
        // Right-aligned, the Chinese ends at the same place in both and the Thai is left of it.
        const int width = 200;
        const int from = width - int(std::floor(fm.horizontalAdvance(chinese))) + 1;
        Ink ink[2];
        for (int i = 0; i < 2; ++i) {
            const QString first = lines == 2 ? chinese + QChar::LineSeparator : QString();
            const QString text = first + (i == 0 ? QString() : QStringLiteral("ที่")) + chinese;
            const Qt::Alignment align = Qt::AlignRight | Qt::Alignment(vertical);
            if (byField) {
                QImage shot(width, height, QImage::Format_RGB32);
                shot.fill(Qt::white);
                QPainter painter(&shot);
                painter.setPen(Qt::black);
                Label::drawLines(&painter, Label::layOut(text, {}, font, width, -1, 1, false), font,
                                 shot.rect(), align);
                painter.end();
                ink[i] = inkOf(shot, from, width);
                continue;
            }
            Label label(text);
            label.setFont(font);
            label.setAlignment(align);
            label.setNumberOfLines(lines);
            label.resize(width, height);
            QCOMPARE(label.shownLines().size(), lines);
            ink[i] = inkOf(shotOf(label), from, width);
        }
        QVERIFY(ink[0].height() > px / 2);
        QCOMPARE(ink[1].top, ink[0].top);
        QCOMPARE(ink[1].bottom, ink[0].bottom);
    }

    // Thai marks below the line show in full in a label just high enough for them, its line
    // placed at its top.
    void aMarkBelowTheLineShowsWhereThereIsRoom() {
        const QFont font = appFont(15);
        const QFontMetricsF fm(font);
        const QString text = QStringLiteral("数量สุขภูมิ");
        // How far the text's ink reaches below its baseline, drawn freely.
        QImage free(300, 80, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            QPainter painter(&free);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(10, 40), text);
        }
        const Ink whole = inkOf(free, 0, free.width());
        const int below = whole.bottom - 40; // rows under the baseline's
        QVERIFY(below > 0);

        Label label(text);
        label.setFont(font);
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label.resize(200, int(std::ceil(fm.ascent())) + below + 2);
        const Ink shown = inkOf(shotOf(label), 0, label.width());
        QVERIFY2(shown.bottom < label.height() - 1, qPrintable(QString::number(shown.bottom)));
        QCOMPARE(shown.height(), whole.height());
    }
};

QTEST_MAIN(TestLabelBaseline)
#include "tst_labelbaseline.moc"
