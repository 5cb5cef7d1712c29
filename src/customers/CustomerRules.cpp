/*
 * Holds the rules the customer screens share: which server action and search key fit a contact
 * type or a text, and how a member's name, remark and level badge read. It also covers how a group
 * row's count shows, which rows the customer detail has and what they say, the parameter maps for
 * saving a member, and which order action a member order's button triggers. Values from Contacts
 * are read through Contacts::shown, so a missing value or a null counts as empty text.
 */
#include "customers/CustomerRules.h"

#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"

namespace CustomerRules {

QString listAction(const QString& contype) {
    // Distributor members are listed with "memberinfodist", every other type with "memberinfo".
    return contype == kDistributors ? QStringLiteral("memberinfodist") : QStringLiteral("memberinfo");
}

QString searchKey(const QString& text) {
    return StringOps::isNumber(text) ? QStringLiteral("phone") : QStringLiteral("member_name");
}

namespace {
// The name in black, then the rest (the remark in brackets) in light grey.
QString nameMarkup(const QString& name, const QString& rest) {
    // Both parts are HTML-escaped, and the name goes through ns::isolated only when a remark
    // follows it.
    QString markup = QStringLiteral("<span style=\"color:#000000\">%1</span>")
                         .arg((rest.isEmpty() ? name : ns::isolated(name)).toHtmlEscaped());
    if (!rest.isEmpty())
        markup += QStringLiteral("<span style=\"color:#aaaaaa\">%1</span>").arg(rest.toHtmlEscaped());
    return markup;
}

QString remarkPart(const Contacts& member) {
    // A remark that Contacts::hasRemark rejects, such as "" or "备注空", adds nothing; otherwise it
    // reads "(remark)".
    return Contacts::hasRemark(member.nick_name) ? QStringLiteral("(%1)").arg(ns::isolated(Contacts::shown(member.nick_name)))
                                                 : QString();
}
} // namespace

QString nameText(const Contacts& member) { return nameMarkup(Contacts::shown(member.name), remarkPart(member)); }

QString nameLine(const Contacts& member) {
    const QString remark = remarkPart(member);
    // This is the plain-text form; with no remark, the name is returned untouched.
    return remark.isEmpty() ? Contacts::shown(member.name) : ns::isolated(Contacts::shown(member.name)) + remark;
}

Badge badge(const Contacts& member, const QString& contype) {
    if (contype == kDistributors) {
        const QString status = Contacts::shown(member.status);
        // Distributors that are not yet approved or are frozen get a grey badge, all others pink;
        // the badge text is their discount level.
        const bool grey = status == QStringLiteral("未审核") || status == QStringLiteral("冻结");
        return {true, Contacts::shown(member.discount_tpl_level), grey ? QColor(Qt::gray) : QColor(255, 41, 104)};
    }
    if (contype == kCustomers)
        return {true, QStringLiteral("普通"), QColor(0, 122, 255)};
    // Any other type gives an empty Badge.
    return {};
}

QString importIds(const QList<ContactsPtr>& list) {
    // Only selected, non-null records count. Two selected members give their ids joined as "a;b",
    // and none gives an empty string.
    QStringList ids;
    for (const ContactsPtr& c : list)
        if (c && c->isSelect)
            ids.append(ns::text(c->member_id));
    return ids.join(QLatin1Char(';'));
}

QString countText(const QJsonValue& number) {
    const QString t = ns::text(number);
    // ns::text gives "(null)" for a missing count, which shows as empty text rather than as that
    // word.
    return t == QLatin1String("(null)") ? QString() : ns::labelText(number);
}

std::optional<bool> countExpandable(const QJsonValue& number) {
    if (ns::text(number) == QLatin1String("(null)"))
        return std::nullopt;
    return ns::text(number) != QLatin1String("0");
}

bool isPartner(const QString& type) { return type == QLatin1String("1"); }

bool isApprovedPartner(const Contacts& member, const QString& type) {
    return isPartner(type) && Contacts::shown(member.status) == kApproved;
}

bool hasGroup(const Contacts& member) {
    const QString id = Contacts::shown(member.groupId);
    // Both an empty id and "0", the id of the "全部" row, mean the member is in no group.
    return !id.isEmpty() && id != QLatin1String("0");
}

int detailRowCount(const Contacts& member, const QString& type, int section) {
    switch (section) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 1;
    // Only an approved partner gets the second row of section 3, the sales row that detailRow
    // builds.
    case 3: return isApprovedPartner(member, type) ? 2 : 1;
    default: return 0;
    }
}

QString cardLine(const QString& name, const QString& mobile) {
    return QStringLiteral("%1   %2").arg(ns::isolated(name), ns::isolated(mobile));
}

QString addressLine(const QString& province, const QString& city, const QString& district, const QString& street) {
    // The parts are joined with no separator between them.
    return ns::isolated(province) + ns::isolated(city) + ns::isolated(district) + ns::isolated(street);
}

DetailRow detailRow(const Contacts& m, const QString& type, int section, int row) {
    const bool partner = isPartner(type);
    const auto s = [](const QJsonValue& v) { return Contacts::shown(v); };
    if (section == 0)
        return {QStringLiteral("info123"), s(m.name), s(m.phoneNmu)};
    // Section 1 differs by type: partners show their level, their status and an open/freeze row,
    // while customers show fixed texts and an invitation row.
    if (section == 1 && row == 0)
        return partner ? DetailRow{QStringLiteral("info234"), QStringLiteral("微商等级"), s(m.discount_tpl_level)}
                       : DetailRow{QStringLiteral("info234"), QStringLiteral("客户级别"), QStringLiteral("普通客户")};
    if (section == 1 && row == 1)
        return partner ? DetailRow{QStringLiteral("info234"), QStringLiteral("微商状态"), s(m.status)}
                       : DetailRow{QStringLiteral("info234"), QStringLiteral("客户状态"), QStringLiteral("正常")};
    if (section == 1 && row == 2)
        return partner ? DetailRow{QStringLiteral("info456"), QStringLiteral("开通/冻结"), {}}
                       : DetailRow{QStringLiteral("info345"), QStringLiteral("微商邀请"), {}};
    if (section == 2)
        return {QStringLiteral("info567"), cardLine(s(m.name), s(m.phoneNmu)),
                addressLine(s(m.province), s(m.city), s(m.district), s(m.street))};
    if (section == 3 && row == 0)
        return {QStringLiteral("info678"), QStringLiteral("来往订单"), QStringLiteral("x%1").arg(s(m.trade_num))};
    if (section == 3 && row == 1)
        return {QStringLiteral("info234"), QStringLiteral("销售量"), {}};
    return {};
}

QVariantMap memberParams(const QString& agentMemberId, const QString& phone, const QString& name,
                         const QString& province, const QString& city, const QString& street,
                         const QString& district) {
    // A null QString becomes "", so each of the seven keys is sent with a text.
    const auto t = [](const QString& v) { return v.isNull() ? QStringLiteral("") : v; };
    return {{QStringLiteral("agent_member_id"), t(agentMemberId)}, {QStringLiteral("phone"), t(phone)},
            {QStringLiteral("member_name"), t(name)},              {QStringLiteral("province"), t(province)},
            {QStringLiteral("city"), t(city)},                     {QStringLiteral("street"), t(street)},
            {QStringLiteral("district"), t(district)}};
}

QVariantMap remarkParams(const QString& agentMemberId, const Contacts& m, const QString& nickName) {
    const auto s = [](const QJsonValue& v) { return Contacts::shown(v); };
    QVariantMap p = memberParams(agentMemberId, s(m.phoneNmu), s(m.name), s(m.province), s(m.city),
                                 s(m.street), s(m.district));
    p.insert(QStringLiteral("member_id"), s(m.member_id));
    // A null remark likewise becomes "".
    p.insert(QStringLiteral("nick_name"), nickName.isNull() ? QStringLiteral("") : nickName);
    return p;
}

SporderActions::Action memberOrderAction(int button, const SporderList& order) {
    const QString payStatus = ns::labelText(order.pay_status);
    // The pay check comes first, so button 2 on an unpaid or partly paid order pays even when the
    // order awaits sending.
    if (button == 2 && (payStatus == QStringLiteral("未支付") || payStatus == QStringLiteral("部分支付")))
        return SporderActions::Action::Pay;
    if (button == 2 && ns::labelText(order.order_status) == QStringLiteral("待送出"))
        return SporderActions::Action::ShareGift;
    // Every other case is decided by SporderActions::actionFor from the order type.
    return SporderActions::actionFor(button, ns::labelText(order.order_type), order.type);
}

} // namespace CustomerRules
