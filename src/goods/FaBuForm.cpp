/*
 * Keeps the publish form's rules as free functions over plain values, so the screen only gathers
 * its state and calls them. On a submit, check runs first; stockList then feeds textParts, and
 * fileParts adds the picked pictures. pictureLayout and specText serve the cells. A picture whose
 * image is null counts as stored, and this is how fileParts leaves out pictures the server already
 * holds.
 */
#include "goods/FaBuForm.h"

#include "platform/foundation/NSText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace FaBuForm {

// A row is locked as soon as its second style value has any text.
bool isLocked(const AddStock& row) {
    return !valueText(row.style2_value).isEmpty();
}

QString valueText(const QJsonValue& value) {
    return ns::labelText(value);
}

std::optional<QString> check(const QList<Picture>& pictures, const QString& proName,
                             const Reason& fenLei, const Reason& pinPai, const QList<AddStock>& rows) {
    if (pictures.isEmpty())
        return QStringLiteral("请添加商品图片");
    // The order of these checks decides which single message is shown when several fail.
    if (proName.isEmpty()) // a name of spaces is still a name
        return QStringLiteral("请添写商品名称");
    if (valueText(fenLei.exchange_reason_name).isEmpty())
        return QStringLiteral("请选择商品分类");
    if (valueText(pinPai.exchange_reason_name).isEmpty())
        return QStringLiteral("请选择商品品牌");
    // An undefined value counts as not blank, because the row does not hold that field. A null
    // value, an empty value or one of only spaces counts as blank.
    auto blank = [](const QJsonValue& v) { return !v.isUndefined() && valueText(v).trimmed().isEmpty(); };
    for (const AddStock& row : rows) {
        if (blank(row.style1_value))
            return QStringLiteral("商品规格不能为空");
        if (blank(row.price))
            return QStringLiteral("商品价格不能为空");
        if (blank(row.usable_qty))
            return QStringLiteral("商品库存不能为空");
    }
    return std::nullopt;
}

QJsonArray stockList(const QList<AddStock>& rows, bool editing) {
    QJsonArray list;
    for (const AddStock& row : rows) {
        // Example: when editing, a locked row with stock id "12" is sent by its outer_id and
        // sku_id. The same row while publishing, or any row without a stock id, is sent by its
        // sku_str.
        const bool byIds = editing && isLocked(row) && !valueText(row.stock_id).isEmpty();
        if (byIds)
            list.append(QJsonObject{{"outer_id", row.outer_id},
                                    {"sku_id", row.sku_id},
                                    {"price", row.price},
                                    {"stock_num", row.usable_qty}});
        else
            list.append(QJsonObject{{"sku_str", row.style1_value},
                                    {"price", row.price},
                                    {"stock_num", row.usable_qty}});
    }
    return list;
}

QVariantMap textParts(const QString& productId, const Reason& fenLei, const Reason& pinPai,
                      const QString& proName, const QString& price, const QString& info,
                      const QJsonArray& stocks) {
    // stock_list travels as one compact JSON string among the text parts. An empty productId means
    // a new product, so no "product_id" part is added.
    QVariantMap parts{{QStringLiteral("cid"), ns::text(fenLei.exchange_reason_id)},
                      {QStringLiteral("brand_id"), ns::text(pinPai.exchange_reason_id)},
                      {QStringLiteral("name"), proName},
                      {QStringLiteral("price"), price},
                      {QStringLiteral("detail_info"), info},
                      {QStringLiteral("stock_list"), QString::fromUtf8(QJsonDocument(stocks).toJson(QJsonDocument::Compact))}};
    if (!productId.isEmpty())
        parts.insert(QStringLiteral("product_id"), productId);
    return parts;
}

QVariantList fileParts(const QList<Picture>& pictures) {
    QVariantList files;
    // i counts over all pictures. With a stored picture at 0 and picked ones at 1 and 2, the files
    // are named product_pics[1].jpg and product_pics[2].jpg, all under the key product_pics[].
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures[i].isStored())
            continue;
        files.append(QVariantMap{{QStringLiteral("file"), pictures[i].image},
                                 {QStringLiteral("name"), QStringLiteral("product_pics[%1].jpg").arg(i)},
                                 {QStringLiteral("key"), QStringLiteral("product_pics[]")}});
    }
    return files;
}

// Example with count 3: tiles at x 15, 95 and 175, the add tile at 255, width 335. With count 10:
// the last tile is at x 735, there is no add tile, and the width is 815.
PictureLayout pictureLayout(int count) {
    PictureLayout layout;
    for (int i = 0; i < count; ++i)
        layout.tiles.append(QRect(15 + 80 * i, 0, 70, 70));
    if (count >= kMaxPictures) {
        layout.contentWidth = 80 * count + 15;
    } else {
        layout.addTile = QRect(80 * count + 15, 0, 70, 70);
        layout.contentWidth = 80 * count + 95;
    }
    return layout;
}

QString specText(const AddStock& row) {
    return valueText(row.style1_value) + valueText(row.style2_value) + valueText(row.style3_value);
}

} // namespace FaBuForm
