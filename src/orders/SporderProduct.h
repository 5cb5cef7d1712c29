#pragma once
// One line of a purchase order (one SKU of one product), from "products" of the
// "orderdetail" reply. Values as they came; `pic_path` is read from "thumb", `profit` from
// "profit_price", and `true_size` is built from the line's "sku" styles.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>

class SporderProduct {
public:
    QJsonValue product_name{QJsonValue::Undefined};
    QJsonValue selling_price{QJsonValue::Undefined};
    QJsonValue purchase_price{QJsonValue::Undefined};
    QJsonValue num{QJsonValue::Undefined};
    QString pic_path; // the text form of "thumb"; "" when missing or null
    QString true_size;
    QJsonValue profit{QJsonValue::Undefined};
    QJsonValue is_return{QJsonValue::Undefined};
    QJsonValue pay_status{QJsonValue::Undefined};
    QJsonValue order_product_id{QJsonValue::Undefined};
    QJsonValue can_type{QJsonValue::Undefined};

    // The lines under "products" of the reply's "data", in their order; none without it.
    static QList<SporderProduct> setDataSource(const QJsonValue& data);

    // The style values of a "sku" object joined by "/": the first always, each later one
    // after a "/" when it is not blank. A missing "sku" or style counts as empty.
    static QString sizeText(const QJsonValue& sku);

    // After-sales may be asked for: no request yet (blank `is_return`) and `can_type` 1.
    bool canReturn() const;
};
Q_DECLARE_METATYPE(SporderProduct)
