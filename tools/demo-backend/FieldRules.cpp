/*
 * Checks the text fields a request sends, one function per kind of field: each `*Refusal` returns
 * nullopt when the text is acceptable and otherwise the message to answer with. Lengths are
 * counted in characters, so a surrogate pair counts once. `nameRefusal` and `linesRefusal` share
 * `textRefusal` and differ only in whether CR and LF pass. `addressRefusal` and `consigneeRefusal`
 * chain those checks and return the first refusal met.
 */
#include "demo-backend/FieldRules.h"

#include <QRegularExpression>
#include <algorithm>

namespace fieldrules {

bool isMobile(const QString& text)
{
    // \A and \z anchor the whole text, so a trailing newline fails too; "13912345678" passes,
    // while "12912345678" fails on its second digit.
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
    // A 0, then a first digit of 1–9 and one or two more digits, an optional dash, then 7 or 8
    // digits not starting with 0: "010-12345678" passes.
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
    // Empty text passes, so the field may be left out; the length test runs before the pattern.
    if (text.isEmpty() || (text.size() <= kMaxEmail && email.match(text).hasMatch()))
        return std::nullopt;
    return QStringLiteral("请输入正确的邮箱地址");
}

// "a" followed by one emoji is 3 UTF-16 units holding one low surrogate, so this returns 2.
qsizetype characters(QStringView text)
{
    // Valid UTF-8 came in, so every low surrogate ends a pair its high one began.
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

std::optional<QString> lengthRefusal(QStringView text, const QString& what, qsizetype most)
{
    // The size in UTF-16 units is never below the character count, so the cheap test settles most
    // texts.
    if (text.size() <= most || characters(text) <= most)
        return std::nullopt;
    return QStringLiteral("%1不能超过%2个字").arg(what).arg(most);
}

namespace {

// Characters that show nothing, or turn the text around them: a name holding one reads as
// another name.
bool invisible(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
           u == 0xFEFF;
}

std::optional<QString> textRefusal(const QString& text, const QString& what, qsizetype most, bool lines)
{
    if (const auto refused = lengthRefusal(text, what, most))
        return refused;
    for (const QChar c : text) {
        // In lines mode only CR and LF are let through; a tab is still refused as a control.
        if (lines && (c == u'\n' || c == u'\r'))
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return (lines ? QStringLiteral("%1不能包含控制字符") : QStringLiteral("%1不能包含换行或控制字符")).arg(what);
        if (invisible(c))
            return QStringLiteral("%1不能包含不可见字符").arg(what);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> nameRefusal(const QString& text, const QString& what, qsizetype most)
{
    return textRefusal(text, what, most, false);
}

std::optional<QString> linesRefusal(const QString& text, const QString& what, qsizetype most)
{
    return textRefusal(text, what, most, true);
}

std::optional<QString> addressRefusal(const QString& province, const QString& city, const QString& district,
                                      const QString& detail)
{
    constexpr qsizetype kArea = 30;
    constexpr qsizetype kDetail = 200;
    if (const auto refused = nameRefusal(province, QStringLiteral("省份"), kArea))
        return refused;
    if (const auto refused = nameRefusal(city, QStringLiteral("城市"), kArea))
        return refused;
    if (const auto refused = nameRefusal(district, QStringLiteral("区县"), kArea))
        return refused;
    return linesRefusal(detail, QStringLiteral("详细地址"), kDetail);
}

std::optional<QString> consigneeRefusal(const QString& name, const QString& mobile)
{
    if (const auto refused = nameRefusal(name, QStringLiteral("收件人姓名"), kPersonName))
        return refused;
    // An empty mobile is accepted; only one that is given must be a valid mobile number.
    return mobile.isEmpty() ? std::nullopt : mobileRefusal(mobile);
}

} // namespace fieldrules
