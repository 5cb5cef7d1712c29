// The app's font draws what people type in their names: emoji (sequences as one glyph, in
// colour) and the scripts beside Chinese, each character a glyph of some font, never the box.
#include "platform/uikit/Style.h"
#include "platform/uikit/TextFitting.h"
#include "support/ShapedText.h"

#include <QApplication>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

class TestScriptGlyphs : public QObject {
    Q_OBJECT

    QFont appFont;

private slots:
    void initTestCase() {
        const QString source = qEnvironmentVariable("MERIVO_SOURCE_DIR"); // set by CTest
        QVERIFY2(!source.isEmpty(), "run through ctest, or set MERIVO_SOURCE_DIR");
        QVERIFY(Style::apply(*qApp, source + "/resources/style/merivo.qss"));
        appFont = QApplication::font();
        qApp->setStyleSheet({});
    }

    void everyCharacterIsAGlyph_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("glyphs"); // how many it shapes to; -1: not checked
        QTest::newRow("emoji around Chinese") << QStringLiteral("🌸小美🌸") << 4;
        QTest::newRow("family of four") << QStringLiteral("👩‍👩‍👧‍👦") << 1;
        QTest::newRow("flag") << QStringLiteral("🇨🇳") << 1;
        QTest::newRow("skin tone") << QStringLiteral("👍🏽") << 1;
        QTest::newRow("heart") << QStringLiteral("❤️") << -1;
        QTest::newRow("emoji in a name")
            << QStringLiteral("👩‍👩‍👧‍👦家庭装🇨🇳🎁") << 6;
        QTest::newRow("Thai with marks") << QStringLiteral("ที่นี่") << -1;
        QTest::newRow("Arabic") << QStringLiteral("مرحبا بك") << -1;
        QTest::newRow("Hebrew") << QStringLiteral("שָׁלוֹם") << -1;
        QTest::newRow("Korean") << QStringLiteral("안녕하세요 김민준") << -1;
        QTest::newRow("Japanese kana") << QStringLiteral("ひらがな カタカナ") << -1;
    }
    void everyCharacterIsAGlyph() {
        QFETCH(QString, text);
        QFETCH(int, glyphs);
        const ShapedText::Glyphs got = ShapedText::of(text, appFont);
        QVERIFY(!got.indexes.isEmpty());
        QVERIFY2(got.firstBox().isEmpty(), qPrintable(got.firstBox()));
        if (glyphs >= 0)
            QCOMPARE(got.indexes.size(), glyphs);
    }

    // A font of a look of its own keeps that look for Latin, a stand-in's name too.
    void aFamilyOfItsOwnKeepsItsLatin() {
        QFont own = appFont;
        own.setFamilies(Style::fontFamilies(QStringLiteral("Helvetica")));
        QFont alone = appFont;
        alone.setFamilies({QStringLiteral("Helvetica")});
        const QString latin = QStringLiteral("Order 42");
        QCOMPARE(ShapedText::of(latin, own).indexes, ShapedText::of(latin, alone).indexes);
        QCOMPARE(QFontMetricsF(own).horizontalAdvance(latin),
                 QFontMetricsF(alone).horizontalAdvance(latin));
        QCOMPARE(Style::fontFamilies(QStringLiteral("WenQuanYi Micro Hei")), Style::fontFamilies());
    }

    // A keycap or a symbol asked for as emoji is one glyph of the emoji font where a label lays
    // its line out, its base not drawn apart from it by the first family; "…" after it is no box.
    void emojiSequencesAreOneGlyph_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("families"); // of each glyph
        const QString emoji = Style::emojiFamily(), han = QStringLiteral("WenQuanYi Micro Hei");
        QTest::newRow("keycaps") << QStringLiteral("1\uFE0F\u20E32\uFE0F\u20E33\uFE0F\u20E3")
                                 << QStringList{emoji, emoji, emoji};
        QTest::newRow("keycap without its selector") << QStringLiteral("#\u20E3") << QStringList{emoji};
        QTest::newRow("keycap in a name") << QStringLiteral("王1\uFE0F\u20E3店") << QStringList{han, emoji, han};
        QTest::newRow("heart as emoji") << QStringLiteral("\u2764\uFE0F") << QStringList{emoji};
        QTest::newRow("cut after a keycap") << QStringLiteral("1\uFE0F\u20E3\u2026") << QStringList{emoji, han};
    }
    void emojiSequencesAreOneGlyph() {
        QFETCH(QString, text);
        QFETCH(QStringList, families);
        const TextFitting::OneLine line(text, {}, appFont);
        ShapedText::Glyphs got;
        for (const QGlyphRun& run : line.layout.glyphRuns()) {
            got.indexes += run.glyphIndexes();
            for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
                got.families += run.rawFont().familyName();
        }
        QVERIFY2(got.firstBox().isEmpty(), qPrintable(got.firstBox()));
        QStringList sorted = got.families, expected = families;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
    }

    void emojiDrawInColour() {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QFont font = appFont;
            font.setPixelSize(24);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("🌸"));
        }
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).hsvSaturation() > 80)
                    ++coloured;
        QVERIFY2(coloured > 50, qPrintable(QString::number(coloured)));
    }
};

QTEST_MAIN(TestScriptGlyphs)
#include "tst_scriptglyphs.moc"
