#pragma once
// Pure rules of the customer screens: what a search sends, how a member row reads, which
// ids an import sends, and how the member detail is laid out.
#include "core/SporderList.h"
#include "customers/Contacts.h"
#include "customers/SporderActions.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace CustomerRules {

// Contact types: "1" distributor members, "2" ordinary customers.
inline const QString kDistributors = QStringLiteral("1");
inline const QString kCustomers = QStringLiteral("2");
inline const QString kNoRemark = QStringLiteral("备注空");
inline const QString kApproved = QStringLiteral("已审核");

// "memberinfodist" for type "1", else "memberinfo".
QString listAction(const QString& contype);

// The search key of a typed text: "phone" when it is a number (digits only, the empty text
// too), else "member_name".
QString searchKey(const QString& text);

// The member's name as shown: "name(remark)" with the remark in light grey when there is a
// remark, else the name alone (rich text, escaped).
QString nameText(const Contacts& member);
// The same as one plain line, "name(remark)" or the name alone.
QString nameLine(const Contacts& member);

struct Badge {
    bool changed = false; // false: an unknown type leaves the badge as it was
    QString text;
    QColor color;
};
// The level badge of a member row for the contact type.
Badge badge(const Contacts& member, const QString& contype);

// "17;5;9": the member ids of the ticked records, in list order.
QString importIds(const QList<ContactsPtr>& list);

// The group row's count: "" for a missing count; else its "%@" text.
QString countText(const QJsonValue& number);
// Whether a known count makes the row expandable ("0" does not); nullopt when unknown.
std::optional<bool> countExpandable(const QJsonValue& number);

// ---- the member detail ----------------------------------------------------------------------
// The card line "name   mobile" and the address as one text, each part isolated from the next.
QString cardLine(const QString& name, const QString& mobile);
QString addressLine(const QString& province, const QString& city, const QString& district, const QString& street);

struct DetailRow {
    QString prototype; // "info123" …
    QString title;
    QString value;
};
bool isPartner(const QString& type);
bool isApprovedPartner(const Contacts& member, const QString& type);
int detailRowCount(const Contacts& member, const QString& type, int section);
DetailRow detailRow(const Contacts& member, const QString& type, int section, int row);
bool hasGroup(const Contacts& member); // groupId neither missing nor "0"

// The edit request of the form or of the remark: every text sent as it is, a missing or null
// value as "" (never "(null)").
QVariantMap memberParams(const QString& agentMemberId, const QString& phone, const QString& name,
                         const QString& province, const QString& city, const QString& street,
                         const QString& district);
QVariantMap remarkParams(const QString& agentMemberId, const Contacts& member, const QString& nickName);

// What a row button of a member's order does (1 left, 2 right): the right button pays an
// unpaid or partly paid order and shares a gift still to be sent; otherwise the order's
// state decides, as in the order list.
SporderActions::Action memberOrderAction(int button, const SporderList& order);

} // namespace CustomerRules
