#pragma once
// For tests of long texts on screens: finds the label that shows a text and says what is wrong
// with how it shows it, by the app's one rule for text that may not fit (whole lines, each in
// the label's width, the last ending in "…" when the text goes on; no line cut through).
#include "platform/uikit/Label.h"
#include "support/ReadText.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace FittedText {

inline const QString kEllipsis = QString(QChar(0x2026));

// The long texts of the walks through the app.
inline const QString kLongName = QStringLiteral(
    "烟酰胺亮肤精华液三号臻选升级版深层补水保湿修护肌底焕亮肤色温和不刺激敏感肌可用五十毫升装");
inline const QString kLongSpec = QStringLiteral("豪华礼盒装附赠精美手提袋与化妆棉二十片及旅行小样三件套限量版本");
inline const QString kShortSpec = QStringLiteral("午夜深邃经典黑色限定款");

// The label under `root` whose text reads `text` (nullptr when there is none).
inline QLabel* labelShowing(const QWidget* root, const QString& text) {
    for (QLabel* l : root->findChildren<QLabel*>())
        if (ReadText::of(l->text()) == text)
            return l;
    return nullptr;
}

// What is wrong with how `label` shows its text on at most `most` whole lines (0: as many as
// its height holds); empty when nothing is. `cut`: the text is expected not to fit whole.
inline QString wholeLinesProblem(const QLabel* label, int most, bool cut) {
    if (!label)
        return QStringLiteral("no label shows the text");
    const auto* fitting = qobject_cast<const Label*>(label);
    if (!fitting)
        return QStringLiteral("\"%1\" is drawn as a plain label, cut where its edge falls").arg(label->text());
    const QStringList lines = fitting->shownLines();
    const QFontMetricsF fm(fitting->fittedFont());
    const QRect area = fitting->contentsRect();
    if (lines.isEmpty())
        return QStringLiteral("no line shown");
    if (most > 0 && lines.size() > most)
        return QStringLiteral("%1 lines shown, at most %2 wanted").arg(lines.size()).arg(most);
    if (lines.size() * fm.lineSpacing() > area.height())
        return QStringLiteral("%1 lines do not fit a height of %2").arg(lines.size()).arg(area.height());
    for (const QString& line : lines)
        if (fm.horizontalAdvance(line) > area.width())
            return QStringLiteral("\"%1\" is wider than %2").arg(line).arg(area.width());
    if (lines.last().endsWith(kEllipsis) != cut)
        return cut ? QStringLiteral("the last line \"%1\" does not end in \"…\"").arg(lines.last())
                   : QStringLiteral("the text is cut: \"%1\"").arg(lines.join(QLatin1Char('|')));
    return {};
}

// What is wrong with a one-line label that shrinks its font to fit its width: its text is shown
// whole at the smallest size or larger, or, too long even at the smallest size, at that size
// ending in "…" within the width. `whole`: the text is expected to show whole.
inline QString shrunkProblem(const QLabel* label, bool whole) {
    if (!label)
        return QStringLiteral("no label shows the text");
    const auto* fitting = qobject_cast<const Label*>(label);
    if (!fitting)
        return QStringLiteral("\"%1\" is drawn as a plain label, cut where its edge falls").arg(label->text());
    const QFont font = fitting->fittedFont();
    const QString shown = fitting->shownLines().value(0);
    const double width = QFontMetricsF(font).horizontalAdvance(shown);
    if (width > fitting->contentsRect().width())
        return QStringLiteral("\"%1\" needs %2 of %3").arg(shown).arg(width).arg(fitting->contentsRect().width());
    if (QFontInfo(font).pixelSize() < Label::kMinimumPointSize)
        return QStringLiteral("shrunk to %1 px, below %2").arg(QFontInfo(font).pixelSize()).arg(Label::kMinimumPointSize);
    if (whole && shown != fitting->text())
        return QStringLiteral("\"%1\" is not shown whole: \"%2\"").arg(fitting->text(), shown);
    if (!whole && !(shown.endsWith(kEllipsis) && QFontInfo(font).pixelSize() == Label::kMinimumPointSize))
        return QStringLiteral("\"%1\" does not end in \"…\" at the smallest size").arg(shown);
    return {};
}

} // namespace FittedText
