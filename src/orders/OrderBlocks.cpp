/*
 * Builds the widgets the order screens share: a grey scroll page with a spaced column, padded
 * blocks, fixed-height titled rows, outlined buttons, and the consignee block assembled from
 * these. A caller makes a page, fills its column with blocks made here, then puts the content into
 * the scroll area itself. addRow and consignee both rely on the block's layout being the
 * QVBoxLayout that block() installs.
 */
#include "orders/OrderBlocks.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace OrderBlocks {

// Starts from the label's own font, so its family and other attributes stay; only the pixel size
// and the weight change.
void setFont(Label* label, int px, const QColor& color, bool bold) {
    QFont f = label->font();
    f.setPixelSize(px);
    f.setBold(bold);
    label->setFont(f);
    ViewColors::setTextColor(label, color);
}

// The screen and the content both get the grouped colour, so the space around the blocks shows
// grey whether or not the content fills the viewport.
Page page(QWidget* screen, const QMargins& margins) {
    const QColor grouped = ::Style::groupedBackground();
    ViewColors::setBackgroundColor(screen, grouped);
    Page p;
    p.scroll = new QScrollArea(screen);
    p.scroll->setFrameShape(QFrame::NoFrame);
    // Widget-resizable makes the content follow the scroll area's width; with the horizontal bar
    // off, the column never scrolls sideways.
    p.scroll->setWidgetResizable(true);
    p.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content has no parent here; it gets one only when the screen puts it into the scroll
    // area.
    p.content = new QWidget;
    ViewColors::setBackgroundColor(p.content, grouped);
    p.column = new QVBoxLayout(p.content);
    p.column->setContentsMargins(margins);
    p.column->setSpacing(10);
    return p;
}

QWidget* block(const QColor& background) {
    auto* w = new QWidget;
    ViewColors::setBackgroundColor(w, background);
    auto* v = new QVBoxLayout(w);
    // 15 at each side and 6 above and below; the rows inside are spaced by their own fixed height,
    // not by layout spacing.
    v->setContentsMargins(15, 6, 15, 6);
    v->setSpacing(0);
    return w;
}

void addRow(QWidget* blockView, const QString& title, Label* value, const QColor& titleColor) {
    auto* row = new QWidget;
    // 34 high whatever the value holds, so every row of a block has the same pitch.
    row->setFixedHeight(34);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* t = label(14, titleColor);
    t->setText(title);
    // A fixed 80 lines every row's value up in one column; the value takes the rest of the row
    // through stretch 1.
    t->setFixedWidth(80);
    h->addWidget(t);
    h->addWidget(value, 1);
    // Precondition: blockView was made by block(), whose layout is a QVBoxLayout; the static_cast
    // does not check this.
    static_cast<QVBoxLayout*>(blockView->layout())->addWidget(row);
}

Button* outlineButton(const QColor& color) {
    auto* b = new Button;
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 3px;"
                                    " background: white; font-size: 14px; }")
                         .arg(ViewColors::css(color)));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

Consignee consignee(const QColor& buttonColor, int nameHeight, int addressHeight, const QSize& buttonSize) {
    Consignee c;
    c.block = block();
    auto* column = static_cast<QVBoxLayout*>(c.block->layout());
    c.name = label(15, QColor(51, 51, 51), true);
    c.tele = label(15, QColor(51, 51, 51));
    c.tele->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed height needs a row widget; without one the line is a bare layout, as tall as its
    // labels.
    QHBoxLayout* nameLine = nullptr;
    if (nameHeight > 0) {
        auto* nameRow = new QWidget;
        nameRow->setFixedHeight(nameHeight);
        nameLine = new QHBoxLayout(nameRow);
        nameLine->setContentsMargins(0, 0, 0, 0);
        column->addWidget(nameRow);
    } else {
        nameLine = new QHBoxLayout;
        column->addLayout(nameLine);
    }
    // The phone takes what it needs, but however long it is the name keeps its caption and a
    // few characters.
    const QFontMetricsF nameMetrics(c.name->font());
    // Caption advance plus four ideograph advances, rounded up. If each ideograph advances 15 px
    // and the colon 5, that is 45 + 5 + 60 = 110 px. With stretch 1 the name also gets whatever
    // width the phone leaves.
    c.name->setMinimumWidth(
        int(std::ceil(nameMetrics.horizontalAdvance(QStringLiteral("收件人:")) + 4 * nameMetrics.horizontalAdvance(QChar(0x4E00)))));
    nameLine->addWidget(c.name, 1);
    nameLine->addWidget(c.tele);
    c.address = label(14, QColor(102, 102, 102));
    c.address->setWordWrap(true);
    // A least height, not a fixed one: a wrapped long address makes the block taller than
    // addressHeight.
    c.address->setMinimumHeight(addressHeight);
    c.complete = outlineButton(buttonColor);
    c.complete->setText(QStringLiteral("补全地址"));
    c.complete->setFixedSize(buttonSize);
    column->addWidget(c.address);
    // Kept at its fixed size at the right edge instead of stretching across the column.
    column->addWidget(c.complete, 0, Qt::AlignRight);
    return c;
}

} // namespace OrderBlocks
