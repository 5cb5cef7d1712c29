#pragma once
// The look the goods cells share: the bordered picture, the labels and the row buttons.
#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace GoodsCellLook {

inline const QColor kPrice{255, 41, 104};
inline const QColor kGrey{102, 102, 102};

QLabel* picture(QWidget* parent); // 1-point border RGB(224, 225, 225), radius 4
QLabel* label(QWidget* parent, int pixelSize, const QColor& color = Qt::black, bool bold = false);
// A label whose font shrinks until its text fits its width.
QLabel* fittingLabel(QWidget* parent, int pixelSize, const QColor& color = Qt::black);
QPushButton* button(const QString& title, QWidget* parent, const QString& icon = {});
QLabel* tag(QWidget* parent); // the small "自营商品"/"代销商品" mark

} // namespace GoodsCellLook
