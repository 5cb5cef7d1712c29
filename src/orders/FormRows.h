#pragma once
// The rows of the order screens' forms: a grey title on the left, a field on white.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QWidget>

namespace FormRows {

inline const QColor kGrouped(239, 239, 244);
constexpr int kFieldHeight = 44;
constexpr int kRowPadding = 5;

QLabel* titleLabel(const QString& text);
QLineEdit* field(const QString& placeholder);
QPlainTextEdit* textBox(int height);
// The grey hint inside an empty text box; the owner hides it once text is typed.
QLabel* placeholder(QWidget* box, const QString& text);
// A title beside its value: centred on a one-line value, level with the first line of a text box.
QWidget* row(QWidget* title, QWidget* value);
// A vertical form that scrolls: its content widget's layout is the column of rows, with thin
// gaps between them.
QScrollArea* scrollForm(QWidget* parent);

} // namespace FormRows
