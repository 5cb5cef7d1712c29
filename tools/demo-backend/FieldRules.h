#pragma once
// What the demo back-end takes in a field, the same rule wherever the field comes: one rule for
// every mobile number, an e-mail that looks like one, no control characters in a name. Each check
// answers the refusal that names its cause, or nothing when the value may be stored.
#include <QString>
#include <optional>

namespace fieldrules {

// Characters of a person's name: a consignee, a customer, an account's holder, a real name.
constexpr qsizetype kPersonName = 30;

// A mobile number as the app itself takes one: eleven digits, beginning 13 to 19.
bool isMobile(const QString& text);
// A mobile number field of a form ("请输入正确的11位手机号码" when it is not one).
std::optional<QString> mobileRefusal(const QString& text);
// A telephone number a shop gives as its contact: a mobile number by the rule above, or a
// landline with its area code ("021-62345678").
std::optional<QString> telephoneRefusal(const QString& text);
// An e-mail address, empty or local@domain.tld.
std::optional<QString> emailRefusal(const QString& text);
// Characters as a person counts them: one for each, a character outside the basic plane (an
// emoji) one and not two.
qsizetype characters(QStringView text);
// A text longer than `most` characters ("商品名称不能超过100个字"), `what` naming the field.
std::optional<QString> lengthRefusal(QStringView text, const QString& what, qsizetype most);
// A one-line text (a name, a title): at most `most` characters, none of them a control character
// (a line break included), a line or paragraph separator, or an invisible or direction character
// (zero-width ones, direction marks, embeddings, overrides and isolates, U+FEFF). `what` names the
// field in the refusal ("收件人姓名").
std::optional<QString> nameRefusal(const QString& text, const QString& what, qsizetype most);
// A text of lines (an address, a description, a note): the same, line breaks taken.
std::optional<QString> linesRefusal(const QString& text, const QString& what, qsizetype most);
// Where goods go: the province, city and district as names, the detailed address as lines.
std::optional<QString> addressRefusal(const QString& province, const QString& city, const QString& district,
                                      const QString& detail);
// An order's or an exchange's consignee: the name as a name, the mobile as a mobile. An empty
// mobile is the form's own check (an order may leave it out).
std::optional<QString> consigneeRefusal(const QString& name, const QString& mobile);

} // namespace fieldrules
