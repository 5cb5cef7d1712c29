#pragma once
// What a font makes of a text: the glyphs it is shaped to, and the family of the font each comes
// from. For checks that a font draws a script (glyph 0 is the box of a font without it) and that
// an emoji sequence draws as one glyph.
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

namespace ShapedText {

struct Glyphs {
    QList<quint32> indexes;
    QStringList families; // one a glyph

    // The first glyph that is a box, with the fonts of all, for a test's message; empty when none
    // is.
    QString firstBox() const {
        const qsizetype at = indexes.indexOf(0);
        return at < 0 ? QString()
                      : QStringLiteral("glyph %1 is a box, of %2").arg(at).arg(families.join(", "));
    }
};

inline Glyphs of(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    Glyphs out;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        out.indexes += run.glyphIndexes();
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            out.families += run.rawFont().familyName();
    }
    return out;
}

} // namespace ShapedText
