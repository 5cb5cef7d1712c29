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
        b.card_id = o.value(QStringLiteral("id"));
        b.merchant_id = o.value(QStringLiteral("merchant_id"));
        b.update_time = o.value(QStringLiteral("update_time"));
        return b;
    });
}

QString BankInfo::maskedNumber(const QString& number) {
    const QString digits = number.trimmed();
    if (digits.size() <= 4)
        return digits;
    // Groups of four, as the card is printed, so the hidden part keeps the card's length.
    QString masked = QString(digits.size() - 4, QLatin1Char('*')) + digits.right(4);
    QString grouped;
    for (int i = 0; i < masked.size(); ++i) {
        if (i > 0 && (masked.size() - i) % 4 == 0)
            grouped += QLatin1Char(' ');
        grouped += masked.at(i);
    }
    return grouped;
}
