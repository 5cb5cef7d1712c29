#pragma once
// The look the record rows of the order and return lists share: plain-text labels of one size
// and colour, the bordered goods picture and the goods name, the pink state, the row buttons,
// and the lines of the row's top (grey gap, state) and of its goods and buttons.
#include "platform/uikit/Label.h"

#include <QColor>
#include <QString>

class Label;
class QPushButton;
class QWidget;

namespace RecordRowLook {

Label* label(QWidget* parent, int pixelSize, const QColor& color, bool bold = false);
Label* picture(QWidget* parent);   // 1-point border RGB(224, 225, 225) on light grey
Label* goodsName(QWidget* parent); // 14 px, near black, two whole lines from the top left
Label* state(QWidget* parent);     // 14 px pink, right-aligned
QWidget* gap(QWidget* parent);      // the grey band that sets rows apart
// A 14 px row button styled by sheet; a title shows it, an empty one hides it.
QPushButton* button(QWidget* parent, const QString& sheet);
void setButtonTitle(QPushButton* button, const QString& title);

// The gap across the top, 10 high; the state right below it at the right end, lineHeight high.
void layoutTop(QWidget* gap, Label* state, int width, int lineHeight);
// The 70-point picture at the left and the name beside it, both from top.
void layoutGoods(Label* picture, Label* name, int top, int width);
// The two 85 × 32 buttons at the right end.
void layoutButtons(QPushButton* left, QPushButton* right, int top, int width);

} // namespace RecordRowLook
