#pragma once
// One row of the seller's own goods ("productlist": on sale and sold out), read by the goods
// tab, the goods search, their cells and the goods picker. Fields hold the reply's JSON values
// as they came (a number stays a number, a missing key is undefined); read them through ns::.
#include <QJsonValue>
#include <QList>
#include <QMetaType>

class GoodManager {
public:
    QJsonValue agent_level{QJsonValue::Undefined}; // 0: own goods; else sold for a supplier
    QJsonValue merchant_id{QJsonValue::Undefined};
    QJsonValue merchant_name{QJsonValue::Undefined};
    QJsonValue brand_id{QJsonValue::Undefined};
    QJsonValue product_id{QJsonValue::Undefined};
    QJsonValue price{QJsonValue::Undefined};
    QJsonValue name{QJsonValue::Undefined};
    QJsonValue product_pic{QJsonValue::Undefined}; // "spic"
    QJsonValue share_url{QJsonValue::Undefined};   // "detail_url"
    QJsonValue stock{QJsonValue::Undefined};       // "stocks_num"
    QJsonValue detail_url{QJsonValue::Undefined};
    QJsonValue highest_price{QJsonValue::Undefined};
    QJsonValue lowest_price{QJsonValue::Undefined};
    QJsonValue max_profit{QJsonValue::Undefined};
    QJsonValue min_profit{QJsonValue::Undefined};
    QJsonValue max_agent_price{QJsonValue::Undefined};
    QJsonValue min_agent_price{QJsonValue::Undefined};

    static GoodManager fromObject(const QJsonObject& o);
    // The rows of a reply's "data": one per entry of its "products", in order. No "products"
    // gives an empty list; a "data" or list of the wrong kind gives an empty list too.
    static QList<GoodManager> setDataSource(const QJsonValue& data);
};
Q_DECLARE_METATYPE(GoodManager)
