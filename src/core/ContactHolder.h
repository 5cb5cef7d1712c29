#pragma once
// One partner of the cached partner list. A partner is the same partner when the mobile is
// the same. Records are shared (the list, its sections and the screens hold the same record),
// so a rank set on one is seen everywhere until the list is replaced.
#include <QJsonValue>
#include <QString>
#include <memory>

class ContactHolder {
public:
    QJsonValue idd{QJsonValue::Undefined};     // "partner_id"
    QJsonValue name{QJsonValue::Undefined};    // "real_name"
    QJsonValue mobile{QJsonValue::Undefined};  // "partner_mobile": the record's identity
    QJsonValue headimg{QJsonValue::Undefined}; // "partner_logo"; "" when the server sent null
    bool isRead = false;
    QString gongxian;   // text of "partner_rebate"
    QString num;        // text of "partner_num"
    int index = 0;      // 1-based rank, 0 = none

    // idd, name, mobile and num; the rest at their defaults.
    std::shared_ptr<ContactHolder> makeCopy() const;

    bool operator==(const ContactHolder& o) const { return mobile == o.mobile; }
};

using ContactHolderPtr = std::shared_ptr<ContactHolder>;

size_t qHash(const ContactHolder& c, size_t seed = 0);
