/*
 * Builds Contacts records from server JSON. fromMember copies member fields as raw QJsonValues and
 * turns only the photo into an address. fromGroup reads group rows. setData and setData1 differ in
 * where the list sits in the reply and which key holds the level. shown and hasRemark turn values
 * into display text.
 */
#include "customers/Contacts.h"

#include "core/Attachments.h"
#include "platform/foundation/NSText.h"

#include <QJsonArray>

namespace {

// The picture's address under the attachments base; a path that could leave that folder (a
// ".." segment, a scheme, a backslash) gives none.
QJsonValue photoAddress(const QJsonValue& path) {
    // A missing, numeric or null photo gives Undefined, as does an empty address below, so photo
    // is either a non-empty string or Undefined.
    if (!path.isString())
        return QJsonValue::Undefined;
    const QString address = Attachments::url(path.toString().trimmed());
    if (address.isEmpty())
        return QJsonValue::Undefined;
    return address;
}

QList<ContactsPtr> build(const QJsonValue& list, const QString& levelKey) {
    QList<ContactsPtr> out;
    // A non-array list gives no records; a non-object element still yields a record, built from an
    // empty object with every field Undefined.
    for (const QJsonValue& v : list.toArray())
        out.append(Contacts::fromMember(v.toObject(), levelKey));
    return out;
}

} // namespace

ContactsPtr Contacts::fromMember(const QJsonObject& m, const QString& levelKey) {
    auto c = std::make_shared<Contacts>();
    c->status = m.value(QStringLiteral("member_status"));
    c->agent_member_id = m.value(QStringLiteral("agent_member_id"));
    c->check_address = m.value(QStringLiteral("check_address"));
    c->city = m.value(QStringLiteral("city"));
    c->district = m.value(QStringLiteral("district"));
    c->member_id = m.value(QStringLiteral("member_id"));
    c->name = m.value(QStringLiteral("member_name"));
    c->phoneNmu = m.value(QStringLiteral("phone"));
    c->province = m.value(QStringLiteral("province"));
    c->street = m.value(QStringLiteral("street"));
    c->sub_agent_member_id = m.value(QStringLiteral("sub_agent_member_id"));
    c->trade_num = m.value(QStringLiteral("trade_num"));
    c->discount_tpl_id = m.value(QStringLiteral("discount_tpl_id"));
    c->discount_tpl_name = m.value(QStringLiteral("discount_tpl_name"));
    // The level key is passed in because the two list replies store the level under different
    // names.
    c->discount_tpl_level = m.value(levelKey);
    c->real_name = m.value(QStringLiteral("real_name"));
    c->login_name = m.value(QStringLiteral("login_name"));
    c->nick_name = m.value(QStringLiteral("nick_name"));
    c->photo = photoAddress(m.value(QStringLiteral("photo")));
    return c;
}

ContactsPtr Contacts::fromGroup(const QJsonObject& g) {
    auto c = std::make_shared<Contacts>();
    c->groupId = g.value(QStringLiteral("group_id"));
    c->groupName = g.value(QStringLiteral("group_name"));
    c->type = g.value(QStringLiteral("type"));
    c->number = g.value(QStringLiteral("num"));
    return c;
}

QList<ContactsPtr> Contacts::setData(const QJsonObject& reply) {
    // The list sits at data.member_info_list; a level missing anywhere on that path gives an empty
    // list.
    return build(reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("member_info_list")),
                 QStringLiteral("discount_tpl_level"));
}

QList<ContactsPtr> Contacts::setData1(const QJsonObject& reply) {
    // Here data itself is the array, and each member's level is under "level".
    return build(reply.value(QStringLiteral("data")), QStringLiteral("level"));
}

bool Contacts::hasRemark(const QJsonValue& nickName) {
    const QString remark = shown(nickName);
    // An empty nickname or the placeholder "备注空" both count as no remark.
    return !remark.isEmpty() && remark != QStringLiteral("备注空");
}

QString Contacts::shown(const QJsonValue& v) {
    return ns::labelText(v);
}
