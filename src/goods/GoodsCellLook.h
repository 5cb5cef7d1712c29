#pragma once
// The look the goods cells share: the bordered picture, the labels and the row buttons.
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"

#include <QColor>
#include <QJsonValue>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;
class StrikeThroughLabel;
namespace GoodsText { struct RowTexts; }

namespace GoodsCellLook {

inline const QColor kPrice = Style::pink();
inline const QColor kGrey{102, 102, 102};

Label* picture(QWidget* parent); // 1-point border RGB(224, 225, 225), radius 4
Label* label(QWidget* parent, int pixelSize, const QColor& color = Qt::black, bool bold = false);
// A label whose font shrinks until its text fits its width.
Label* fittingLabel(QWidget* parent, int pixelSize, const QColor& color = Qt::black);
// A goods name of 15 pixels: two whole lines at most from the top left, in its own size, the
// last ending in "…" when it goes on.
Label* goodsName(QWidget* parent);
QPushButton* button(const QString& title, QWidget* parent, const QString& icon = {});
Label* tag(QWidget* parent); // the small "自营商品"/"代销商品" mark
// A row button (as button()) that runs onTap when pressed.
QPushButton* actionButton(const QString& title, QWidget* parent, std::function<void()> onTap);

// A frameless 14-pixel text field of the publishing form's rows.
QLineEdit* formField(QWidget* parent, const QString& placeholder);

// The line under a row's second line: the agent price from x, the stock at the row's right end.
void layoutAgentLine(Label* agentPrice, Label* stock, int x, int top, int width);

// The top of every goods row: the picture, the name (goodsName), the price, a second
// line under the price (earnings or stock, never struck through) and the own/supplier tag.
struct Headline {
    Headline(QWidget* cell, const QColor& secondColor);
    // Shows the row's texts (the second line's own) and loads its picture.
    void show(const GoodsText::RowTexts& texts, const QString& secondLine, const QJsonValue& pictureAddress);
    // The picture square at (12, 12), the texts from 10 points right of it; the second line
    // starts secondIndent points from there. Returns where the texts start.
    int layout(int width, int pictureSide, int titleTop, int titleHeight, int priceTop, int secondTop,
               int secondIndent = 0) const;

    Label* pic;
    Label* title;
    Label* price;
    StrikeThroughLabel* second;
    Label* ziYing;
};

} // namespace GoodsCellLook
