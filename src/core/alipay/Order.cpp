#include "core/alipay/Order.h"

#include "core/alipay/RSADataSigner.h"
#include "platform/foundation/AppConfig.h"

#include <QRegularExpression>

namespace {

struct Field {
    const char* key;
    QString Order::*member;
};

constexpr Field kFields[] = {
    {"partner", &Order::partner},
    {"seller_id", &Order::seller},
    {"out_trade_no", &Order::tradeNO},
    {"subject", &Order::productName},
    {"body", &Order::productDescription},
    {"total_fee", &Order::amount},
    {"notify_url", &Order::notifyURL},
    {"service", &Order::service},
    {"payment_type", &Order::paymentType},
    {"_input_charset", &Order::inputCharset},
    {"it_b_pay", &Order::itBPay},
    {"show_url", &Order::showUrl},
    {"sign_date", &Order::rsaDate},
    {"app_id", &Order::appID},
};

QString pair(const QString& key, const QString& value) {
    return key + QStringLiteral("=\"") + value + u'"';
}

bool fullMatch(const QRegularExpression& re, const QString& value) {
    return re.match(value).hasMatch();
}

} // namespace

QString Order::description() const {
    QString text;
    for (const Field& f : kFields) {
        const QString& value = this->*f.member;
        if (value.isNull())
            continue;
        // Every pair but the partner's is preceded by '&', also when the partner is missing.
        if (f.member != &Order::partner)
            text += u'&';
        text += pair(QLatin1String(f.key), value);
    }
    for (const auto& [key, value] : extraParams)
        text += u'&' + pair(key, value);
    return text;
}

bool Order::checkValues(QString* badKey) const {
    // anchoredPattern: '$' alone would also accept a trailing line feed.
    static const QRegularExpression idPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_()-]+")));
    static const QRegularExpression amountPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]{1,2})?")));
    auto fail = [badKey](const QString& key) {
        if (badKey)
            *badKey = key;
        return false;
    };
    for (const Field& f : kFields) {
        const QString& value = this->*f.member;
        if (value.isNull())
            continue;
        const QString key = QLatin1String(f.key);
        if (value.contains(u'"'))
            return fail(key);
        const bool isId = f.member == &Order::tradeNO || f.member == &Order::partner
                          || f.member == &Order::appID;
        if (isId && !fullMatch(idPattern, value))
            return fail(key);
        if (f.member == &Order::amount && !fullMatch(amountPattern, value))
            return fail(key);
    }
    for (const auto& [key, value] : extraParams) {
        if (key.contains(u'"') || value.contains(u'"'))
            return fail(key);
    }
    return true;
}

Order Order::mobilePayment(const QString& tradeNo, const QString& subject, const QString& amount,
                           const QString& notifyPath) {
    const AppConfig& config = AppConfig::instance();
    Order order;
    order.partner = config.string(QLatin1String(AppConfig::kAlipayPartner));
    order.seller = config.string(QLatin1String(AppConfig::kAlipaySeller));
    order.tradeNO = tradeNo;
    order.productName = subject;
    order.productDescription = subject;
    order.amount = amount;
    order.notifyURL = config.string(QLatin1String(AppConfig::kNotifyBase)) + notifyPath;
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.paymentType = QStringLiteral("1");
    order.inputCharset = QStringLiteral("utf-8");
    order.itBPay = QStringLiteral("30m");
    order.showUrl = QStringLiteral("m.alipay.com");
    return order;
}

QString Order::signedString(const DataSigner& signer) const {
    if (!checkValues())
        return {};
    const QString text = description();
    const QString signature = signer.signString(text);
    if (signature.isNull())
        return {};
    return text + u'&' + pair(QStringLiteral("sign"), signature) + u'&'
           + pair(QStringLiteral("sign_type"), signer.algorithmName());
}
