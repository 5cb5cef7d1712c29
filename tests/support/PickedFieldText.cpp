#include "support/PickedFieldText.h"

#include "platform/uikit/TextField.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>

namespace PickedFieldText {
namespace {

const QChar kEllipsis(0x2026);

// A column span of marks and the rows they cover.
struct Mark {
    int left = 0, right = 0, top = 0, bottom = 0;
};

bool differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 240;
}

// The field drawn on white, as a field of no background of its own shows on its row.
QImage drawn(QWidget* field) {
    QImage image(field->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    field->render(&image);
    return image;
}

// The field drawn with and without its text: what differs is what its text draws.
QList<Mark> marksOf(TextField* field, int* rightmost) {
    const QImage with = drawn(field);
    QImage without;
    {
        const QSignalBlocker quiet(field);
        const QString text = field->text();
        const QString placeholder = field->placeholderText();
        const int cursor = field->cursorPosition();
        field->setPlaceholderText(QString());
        field->setText(QString());
        without = drawn(field);
        field->setText(text);
        field->setPlaceholderText(placeholder);
        field->setCursorPosition(cursor);
    }
    const QRect area = field->textRect();
    QList<Mark> marks;
    *rightmost = -1;
    for (int x = 0; x < with.width() && x < without.width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = std::max(0, area.top()); y <= area.bottom() && y < with.height(); ++y)
            if (differs(with.pixel(x, y), without.pixel(x, y))) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top < 0)
            continue;
        *rightmost = x;
        if (!marks.isEmpty() && marks.last().right == x - 1) {
            Mark& m = marks.last();
            m.right = x;
            m.top = std::min(m.top, top);
            m.bottom = std::max(m.bottom, bottom);
        } else {
            marks.append({x, x, top, bottom});
        }
    }
    return marks;
}

} // namespace

QString problem(QLineEdit* lineEdit, bool cut) {
    auto* field = qobject_cast<TextField*>(lineEdit);
    if (!field)
        return QStringLiteral("not a TextField");
    const QString text = field->text();
    const QString shown = field->shownText();
    const QRect area = field->textRect();
    const QFontMetricsF fm(field->font());
    if (fm.horizontalAdvance(shown) > area.width() + 0.5)
        return QStringLiteral("shows \"%1\", wider than its %2").arg(shown).arg(area.width());
    if (!cut && shown != text)
        return QStringLiteral("shows \"%1\" of \"%2\"").arg(shown, text);
    if (cut && (shown.size() < 2 || !shown.endsWith(kEllipsis) || !text.startsWith(shown.chopped(1))))
        return QStringLiteral("shows \"%1\", not the start of \"%2\" and \"…\"").arg(shown, text);

    int rightmost = -1;
    const QList<Mark> marks = marksOf(field, &rightmost);
    if (marks.isEmpty())
        return QStringLiteral("draws nothing of \"%1\"").arg(text);
    if (rightmost > area.right())
        return QStringLiteral("draws up to x %1, past its text area's right edge %2").arg(rightmost).arg(area.right());
    if (!cut)
        return {};
    if (marks.size() < 4)
        return QStringLiteral("draws %1 marks, not a start and three dots").arg(marks.size());
    // The last three marks: small, alike and on one line, as the dots of "…" are.
    const double dot = fm.height() / 4;
    const Mark& first = marks.at(marks.size() - 3);
    for (qsizetype i = marks.size() - 3; i < marks.size(); ++i) {
        const Mark& m = marks.at(i);
        if (m.right - m.left + 1 > dot || m.bottom - m.top + 1 > dot || std::abs(m.top - first.top) > 1)
            return QStringLiteral("ends in a mark %1 wide and %2 tall at x %3, not in \"…\" (a glyph cut through?)")
                .arg(m.right - m.left + 1)
                .arg(m.bottom - m.top + 1)
                .arg(m.left);
    }
    return {};
}

} // namespace PickedFieldText
