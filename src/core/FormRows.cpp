/*
 * Builds the pieces of the app's forms: styled titles, fields and text boxes, white rows pairing a
 * title with a value, a wide button, and a scrolling column that holds the rows with 1-pixel gaps.
 * For a text box, row attaches a TextBoxTitleLevel to the title. It recomputes the title's top
 * margin whenever the title or the box's viewport moves or resizes, so the title's text starts at
 * the same height as the box's first line.
 */
#include "core/FormRows.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace FormRows {

namespace {

// Keeps a text box's title level with the box's first line: the title's line starts as far
// down as the first line does, which moves with where the two stand and with the box's frame,
// padding and document margin.
class TextBoxTitleLevel : public QObject {
public:
    // Parented to the title, so it is destroyed with it. The box is held in a QPointer because it
    // may be destroyed first, which turns level into a no-op.
    TextBoxTitleLevel(QLabel* title, QPlainTextEdit* box) : QObject(title), m_title(title), m_box(box) {
        title->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        title->installEventFilter(this);
        box->viewport()->installEventFilter(this);
        level();
    }

    // Only watches: returning false passes every event on to its widget.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            level();
        return false;
    }

private:
    void level() {
        if (!m_box)
            return;
        QWidget* window = m_title->window();
        if (m_box->window() != window)
            return; // not yet on one screen
        // The first line sits at the viewport's top plus the document margin, in window
        // coordinates. The title's top margin is that height minus the title's own top, never
        // negative. Example: viewport at 104, margin 4 and title at 100 give a top margin of 8.
        const int firstLine = m_box->viewport()->mapTo(window, QPoint(0, 0)).y() +
                              int(m_box->document()->documentMargin());
        const int top = std::max(0, firstLine - m_title->mapTo(window, QPoint(0, 0)).y());
        const QMargins margins = m_title->contentsMargins();
        // Writing only on a change ends the loop in which new margins resize the title and its
        // Resize event calls level again.
        if (margins.top() != top)
            m_title->setContentsMargins(margins.left(), top, margins.right(), margins.bottom());
    }

    QLabel* m_title;
    QPointer<QPlainTextEdit> m_box;
};

} // namespace

// The filter object belongs to the title, so nothing here needs freeing.
void levelWithFirstLine(QLabel* title, QPlainTextEdit* box) { new TextBoxTitleLevel(title, box); }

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

// Placed at (6,6) inside the box and sized to its text; without a wrap width it stays on one line.
// Mouse transparency lets clicks through to the box.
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

// Returns an unparented white row; the layout the caller adds it to reparents it. Only input
// fields get the vertical padding, and other values sit flush.
QWidget* row(QWidget* title, QWidget* value, int padding) {
    auto* w = new QWidget;
    ViewColors::setBackgroundColor(w, Qt::white);
    auto* h = new QHBoxLayout(w);
    // A little white around an input field keeps its border off the separators.
    const bool input = qobject_cast<QLineEdit*>(value) || qobject_cast<QPlainTextEdit*>(value);
    const int around = input ? padding : 0;
    h->setContentsMargins(15, around, 15, around);
    if (auto* box = qobject_cast<QPlainTextEdit*>(value)) {
        // Beside a text box the title stands level with its first line.
        title->setMinimumHeight(kFieldHeight);
        if (auto* label = qobject_cast<QLabel*>(title))
            levelWithFirstLine(label, box);
        h->addWidget(title, 0, Qt::AlignTop | Qt::AlignLeft);
    } else {
        h->addWidget(title, 0, Qt::AlignVCenter | Qt::AlignLeft);
    }
    h->addWidget(value, 1);
    return w;
}

// The stretch added after the button pushes the rows up, so anything added to the column later
// lands below the empty space.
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

// Widget-resizable content follows the scroll area's width, and with the horizontal bar off the
// rows never scroll sideways. The 1-pixel spacing lets the grouped background show between the
// white rows as separators, with 10 pixels above the first row and 20 below the last.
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
