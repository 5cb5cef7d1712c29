#include "demo-backend/FieldRules.h"

#include <QRegularExpression>
#include <algorithm>

namespace fieldrules {

bool isMobile(const QString& text)
{
    static const QRegularExpression mobile(QStringLiteral("\\A1[3-9][0-9]{9}\\z"));
    return mobile.match(text).hasMatch();
}

std::optional<QString> mobileRefusal(const QString& text)
{
    if (isMobile(text))
        return std::nullopt;
    return QStringLiteral("请输入正确的11位手机号码");
}

std::optional<QString> telephoneRefusal(const QString& text)
{
    static const QRegularExpression landline(QStringLiteral("\\A0[1-9][0-9]{1,2}-?[1-9][0-9]{6,7}\\z"));
    if (isMobile(text) || landline.match(text).hasMatch())
        return std::nullopt;
    return QStringLiteral("请输入正确的手机号码或固定电话");
}

std::optional<QString> emailRefusal(const QString& text)
{
    // The length the mail standards allow an address.
    constexpr qsizetype kMaxEmail = 254;
    static const QRegularExpression email(
        QStringLiteral("\\A[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}\\z"));
    if (text.isEmpty() || (text.size() <= kMaxEmail && email.match(text).hasMatch()))
        return std::nullopt;
    return QStringLiteral("请输入正确的邮箱地址");
}

qsizetype characters(QStringView text)
{
    // Valid UTF-8 came in, so every low surrogate ends a pair its high one began.
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

std::optional<QString> lengthRefusal(QStringView text, const QString& what, qsizetype most)
{
    if (text.size() <= most || characters(text) <= most)
        return std::nullopt;
    return QStringLiteral("%1不能超过%2个字").arg(what).arg(most);
}

std::optional<QString> nameRefusal(const QString& text, const QString& what)
{
    const bool control = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
    if (!control)
        return std::nullopt;
    return QStringLiteral("%1不能包含换行或控制字符").arg(what);
}

std::optional<QString> consigneeRefusal(const QString& name, const QString& mobile)
{
    if (const auto refused = nameRefusal(name, QStringLiteral("收件人姓名")))
        return refused;
    return mobile.isEmpty() ? std::nullopt : mobileRefusal(mobile);
}

} // namespace fieldrules
