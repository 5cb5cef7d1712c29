#pragma once
// The pieces the order screens are built of: white blocks of titled rows on the grouped
// background, labels in pixel sizes, and outlined buttons.
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace OrderBlocks {

void setFont(Label* label, int px, const QColor& color, bool bold);

template <class L = Label>
L* label(int px, const QColor& color, bool bold = false) {
    auto* l = new L();
    setFont(l, px, color, bold);
    return l;
}

// The grey page of an order screen: a scroll area over the screen, and a content widget whose
// column holds the blocks 10 apart within margins. The screen puts the content in the scroll
// area once it is filled.
struct Page {
    QScrollArea* scroll;
    QWidget* content;
    QVBoxLayout* column;
};
Page page(QWidget* screen, const QMargins& margins);

// A block with a vertical layout of rows.
QWidget* block(const QColor& background = Qt::white);
// A titled row of a block: the title (80 wide), then the value.
void addRow(QWidget* block, const QString& title, Label* value, const QColor& titleColor = QColor(102, 102, 102));
// A white button outlined and lettered in one colour.
Button* outlineButton(const QColor& color);

// The consignee block of an order: name (bold) and phone on one line, the address below it,
// and at the right the button that completes a partial address.
struct Consignee {
    QWidget* block;
    Label* name;
    Label* tele;
    Label* address;
    QPushButton* complete;
};
// The screens differ only in these: nameHeight fixes the name line's height (0: as tall as its
// labels), addressHeight is the address's least height, buttonSize the button's.
Consignee consignee(const QColor& buttonColor, int nameHeight, int addressHeight, const QSize& buttonSize);

} // namespace OrderBlocks
