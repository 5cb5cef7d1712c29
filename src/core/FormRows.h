#pragma once
// The rows of the app's plain forms (orders, returns, a customer's address): a grey title on the
// left, a field on white.

#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace FormRows {

constexpr int kFieldHeight = 44;
constexpr int kRowPadding = 5;

Label* titleLabel(const QString& text);
QLineEdit* field(const QString& placeholder);
TextView* textBox(int height);
// The grey hint inside an empty text box; the owner hides it once text is typed. A wrapWidth
// above 0 wraps it at that width.
Label* placeholder(QWidget* box, const QString& text, int wrapWidth = 0);
// Keeps `title` (a label beside `box`, in one window) level with the box's first line however
// the two are placed and the box is framed or padded: the title draws its line from the top.
void levelWithFirstLine(QLabel* title, QPlainTextEdit* box);
// A title beside its value: centred on a one-line value, level with the first line of a text box.
// padding is the white above and below an input field.
QWidget* row(QWidget* title, QWidget* value, int padding = kRowPadding);
// Adds the wide red button under a form's rows (saving, placing the order); the rest of the
// column stays empty.
QPushButton* addWideButton(QVBoxLayout* column, const QString& title);
// A vertical form that scrolls: its content widget's layout is the column of rows, with thin
// gaps between them.
QScrollArea* scrollForm(QWidget* parent);
// Makes scroll such a form and returns its column of rows; the caller adds the rows.
QVBoxLayout* makeScrollForm(QScrollArea* scroll);

} // namespace FormRows
