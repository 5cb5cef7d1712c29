/*
 * Checks a TextField in three steps: the shown text's width against the text area, with half a
 * pixel of slack; whether it equals the full text or, when cut, a prefix plus "…"; and whether the
 * runs DrawnText captures from painting each stay inside both the area and their clip and together
 * spell the shown text.
 */
#include "support/PickedFieldText.h"

#include "platform/uikit/TextField.h"
#include "support/DrawnText.h"

#include <QFontMetricsF>
#include <algorithm>

namespace PickedFieldText {

QString problem(QLineEdit* lineEdit, bool cut) {
    auto* field = qobject_cast<TextField*>(lineEdit);
    if (!field)
        return QStringLiteral("not a TextField");
    const QChar ellipsis(0x2026);
    const QString text = field->text();
    const QString shown = field->shownText();
    const QRect area = field->textRect();
    const QFontMetricsF fm(field->font());
    if (fm.horizontalAdvance(shown) > area.width() + 0.5)
        return QStringLiteral("shows \"%1\", wider than its %2").arg(shown).arg(area.width());
    if (!cut && shown != text)
        return QStringLiteral("shows \"%1\" of \"%2\"").arg(shown, text);
    // A cut text needs at least one character before the ellipsis: "…" alone fails, and "烟…"
    // passes only if the text starts with "烟".
    if (cut && (shown.size() < 2 || !shown.endsWith(ellipsis) || !text.startsWith(shown.chopped(1))))
        return QStringLiteral("shows \"%1\", not the start of \"%2\" and \"…\"").arg(shown, text);

    // What its paint event draws is that text, every run of it within the text area and the
    // painter's clip: a run drawn past either has a glyph cut through at the field's edge.
    const QList<DrawnText::Run> runs = DrawnText::of(field);
    if (runs.isEmpty())
        return QStringLiteral("draws nothing of \"%1\"").arg(text);
    QString drawn;
    for (const DrawnText::Run& run : runs) {
        drawn += run.text;
        const double left = std::max(double(area.left()), run.clip.left());
        // area.right() is the last pixel column, so adding 1 gives the edge as a coordinate
        // comparable with the run's rectangle.
        const double right = std::min(area.right() + 1.0, run.clip.right());
        if (run.rect.left() < left - 0.5 || run.rect.right() > right + 0.5)
            return QStringLiteral("draws \"%1\" from x %2 to %3, past its text's edges %4..%5 (a glyph cut through)")
                .arg(run.text)
                .arg(run.rect.left())
                .arg(run.rect.right())
                .arg(left)
                .arg(right);
    }
    if (drawn != shown)
        return QStringLiteral("draws \"%1\", not \"%2\"").arg(drawn, shown);
    return {};
}

} // namespace PickedFieldText
