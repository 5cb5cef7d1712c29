#pragma once
// The rules of the goods publishing form, apart from its screen: the checks before a submit,
// the "stock_list" rows, the text and file parts of the "addproduct" upload, and the layout
// of the pictures row.
#include "core/AddStock.h"
#include "core/Reason.h"

#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace FaBuForm {

inline constexpr int kMaxPictures = 10;

// One picture of the form: picked now (an image) or stored with the product (its address as
// the server gave it).
struct Picture {
    QImage image;
    QString address;
    bool isStored() const { return image.isNull(); }
};

// A spec row with a second dimension: its spec text is fixed, it cannot be deleted, and no
// row can be added while the first row is one.
bool isLocked(const AddStock& row);
// The text a value is checked and shown as: a missing value or null is empty.
QString valueText(const QJsonValue& value);

// The first failing check's message, in order: a picture, the name, the category, the brand,
// then per row the spec text, the price and the stock, each empty after trimming (a value the
// row does not hold is not empty); nullopt when everything passes. The form's own price and
// the form of an amount are the back-end's to judge.
std::optional<QString> check(const QList<Picture>& pictures, const QString& proName,
                             const Reason& fenLei, const Reason& pinPai, const QList<AddStock>& rows);

// The "stock_list" rows: {"sku_str", "price", "stock_num"} for a new row; when editing, a
// locked row that has a stock id goes back by its ids {"outer_id", "sku_id", "price",
// "stock_num"}.
QJsonArray stockList(const QList<AddStock>& rows, bool editing);

// The text parts ("product_id" only when editing); the upload adds the token.
QVariantMap textParts(const QString& productId, const Reason& fenLei, const Reason& pinPai,
                      const QString& proName, const QString& price, const QString& info,
                      const QJsonArray& stocks);

// One file part per picked picture, numbered by its position among all the pictures (stored
// ones count), so the numbers may have gaps.
QVariantList fileParts(const QList<Picture>& pictures);

// The pictures row: 70 × 70 tiles 80 apart from x = 15; an add tile after them while fewer
// than ten; the scrolling width.
struct PictureLayout {
    QList<QRect> tiles;
    std::optional<QRect> addTile;
    int contentWidth = 0;
};
PictureLayout pictureLayout(int count);

// The spec cell's text of a row: the three style values run together.
QString specText(const AddStock& row);

} // namespace FaBuForm
