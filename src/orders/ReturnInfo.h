#pragma once
// One exchange record: the request, its state ("申请" while it waits), the answer and the
// addresses of the evidence pictures. Values as they came.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

class ReturnInfo {
public:
    QJsonValue exchange_id{QJsonValue::Undefined};
    QJsonValue channels_user_id{QJsonValue::Undefined};
    QJsonValue order_id{QJsonValue::Undefined};
    QJsonValue consignee{QJsonValue::Undefined};
    QJsonValue telephone{QJsonValue::Undefined};
    QJsonValue order_sn{QJsonValue::Undefined};
    QJsonValue message{QJsonValue::Undefined};
    QJsonValue express_num{QJsonValue::Undefined};
    QJsonValue create_time{QJsonValue::Undefined};
    QJsonValue return_status{QJsonValue::Undefined};
    QJsonValue finish_time{QJsonValue::Undefined};
    QJsonValue product_name{QJsonValue::Undefined};
    QJsonValue appearance{QJsonValue::Undefined};
    QJsonValue packaging{QJsonValue::Undefined};
    QJsonValue problem_type{QJsonValue::Undefined};
    QJsonValue exchange_reason_id{QJsonValue::Undefined};
    QStringList problem_pic; // complete addresses
    QJsonValue num{QJsonValue::Undefined};
    QJsonValue handle_msg{QJsonValue::Undefined};

    // The records under "data"; an element that is not an object voids the list. Each picture
    // path becomes its address under the attachments base; a path that is not text, or one
    // that could leave the attachments folder, is skipped.
    static QList<ReturnInfo> setDataSource(const QJsonObject& reply);
};
