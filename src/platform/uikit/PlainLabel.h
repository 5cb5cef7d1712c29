#pragma once
// Labels show their text as it stands. Names, specs, remarks and messages come from the server
// or from another person, and a text that looks like markup ("<s>198.00</s>", "<img src=…>")
// must not strike, restyle or load anything. So every label is plain text: the ones made here
// from the start, and every other QLabel of the application from the moment it is first
// polished (before it is first shown): a rule installed on each application object as it starts
// turns Qt's default format, Qt::AutoText (which guesses markup from the text), into
// Qt::PlainText. A format set on purpose stays: a label that shows rich text builds the markup
// itself, sets Qt::RichText, and escapes every inserted value with QString::toHtmlEscaped().
#include <QLabel>

namespace PlainLabel {

// Makes `label` show its text as plain text.
void makePlain(QLabel* label);

// A new plain-text label of class L (QLabel or a subclass constructed from a parent).
template <class L = QLabel>
L* make(QWidget* parent = nullptr, const QString& text = {}) {
    auto* label = new L(parent);
    makePlain(label);
    if (!text.isEmpty())
        label->setText(text);
    return label;
}

} // namespace PlainLabel
