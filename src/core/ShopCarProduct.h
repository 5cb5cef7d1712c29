#pragma once
// One cart line: nine texts. A null QString is "no value" (a field nothing filled, such as
// other_product_id of a line added now) and stays distinct from "" through the archive.
#include <QJsonObject>
#include <QString>
#include <optional>

class AddStock;

class ShopCarProduct {
public:
    QString supplier_id;
    QString brand_id;
    QString product_pic;
    QString product_id;
    QString sku_id;
    QString num;
    QString selling_price;
    QString size;
    QString other_product_id;

    // The spec text of a row: style1_value, then "/style2_value" and "/style3_value" for the
    // levels that are not blank.
    static QString sizeText(const AddStock& row);
    // The line price for the sheet's price type: "1" retail (price), "0" agent
    // (selling_price), "2" the custom text as typed. Any other type gives nullopt.
    static std::optional<QString> sellingPriceFor(const QString& priceType, const AddStock& row,
                                                  const QString& customPrice);

    // Archive record under keys equal to the field names; a field without a value is left
    // out. A record with a value that is not text is refused.
    QJsonObject toRecord() const;
    static std::optional<ShopCarProduct> fromRecord(const QJsonObject& record);

    bool operator==(const ShopCarProduct& o) const = default;
};
