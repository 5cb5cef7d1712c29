/*
 * Derives cart-line texts (spec and price) from a stock row and converts lines to and from archive
 * records. Two parallel tables, key names and member pointers, drive both toRecord and fromRecord,
 * so the key at each index pairs with the field at the same index.
 */
#include "core/ShopCarProduct.h"

#include "core/AddStock.h"
#include "platform/foundation/NSText.h"

namespace {

// A missing or null value has no text; anything else reads as the platform writes it.
QString valueText(const QJsonValue& v) {
    // A null QString here lets callers tell absence apart from an empty text by isNull.
    if (v.isUndefined() || v.isNull())
        return QString();
    return ns::text(v);
}

bool isBlank(const QString& s) { return s.trimmed().isEmpty(); }

// Both tables must keep the same length and order, or keys are written from and read into the
// wrong fields.
const char* const kKeys[] = {"supplier_id", "brand_id", "product_pic", "product_id", "sku_id",
                             "num", "selling_price", "size", "other_product_id"};

QString ShopCarProduct::* const kFields[] = {
    &ShopCarProduct::supplier_id, &ShopCarProduct::brand_id,      &ShopCarProduct::product_pic,
    &ShopCarProduct::product_id,  &ShopCarProduct::sku_id,        &ShopCarProduct::num,
    &ShopCarProduct::selling_price, &ShopCarProduct::size,        &ShopCarProduct::other_product_id};

} // namespace

QString ShopCarProduct::sizeText(const AddStock& row) {
    QString size = valueText(row.style1_value);
    // A missing first level becomes "" so the result is never null. For example, style1 "M",
    // style2 "Red" and a blank style3 give "M/Red".
    if (size.isNull())
        size = QStringLiteral("");
    for (const QJsonValue* v : {&row.style2_value, &row.style3_value}) {
        const QString level = valueText(*v);
        if (!isBlank(level))
            size += QLatin1Char('/') + level;
    }
    return size;
}

std::optional<QString> ShopCarProduct::sellingPriceFor(const QString& priceType, const AddStock& row,
                                                       const QString& customPrice) {
    if (priceType == QLatin1String("1"))
        return valueText(row.price);
    if (priceType == QLatin1String("0"))
        return valueText(row.selling_price);
    if (priceType == QLatin1String("2"))
        return customPrice;
    return std::nullopt;
}

QJsonObject ShopCarProduct::toRecord() const {
    QJsonObject record;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const QString& value = this->*kFields[i];
        // Null fields are left out while "" is written, so loading the record restores the
        // difference.
        if (!value.isNull())
            record.insert(QLatin1String(kKeys[i]), value);
    }
    return record;
}

std::optional<ShopCarProduct> ShopCarProduct::fromRecord(const QJsonObject& record) {
    ShopCarProduct line;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const QJsonValue v = record.value(QLatin1String(kKeys[i]));
        // A missing key leaves the field null, and a string is copied with "" kept as text. Any
        // other type (number, null, array) refuses the whole record.
        if (v.isString()) {
            const QString text = v.toString();
            line.*kFields[i] = text.isNull() ? QStringLiteral("") : text; // "" stays text
        }
        else if (!v.isUndefined())
            return std::nullopt;
    }
    return line;
}
