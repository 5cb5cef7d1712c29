/*
 * Parses order lines from the "products" member of the order detail data through ModelList::parse.
 * Most values are kept as raw JSON, while two text fields are derived: the thumbnail's text and a
 * size label joined from the line's "sku" styles by sizeText.
 */
#include "orders/SporderProduct.h"

#include "core/ModelList.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"

QString SporderProduct::sizeText(const QJsonValue& sku) {
    const auto style = [&sku](const char* key) {
        return ns::labelText(ModelList::member(sku, QLatin1String(key)));
    };
    // The first style value is always the start of the text, even when empty.
    QString text = style("style1_value");
    // Styles "红", "", "XL" give "红/XL": the blank style2 adds no "/" and an empty text.
    for (const char* key : {"style2_value", "style3_value"}) {
        const QString value = style(key);
        if (!StringOps::isEmpty(value))
            text += QLatin1Char('/');
        text += value;
    }
    return text;
}

QList<SporderProduct> SporderProduct::setDataSource(const QJsonValue& data) {
    return ModelList::parse<SporderProduct>(ModelList::member(data, QStringLiteral("products")),
                                            [](const QJsonObject& o) {
        const auto v = [&o](const char* key) { return o.value(QLatin1String(key)); };
        SporderProduct p;
        p.product_name = v("product_name");
        p.selling_price = v("selling_price");
        p.purchase_price = v("purchase_price");
        p.num = v("num");
        p.pic_path = ns::labelText(v("thumb"));
        // The size label is built from the line's "sku" object instead of being kept as JSON.
        p.true_size = sizeText(v("sku"));
        p.profit = v("profit_price");
        p.is_return = v("is_return");
        p.pay_status = v("pay_status");
        p.order_product_id = v("order_product_id");
        p.can_type = v("can_type");
        return p;
    });
}

bool SporderProduct::canReturn() const {
    // is_return must be blank as text (no request yet) and can_type must read as 1.
    return StringOps::isEmpty(ns::labelText(is_return)) && ns::intValue(can_type) == 1;
}
