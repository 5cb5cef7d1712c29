#pragma once
// One row of the goods that suppliers grant to the seller ("productgranted": the warehouse,
// the supplier goods list, the search's warehouse). Fields hold the reply's JSON values as
// they came; read them through ns::.
#include <QJsonValue>
#include <QList>
#include <QMetaType>

class Goods {
public:
    QJsonValue agent_level{QJsonValue::Undefined};
    QJsonValue product_id{QJsonValue::Undefined};
    QJsonValue merchant_name{QJsonValue::Undefined};
    QJsonValue price{QJsonValue::Undefined};
    QJsonValue highest_price{QJsonValue::Undefined};
    QJsonValue lowest_price{QJsonValue::Undefined};
    QJsonValue name{QJsonValue::Undefined};
    QJsonValue product_pic{QJsonValue::Undefined}; // "spic"
    QJsonValue stock{QJsonValue::Undefined};       // "stocks_num"
    QJsonValue is_add{QJsonValue::Undefined};      // non-zero: already on sale in the shop
    QJsonValue detail_url{QJsonValue::Undefined};
    QJsonValue max_profit{QJsonValue::Undefined};
    QJsonValue min_profit{QJsonValue::Undefined};
    QJsonValue merchant_id{QJsonValue::Undefined}; // the granting supplier
    QJsonValue max_agent_price{QJsonValue::Undefined};
    QJsonValue min_agent_price{QJsonValue::Undefined};

    static Goods fromObject(const QJsonObject& o);
    // As GoodManager::setDataSource.
    static QList<Goods> setDataSource(const QJsonValue& data);
};
Q_DECLARE_METATYPE(Goods)
