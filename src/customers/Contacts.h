#pragma once
// A customer of the seller as the member actions return it; the same record stands for a
// customer group (its group fields filled) in the customer list and group management. Values
// stay as the reply gave them: a missing key is undefined, a JSON null stays null.
//
// Records are shared (ContactsPtr): the customer detail changes the very record the list
// holds, so the list shows the change when the seller comes back.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>

class Contacts;
using ContactsPtr = std::shared_ptr<Contacts>;

class Contacts {
public:
    QJsonValue member_id{QJsonValue::Undefined};
    QJsonValue agent_member_id{QJsonValue::Undefined};
    QJsonValue province{QJsonValue::Undefined};
    QJsonValue city{QJsonValue::Undefined};
    QJsonValue district{QJsonValue::Undefined};
    QJsonValue street{QJsonValue::Undefined};
    QJsonValue trade_num{QJsonValue::Undefined};
    QJsonValue check_address{QJsonValue::Undefined};
    QJsonValue sub_agent_member_id{QJsonValue::Undefined};
    QJsonValue discount_tpl_id{QJsonValue::Undefined};
    QJsonValue discount_tpl_name{QJsonValue::Undefined};
    QJsonValue discount_tpl_level{QJsonValue::Undefined};
    QJsonValue real_name{QJsonValue::Undefined};
    QJsonValue login_name{QJsonValue::Undefined};
    QJsonValue photo{QJsonValue::Undefined}; // a full address, or undefined without a picture
    QJsonValue nick_name{QJsonValue::Undefined};
    QJsonValue name{QJsonValue::Undefined};      // "member_name"
    QJsonValue number{QJsonValue::Undefined};    // group: "num"
    QJsonValue groupId{QJsonValue::Undefined};   // group: "group_id"
    QJsonValue type{QJsonValue::Undefined};      // group: "type"
    QJsonValue phoneNmu{QJsonValue::Undefined};  // "phone"
    QJsonValue groupName{QJsonValue::Undefined}; // group: "group_name"
    QJsonValue status{QJsonValue::Undefined};    // "member_status"
    bool isSelect = false;
    bool isExpand = false;

    // Builder A: the members under "data" → "member_info_list", level from "discount_tpl_level".
    static QList<ContactsPtr> setData(const QJsonObject& reply);
    // Builder B: "data" is the array of members, level from "level".
    static QList<ContactsPtr> setData1(const QJsonObject& reply);

    // One member object read into a new record; levelKey names the level's key.
    static ContactsPtr fromMember(const QJsonObject& member, const QString& levelKey);
    // A group record from one element of "membergroup"'s "data".
    static ContactsPtr fromGroup(const QJsonObject& group);

    // The remark counts only when it is a text other than "" and "备注空".
    static bool hasRemark(const QJsonValue& nickName);
    // "%@" of a value for texts the customer sees: nothing for a missing value or a null.
    static QString shown(const QJsonValue& v);
};

Q_DECLARE_METATYPE(ContactsPtr)
