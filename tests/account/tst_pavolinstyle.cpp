// The page model of the sign-in screen and its drawn pictures.
#include "account/PavolinArt.h"
#include "account/PavolinStyle.h"
#include "support/ShapedText.h"

#include <QTest>

class TestPavolinStyle : public QObject {
    Q_OBJECT
private slots:
    // A fresh style reports its fallback fonts and colours. The derived title style follows the
    // separate offset and line-count setters only until a whole label style is assigned: after
    // setTitleStyle with offset 90, a later setTitleOffset(10) still leaves the derived offset at
    // 90.
    void defaultsUntilSet() {
        PavolinStyle style;
        QCOMPARE(style.titleFont().pixelSize(), 17);
        QCOMPARE(style.titleFont().weight(), QFont::Bold);
        QCOMPARE(style.subTitleFont().pixelSize(), 15);
        QCOMPARE(style.titleColor(), QColor(Qt::white));
        QCOMPARE(style.titleStyle().offset, 0u);

        // The derived style follows the properties until a style is set.
        style.setTitleOffset(180);
        style.setTitleLinesNumber(1);
        QCOMPARE(style.titleStyle().offset, 180u);
        QCOMPARE(style.titleStyle().linesNumber, 1u);
        style.setTitleStyle(PavolinLabelStyle(PavolinStyle::font("Helvetica", 12), Qt::red, 2, 90));
        style.setTitleOffset(10);
        QCOMPARE(style.titleStyle().offset, 90u);
        QCOMPARE(*style.titleStyle().textColor, QColor(Qt::red));

        // No whole style is ever set for the subtitle, so both its colour and offset setters show
        // through its derived style.
        style.setSubTitleColor(Qt::green);
        style.setSubTitleOffset(150);
        QCOMPARE(*style.subTitleStyle().textColor, QColor(Qt::green));
        QCOMPARE(style.subTitleStyle().offset, 150u);
    }

    // A page keeps only its text until a label style is applied to it. Applying one copies the
    // font and colour into the page's label but leaves its offset and line count at zero, so the
    // 77 and 3 of the passed style are dropped.
    void pageTakesOnlyFontAndColour() {
        PavolinPage page("Title", "Sub", "tutorial_background_00@2x", 3.0);
        QCOMPARE(page.title.text, QStringLiteral("Title"));
        QVERIFY(!page.title.font.has_value()); // the shared style's applies
        page.setTitleStyle(PavolinLabelStyle(PavolinStyle::font("Helvetica", 20), Qt::blue, 3, 77));
        QCOMPARE(page.title.text, QStringLiteral("Title"));
        QCOMPARE(page.title.font->pixelSize(), 20);
        QCOMPARE(*page.title.textColor, QColor(Qt::blue));
        QCOMPARE(page.title.offset, 0u);
        QCOMPARE(page.title.linesNumber, 0u);
    }

    // The sign-in screen's faces draw what people type as the app's font does.
    void facesFallBackForEveryScript_data() {
        QTest::addColumn<QString>("face");
        for (const char* face : {"Helvetica", "Helvetica-Bold", "STHeitiSC-Light"})
            QTest::newRow(face) << QString::fromLatin1(face);
    }
    // For each face, a Thai-plus-Arabic string and a skin-toned thumbs-up must shape with no
    // missing-glyph box, and whatever firstBox() reports is printed if they do not. The emoji and
    // its modifier must shape to one glyph index.
    void facesFallBackForEveryScript() {
        QFETCH(QString, face);
        const QFont font = PavolinStyle::font(face, 17);
        const ShapedText::Glyphs thai = ShapedText::of(QStringLiteral("ที่นี่ مرحبا"), font);
        QVERIFY2(thai.firstBox().isEmpty(), qPrintable(thai.firstBox()));
        const ShapedText::Glyphs emoji = ShapedText::of(QStringLiteral("👍🏽"), font);
        QVERIFY2(emoji.firstBox().isEmpty(), qPrintable(emoji.firstBox()));
        QCOMPARE(emoji.indexes.size(), 1);
    }

    // Names with or without an "@2x" suffix or a ".png" extension map to drawn pictures. A bare
    // prefix with no page number, or an unrelated name, yields a null pixmap.
    void drawnPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("page") << "tutorial_background_00@2x" << true;
        QTest::newRow("second page") << "tutorial_background_01" << true;
        QTest::newRow("gradient") << "background-gradient.png" << true;
        QTest::newRow("logo") << "log_wite" << true;
        QTest::newRow("icon") << "user.png" << true;
        QTest::newRow("unknown") << "nothing_here" << false;
        QTest::newRow("page without number") << "tutorial_background_" << false;
    }
    void drawnPictures() {
        QFETCH(QString, name);
        QFETCH(bool, known);
        // Known pictures come back at the requested logical size, whatever device pixel ratio they
        // are drawn at.
        const QPixmap pix = PavolinArt::image(name, QSize(40, 30));
        QCOMPARE(!pix.isNull(), known);
        if (known) {
            QCOMPARE(pix.deviceIndependentSize().toSize(), QSize(40, 30));
        }
    }

    // A picture drawn ahead on a worker thread is the one drawn when asked for: the names
    // differ only by the suffix the drawing ignores.
    void aPictureDrawnAheadIsTheSamePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("page") << "tutorial_background_00" << 1.0;
        QTest::newRow("page, twice the pixels") << "tutorial_background_01" << 2.0;
        QTest::newRow("gradient") << "background-gradient" << 1.0;
    }
    // prepare() draws the picture ahead under the ".png" name. Asking with and without the suffix
    // must give identical pixels. The pixmap carries the ratio and its physical size scaled by it,
    // so 120×200 at ratio 2 is 240×400 pixels.
    void aPictureDrawnAheadIsTheSamePicture() {
        QFETCH(QString, name);
        QFETCH(qreal, ratio);
        const QSize size(120, 200);
        PavolinArt::prepare(name + ".png", size, ratio);
        const QPixmap ahead = PavolinArt::image(name + ".png", size, ratio);
        const QPixmap asked = PavolinArt::image(name, size, ratio);
        QCOMPARE(ahead.devicePixelRatio(), ratio);
        QCOMPARE(ahead.size(), size * ratio);
        QCOMPARE(ahead.toImage(), asked.toImage());
    }
};

QTEST_MAIN(TestPavolinStyle)
#include "tst_pavolinstyle.moc"
