#include "core/FormRows.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewColors.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace FormRows {

Label* titleLabel(const QString& text) {
    auto* l = new Label(text);
    QFont f = l->font();
    f.setPixelSize(15);
    l->setFont(f);
    ViewColors::setTextColor(l, QColor(51, 51, 51));
    l->setFixedWidth(80);
    return l;
}

QLineEdit* field(const QString& placeholder) {
    auto* f = new TextField;
    f->setPlaceholderText(placeholder);
    f->setFrame(false);
    f->setFixedHeight(kFieldHeight);
    f->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: white; font-size: 15px; }"));
    return f;
}

TextView* textBox(int height) {
    auto* t = new TextView;
    t->setFixedHeight(height);
    t->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: white; font-size: 15px; }"));
    return t;
}

Label* placeholder(QWidget* box, const QString& text, int wrapWidth) {
    auto* l = new Label(text, box);
    ViewColors::setTextColor(l, QColor(199, 199, 205));
    QFont f = l->font();
    f.setPixelSize(15);
    l->setFont(f);
    if (wrapWidth > 0) {
        l->setWordWrap(true);
        l->setFixedWidth(wrapWidth);
    }
    l->move(6, 6);
    l->adjustSize();
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QWidget* row(QWidget* title, QWidget* value, int padding) {
    auto* w = new QWidget;
    ViewColors::setBackgroundColor(w, Qt::white);
    auto* h = new QHBoxLayout(w);
    // A little white around an input field keeps its border off the separators.
    const bool input = qobject_cast<QLineEdit*>(value) || qobject_cast<QPlainTextEdit*>(value);
    const int around = input ? padding : 0;
    h->setContentsMargins(15, around, 15, around);
    if (qobject_cast<QPlainTextEdit*>(value)) {
        // Beside a text box the title stands level with its first line.
        title->setMinimumHeight(kFieldHeight);
        h->addWidget(title, 0, Qt::AlignTop | Qt::AlignLeft);
    } else {
        h->addWidget(title, 0, Qt::AlignVCenter | Qt::AlignLeft);
    }
    h->addWidget(value, 1);
    return w;
}

QPushButton* addWideButton(QVBoxLayout* column, const QString& title) {
    auto* save = new Button(title);
    save->setFixedHeight(44);
    save->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(255,41,104);"
                                       " border-radius: 5px; font-size: 17px; }"
                                       "QPushButton:disabled { background: rgb(255,150,180); }"));
    auto* saveRow = new QWidget;
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(15, 0, 15, 0);
    saveLayout->addWidget(save);
    column->addWidget(saveRow);
    column->addStretch(1);
    return save;
}

QScrollArea* scrollForm(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    makeScrollForm(scroll);
    return scroll;
}

QVBoxLayout* makeScrollForm(QScrollArea* scroll) {
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    ViewColors::setBackgroundColor(content, Style::groupedBackground());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 20);
    column->setSpacing(1);
    scroll->setWidget(content);
    return column;
}

} // namespace FormRows
