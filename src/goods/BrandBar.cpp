/*
 * Builds the bar from the brands' names in list order, so a tapped index is also an index into the
 * same brand list. WA_StyledBackground lets the stylesheet paint the white background.
 */
#include "goods/BrandBar.h"

TamselSegmentControl* BrandBar::make(const QList<CatList>& brands, const QRectF& frame,
                                     TamselSegmentControl::SelectedBlock selected, QWidget* parent) {
    QStringList titles;
    for (const CatList& c : brands)
        titles << c.cat_name;
    auto* bar = new TamselSegmentControl(frame, titles, std::move(selected), parent);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: white;"));
    bar->show();
    return bar;
}
