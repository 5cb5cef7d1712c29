/*
 * Builds and places the shared widgets of a record row. Each factory makes a child of the given
 * parent with its font, colour or style sheet, and the layout functions place the widgets at fixed
 * offsets from the row's width.
 */
#include "core/RecordRowLook.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPushButton>

namespace RecordRowLook {

namespace {
// The pixel size and bold flag go onto a copy of the widget's own font, so its family stays.
template <class L = Label>
L* styled(QWidget* parent, int px, const QColor& color, bool bold = false) {
    auto* l = new L(parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    ViewColors::setTextColor(l, color);
    return l;
}
} // namespace

Label* label(QWidget* parent, int px, const QColor& color, bool bold) { return styled(parent, px, color, bold); }

Label* picture(QWidget* parent) {
    auto* pic = new Label(parent);
    // Scaled contents make any pixmap fill the fixed box.
    pic->setScaledContents(true);
    pic->setStyleSheet(QStringLiteral("border: 1px solid rgb(224,225,225); background: rgb(248,248,248);"));
    return pic;
}

Label* goodsName(QWidget* parent) {
    auto* name = styled<Label>(parent, 14, QColor(0, 3, 51));
    name->setNumberOfLines(2);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return name;
}

Label* state(QWidget* parent) {
    Label* l = label(parent, 14, Style::pink());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QWidget* gap(QWidget* parent) { return new ColorView(Style::groupedBackground(), parent); }

QPushButton* button(QWidget* parent, const QString& sheet) {
    auto* b = new Button(parent);
    QFont f = b->font();
    f.setPixelSize(14);
    b->setFont(f);
    b->setStyleSheet(sheet);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void setButtonTitle(QPushButton* b, const QString& title) {
    b->setText(title);
    b->setVisible(!title.isEmpty());
}

void layoutTop(QWidget* gap, Label* state, int w, int lineHeight) {
    gap->setGeometry(0, 0, w, 10);
    // The state box ends 15 from the right: with w 375 it spans x 260 to 360.
    state->setGeometry(w - 115, 10, 100, lineHeight);
}

void layoutGoods(Label* picture, Label* name, int top, int w) {
    picture->setGeometry(15, top, 70, 70);
    // The name starts 10 past the picture and keeps a 15 right margin.
    name->setGeometry(95, top, w - 110, 40);
}

void layoutButtons(QPushButton* left, QPushButton* right, int top, int w) {
    // With w 375 the buttons span 180 to 265 and 275 to 360, 10 apart and 15 from the right.
    left->setGeometry(w - 195, top, 85, 32);
    right->setGeometry(w - 100, top, 85, 32);
}

} // namespace RecordRowLook
