/*
 * Holds the invitation form's choices and the code and link that match them, with static helpers
 * for the picker options and for checking fields. Every choose call and usesEdited goes through
 * dropCode, which clears the code and link and advances the combination counter. A caller captures
 * combinationTicket before requesting a code or link, then passes it to codeArrived or
 * linkArrived, which refuse it once the counter has moved on. Choosing a supplier also advances a
 * separate supplier serial, for level lists fetched for that supplier.
 */
#include "customers/InviteForm.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/WholeTail.h"

QList<Reason> InviteForm::validityOptions() {
    // Each id is the number of hours sent as "hours" in invitecodeParams; the name is what the
    // picker and validityLabel show.
    return {Reason(QStringLiteral("720"), QStringLiteral("30天")),
            Reason(QStringLiteral("168"), QStringLiteral("7天")),
            Reason(QStringLiteral("24"), QStringLiteral("1天")),
            Reason(QStringLiteral("1"), QStringLiteral("1小时"))};
}

QList<Reason> InviteForm::usableOptions(const QList<Reason>& options) {
    QList<Reason> out;
    for (const Reason& r : options) {
        const QJsonValue& id = r.exchange_reason_id;
        // Ids that are non-empty strings or numbers are kept. Null, boolean, empty-string or
        // absent ids are left out.
        if ((id.isString() && !id.toString().isEmpty()) || id.isDouble())
            out.append(r);
    }
    return out;
}

InviteForm::Missing InviteForm::firstMissing(const QString& supplier, const QString& level,
                                             const QString& validity, const QString& num) {
    if (supplier.trimmed().isEmpty())
        return Missing::Supplier;
    if (level.trimmed().isEmpty())
        return Missing::Level;
    if (validity.trimmed().isEmpty())
        return Missing::Validity;
    if (num.trimmed().isEmpty())
        return Missing::Num;
    return Missing::None;
}

QString InviteForm::missingMessage(Missing missing) {
    switch (missing) {
    case Missing::Supplier: return QStringLiteral("请填写供应商");
    case Missing::Level: return QStringLiteral("请填写等级");
    case Missing::Validity: return QStringLiteral("请选择邀请码有效时间");
    case Missing::Num: return QStringLiteral("请填写邀请码使用次数");
    case Missing::None: break;
    }
    return {};
}

void InviteForm::dropCode() {
    m_code.clear();
    m_link.clear();
    // Advancing the counter makes every ticket handed out earlier stale. For example, a request
    // made with ticket 3 is refused after any edit moves the counter to 4.
    ++m_combination;
}

void InviteForm::chooseSupplier(const Reason& supplier) {
    m_supplierName = ns::text(supplier.exchange_reason_name);
    m_supplierId = ns::text(supplier.exchange_reason_id);
    // The previous level belonged to the old supplier, so it is cleared. The serial bump marks
    // level lists still on their way for that supplier as stale.
    m_levelName.clear();
    m_levelId.clear();
    ++m_supplierSerial;
    dropCode();
}

void InviteForm::chooseLevel(const Reason& level) {
    m_levelName = ns::text(level.exchange_reason_name);
    m_levelId = ns::text(level.exchange_reason_id);
    dropCode();
}

void InviteForm::chooseValidity(const Reason& validity) {
    m_validityName = ns::text(validity.exchange_reason_name);
    m_validityId = ns::text(validity.exchange_reason_id);
    dropCode();
}

void InviteForm::usesEdited() { dropCode(); }

QString InviteForm::summary() const {
    if (m_supplierName.isEmpty())
        return QStringLiteral("已选择:");
    if (m_levelName.isEmpty())
        return QStringLiteral("已选择:%1").arg(ns::isolated(m_supplierName));
    return QStringLiteral("已选择:%1/%2").arg(ns::isolated(m_supplierName), ns::isolated(m_levelName));
}

QString InviteForm::summary(const QFont& font, int width) const {
    // Nothing needs shortening until both the supplier and the level are chosen.
    if (m_supplierName.isEmpty() || m_levelName.isEmpty())
        return summary();
    return WholeTail::text(QStringLiteral("已选择:"), m_supplierName, QLatin1Char('/') + ns::isolated(m_levelName), font, width);
}

QString InviteForm::validityLabel() const { return QStringLiteral("有效时间:%1").arg(m_validityName); }

QString InviteForm::codeLabel() const { return m_code.isEmpty() ? pendingCode() : m_code; }

QVariantMap InviteForm::invitecodeParams(const QString& num) const {
    return {{QStringLiteral("supplier_id"), m_supplierId},
            {QStringLiteral("agent_level"), m_levelId},
            {QStringLiteral("num"), num},
            {QStringLiteral("hours"), m_validityId}};
}

bool InviteForm::codeArrived(quint64 ticket, const QString& code) {
    // A code for a combination edited since the request is refused and not stored.
    if (ticket != m_combination)
        return false;
    m_code = code;
    // Any link belonged to the previous code, so it goes when a new code arrives.
    m_link.clear();
    return true;
}

bool InviteForm::linkArrived(quint64 ticket, const QString& link) {
    // A link is kept only while a code for the same combination is held.
    if (ticket != m_combination || m_code.isEmpty())
        return false;
    m_link = link;
    return true;
}
