#pragma once
// The look shared by the money forms (binding, withdrawal, pay password, recharge): white
// rows of a caption and a field on a light grey page, a code button, a wide submit button.
#include "platform/uikit/Label.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QVBoxLayout;

namespace MoneyForm {

// Lays the screen out as a grey page and returns its column.
QVBoxLayout* page(QWidget* screen);
// A white row, 44 points high, with a caption of fixed width when caption is not empty.
QFrame* row(QWidget* parent, const QString& caption = {}, Label** captionLabel = nullptr);
// A field in a row; secret fields hide what is typed.
QLineEdit* field(QFrame* row, const QString& placeholder, bool secret = false);
// The "›" at the end of a row that opens another screen. It keeps its width, whatever the row's
// other texts ask for.
Label* arrow(QFrame* row);
// The "获取验证码" button at the end of a code row; its title shrinks to fit.
QPushButton* codeButton(QFrame* row, const QString& title);
// A captioned row of one field added to a page's column.
QLineEdit* addFieldRow(QVBoxLayout* column, const QString& caption, const QString& placeholder, bool secret = false);
// The "验证码" row added to a page's column: the code field and the code button at its end.
struct CodeRow {
    QLineEdit* field;
    QPushButton* button;
};
CodeRow addCodeRow(QVBoxLayout* column, const QString& placeholder, const QString& buttonTitle);
// The wide button under a form.
QPushButton* wideButton(const QString& title, QWidget* parent, const QColor& color = QColor(44, 178, 247));
// A small grey note under the rows.
Label* note(const QString& text, QWidget* parent);
// Disabled look of a payment channel button that cannot be used.
void greyOut(QPushButton* button);

} // namespace MoneyForm
