/*
 * Builds the payout-account list from a reply's "data" value, copying each field as an unconverted
 * QJsonValue.
 */
#include "finance/BankInfo.h"

#include "core/ModelList.h"

QList<BankInfo> BankInfo::setDataSource(const QJsonObject& reply) {
    return ModelList::parse<BankInfo>(reply.value(QStringLiteral("data")), [](const QJsonObject& o) {
        BankInfo b;
        b.bank_id = o.value(QStringLiteral("bank_id"));
        b.bank_name = o.value(QStringLiteral("bank_name"));
        b.bank_type = o.value(QStringLiteral("bank_type"));
        b.card_name = o.value(QStringLiteral("card_name"));
        b.card_no = o.value(QStringLiteral("card_no"));
        // The server's "id" becomes card_id, the field isEmpty tests, so a record whose "id" is
        // absent or null counts as no account.
        b.card_id = o.value(QStringLiteral("id"));
        b.merchant_id = o.value(QStringLiteral("merchant_id"));
        b.update_time = o.value(QStringLiteral("update_time"));
        return b;
    });
}
