#pragma once
// One spec (SKU) row of a product with its stock. Every field is read from the key of its own
// name and keeps the JSON value as it came; a new row has the three style values "".
#include <QJsonValue>
#include <QList>

class AddStock {
public:
    QJsonValue occupy_qty{QJsonValue::Undefined};
    QJsonValue outer_id{QJsonValue::Undefined};
    QJsonValue price{QJsonValue::Undefined};
    QJsonValue selling_price{QJsonValue::Undefined};
    QJsonValue sku_id{QJsonValue::Undefined};
    QJsonValue stock_id{QJsonValue::Undefined};
    QJsonValue style1_id{QJsonValue::Undefined};
    QJsonValue style1_name{QJsonValue::Undefined};
    QJsonValue style1_value = QStringLiteral("");
    QJsonValue style2_id{QJsonValue::Undefined};
    QJsonValue style2_name{QJsonValue::Undefined};
    QJsonValue style2_value = QStringLiteral("");
    QJsonValue style3_id{QJsonValue::Undefined};
    QJsonValue style3_name{QJsonValue::Undefined};
    QJsonValue style3_value = QStringLiteral("");
    QJsonValue usable_qty{QJsonValue::Undefined};

    // The spec rows of a product (callers pass the reply's "data"."stocks"). Not an array,
    // or an element that is not an object: empty.
    static QList<AddStock> setDataSourcestock(const QJsonValue& stocks);
};
