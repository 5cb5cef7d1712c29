#pragma once
// The brand bar over a goods list: a white strip of the brands' names (TamselSegmentControl)
// that reports the index of a tapped brand.
#include "core/TamselSegmentControl.h"
#include "goods/CatList.h"

#include <QList>

namespace BrandBar {

// A shown bar of the brands' names in frame, a child of parent; a tap hands its index to
// selected.
TamselSegmentControl* make(const QList<CatList>& brands, const QRectF& frame,
                           TamselSegmentControl::SelectedBlock selected, QWidget* parent);

} // namespace BrandBar
