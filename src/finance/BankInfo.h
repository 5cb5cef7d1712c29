#pragma once
// A payout account of the seller: a bank card ("bank_type" "1") or an Alipay account ("2"),
// as the server sent it (read through ns::text). A record made with no data stands for "no
// account chosen yet".
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>

class BankInfo {
public:
    QJsonValue bank_id{QJsonValue::Undefined};
    QJsonValue bank_name{QJsonValue::Undefined};
    QJsonValue bank_type{QJsonValue::Undefined};
    QJsonValue card_name{QJsonValue::Undefined};
    QJsonValue card_no{QJsonValue::Undefined};
    QJsonValue card_id{QJsonValue::Undefined}; // "id"
    QJsonValue merchant_id{QJsonValue::Undefined};
    QJsonValue update_time{QJsonValue::Undefined};

    bool isEmpty() const { return card_id.isUndefined() || card_id.isNull(); }

    // The accounts under "data" of an "accountlist" reply, in the server's order.
    static QList<BankInfo> setDataSource(const QJsonObject& reply);
};

Q_DECLARE_METATYPE(BankInfo)
