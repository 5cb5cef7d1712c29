/*
 * Builds the money forms' widgets. page() turns a screen into a grey column, and row() makes a
 * white strip with a horizontal layout. field(), arrow() and codeButton() append to that layout in
 * call order, so a row must come from row() and its parts line up left to right as they are added.
 * addFieldRow() and addCodeRow() combine these steps and place the row in the column, while
 * wideButton(), note() and greyOut() style widgets that the caller positions.
 */
#include "finance/MoneyForm.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace MoneyForm {

// The object name limits the grey background rule to the screen itself, and WA_StyledBackground
// lets a plain QWidget paint it.
QVBoxLayout* page(QWidget* screen) {
    screen->setObjectName(QStringLiteral("moneyForm"));
    screen->setAttribute(Qt::WA_StyledBackground);
    screen->setStyleSheet(QStringLiteral("QWidget#moneyForm { background: rgb(240,240,240); }"));
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 15, 0, 15);
    // One pixel between the white rows lets the grey page show through as a separator line.
    layout->setSpacing(1);
    return layout;
}

QFrame* row(QWidget* parent, const QString& caption, Label** captionLabel) {
    auto* r = new QFrame(parent);
    r->setObjectName(QStringLiteral("formRow"));
    r->setFixedHeight(44);
    r->setStyleSheet(QStringLiteral("QFrame#formRow { background: white; }"));
    auto* layout = new QHBoxLayout(r);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(10);
    // With an empty caption the row holds only what is added later, and captionLabel is left
    // untouched, so callers should start it at null.
    if (!caption.isEmpty()) {
        auto* label = new Label(caption, r);
        label->setFixedWidth(80);
        label->setStyleSheet(QStringLiteral("font-size: 15px; color: rgb(51,51,51);"));
        layout->addWidget(label);
        if (captionLabel)
            *captionLabel = label;
    }
    return r;
}

QLineEdit* field(QFrame* row, const QString& placeholder, bool secret) {
    auto* f = new TextField(row);
    f->setPlaceholderText(placeholder);
    f->setFrame(false);
    if (secret)
        f->setEchoMode(QLineEdit::Password);
    f->setStyleSheet(QStringLiteral(
        "QLineEdit { font-size: 15px; color: rgb(51,51,51); selection-background-color: rgb(85,85,85);"
        " background: transparent; border: none; } QLineEdit:disabled { color: rgb(102,102,102); }"));
    row->layout()->addWidget(f);
    // Return ends editing by dropping focus instead of submitting anything.
    QObject::connect(f, &QLineEdit::returnPressed, f, &QWidget::clearFocus);
    return f;
}

Label* arrow(QFrame* row) {
    auto* a = new Label(QStringLiteral("›"), row);
    a->setStyleSheet(QStringLiteral("font-size: 20px; color: rgb(199,199,204);"));
    // A fixed horizontal policy keeps the arrow at its own width while the field stretches.
    a->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->layout()->addWidget(a);
    return a;
}

QPushButton* codeButton(QFrame* row, const QString& title) {
    auto* b = new Button(title, row);
    b->setShrinks(true);
    b->setFixedSize(110, 32);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(44,178,247); border-radius: 4px; font-size: 13px; }"
        " QPushButton:disabled { background: rgb(190,190,190); }"));
    row->layout()->addWidget(b);
    return b;
}

QLineEdit* addFieldRow(QVBoxLayout* column, const QString& caption, const QString& placeholder, bool secret) {
    QFrame* r = row(column->parentWidget(), caption);
    QLineEdit* f = field(r, placeholder, secret);
    column->addWidget(r);
    return f;
}

CodeRow addCodeRow(QVBoxLayout* column, const QString& placeholder, const QString& buttonTitle) {
    QFrame* r = row(column->parentWidget(), QStringLiteral("验证码"));
    // Braced initialisation runs left to right, so the field is added before the button and sits
    // to its left.
    CodeRow code{field(r, placeholder), codeButton(r, buttonTitle)};
    column->addWidget(r);
    return code;
}

QPushButton* wideButton(const QString& title, QWidget* parent, const QColor& color) {
    auto* b = new Button(title, parent);
    b->setFixedHeight(44);
    b->setStyleSheet(QStringLiteral(
                         "QPushButton { color: white; background: %1; border-radius: 5px; font-size: 16px; }"
                         " QPushButton:disabled { color: rgb(150,150,150); background: rgb(220,220,220); }")
                         .arg(color.name()));
    return b;
}

Label* note(const QString& text, QWidget* parent) {
    auto* label = new Label(text, parent);
    label->setWordWrap(true);
    label->setContentsMargins(15, 8, 15, 8);
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: rgb(153,153,153);"));
    return label;
}

// The whole stylesheet is replaced, so re-enabling the button alone does not bring back its former
// colours.
void greyOut(QPushButton* button) {
    button->setEnabled(false);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(150,150,150); background: rgb(220,220,220); border-radius: 5px;"
        " font-size: 16px; }"));
}

} // namespace MoneyForm
