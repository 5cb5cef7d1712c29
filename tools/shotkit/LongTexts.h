#pragma once
// The long texts sellers meet (a product name of 47 characters, spec values of 28 and 11), given
// to the demo goods and orders before a shot, so the shots show how text that does not fit its
// place is shown.
#include <QString>

class DemoStore;

namespace shots {

extern const QString kLongGoodsName;
extern const QString kLongSpecValue;  // 28 characters
extern const QString kShortSpecValue; // 11 characters

// Goods `productId` takes the long name; its spec rows that carry its first row's level-1 value
// take the long value there, and those that carry its first row's level-2 value the short one.
// False, said on stderr, when the goods are not there.
bool lengthenGoods(DemoStore& store, const QString& productId);

// The first line of order `orderSn` takes the long name and the two spec values, and the order the
// long name in the list. False, said on stderr, when the order has no line.
bool lengthenOrderLine(DemoStore& store, const QString& orderSn);

} // namespace shots
