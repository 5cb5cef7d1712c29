// A field of the demo back-end holds what its name says: one rule for every mobile number, an
// e-mail that looks like one, no control characters in a name; each refusal names its cause,
// and every action that takes such a field keeps to the rule.
#include "demo-backend/FieldRules.h"
#include "support/DemoInProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The seller's password for this case's own server: initTestCase hands it to DemoInProcess, which
// signs in with it before any case sends a request.
const QString kRulesPassword = QStringLiteral("rules-pw-3");
// The exact refusals of the mobile, e-mail and telephone rules; QCOMPARE checks a reply's text
// against them whole, so any change to the server's wording must be made here as well.
const QString kNotAMobile = QStringLiteral("请输入正确的11位手机号码");
const QString kNotAnEmail = QStringLiteral("请输入正确的邮箱地址");
const QString kNotATelephone = QStringLiteral("请输入正确的手机号码或固定电话");
// Builds a field's refusal for a control character: the field's label as the server names it, then
// a fixed ending. controlIn("组名") is the text the group-name rows expect. The labels are UTF-8
// literals, hence fromUtf8.
QString controlIn(const char* what) { return QString::fromUtf8(what) + QStringLiteral("不能包含换行或控制字符"); }
// The refusal for an invisible character, built the same way. The rows below keep the two kinds
// apart: NUL, tab, DEL, C1 controls and the line and paragraph separators get controlIn, while
// zero-width, direction and U+FEFF characters get invisibleIn.
QString invisibleIn(const char* what) { return QString::fromUtf8(what) + QStringLiteral("不能包含不可见字符"); }
// One U+0000 unit, built from a QChar because a C string literal would end at the NUL. Spliced
// between two strings it stays in the text, so "1391234" + kNul + "5678" holds 12 UTF-16 units.
const QString kNul = QString(QChar(u'\0'));
// `n` characters outside the basic plane: two UTF-16 units each.
QString emoji(int n) { return QStringLiteral("🌸").repeated(n); }

// The text and the answer of a reply in either envelope.
QString toldBy(const QJsonObject& reply)
{
    // Replies come in two envelopes, msg with code or error_info with error; the one that carries
    // "msg" decides which text is read. A reply with neither key gives an empty string.
    return reply.contains("msg") ? reply["msg"].toString() : reply["error_info"].toString();
}
int codeOf(const QJsonObject& reply)
{
    // The same choice for the number. A missing key gives -1, so a reply without a code never
    // passes as 0 (taken) or 1 (refused).
    return reply.contains("code") ? reply["code"].toInt(-1) : reply["error"].toInt(-1);
}

} // namespace

// The cases share one in-process server for the whole run, and rows that are taken change what it
// stores (a user's e-mail, a new customer group, an order's address), so later rows see those
// changes.
class TestDemoFieldRules : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

private slots:
    // Starts the shared server before the first case; a start that fails stops the run with the
    // server's own error text.
    void initTestCase()
    {
        m_demo = std::make_unique<DemoInProcess>(kRulesPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    // Drops the server after the last case, so nothing of it outlives the test object.
    void cleanupTestCase() { m_demo.reset(); }

    // Checks each rule function directly, with no request. "second" is used only by the consignee
    // rule, which reads it as the mobile, and by the length rule, which reads it as the cap; every
    // other rule gets an empty string. Each helper lambda fills in the rule column and prefixes
    // the row's name, so a row reads as "mobile: empty".
    void theRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("second"); // the consignee's mobile
        QTest::addColumn<QString>("told");   // empty: taken
        const auto mobile = [](const char* name, const QString& text, const QString& told) {
            // addRow formats the row name printf-style, so the helper's name is spliced in through
            // %s.
            QTest::addRow("mobile: %s", name) << "mobile" << text << QString() << told;
        };
        mobile("a number", "13912345678", {});
        mobile("beginning 19", "19912345678", {});
        // Eleven digits are not enough on their own: 12… is refused, while the 139 and 199 rows
        // are taken.
        mobile("beginning 12", "12345678901", kNotAMobile);
        mobile("ten digits", "1391234567", kNotAMobile);
        mobile("twelve digits", "139123456789", kNotAMobile);
        mobile("twenty digits", "12345678901234567890", kNotAMobile);
        mobile("letters", "abc", kNotAMobile);
        mobile("empty", "", kNotAMobile);
        // A trailing line break, a leading blank, full-width digits and a NUL are each refused, so
        // these rows hold the rule to the text exactly as sent, with no trimming or normalising
        // first.
        mobile("a line break after it", "13912345678\n", kNotAMobile);
        mobile("a NUL byte in it", "1391234" + kNul + "5678", kNotAMobile);
        mobile("full-width digits", QStringLiteral("１３９１２３４５６７８"), kNotAMobile);
        mobile("a blank before it", " 13912345678", kNotAMobile);
        // A long run of the right digit must still be refused and not cut down to eleven.
        mobile("300 characters", QString(300, u'1'), kNotAMobile);

        const auto telephone = [](const char* name, const QString& text, const QString& told) {
            QTest::addRow("telephone: %s", name) << "telephone" << text << QString() << told;
        };
        // The telephone rule takes a mobile as well as a landline with its area code, hyphenated
        // or not. An eight-digit local number alone, a short local part, and a mobile written with
        // +86 and blanks are all refused.
        telephone("a mobile number", "13912345678", {});
        telephone("a landline", "021-62345678", {});
        telephone("a landline of a four-digit area", "05715550123", {});
        telephone("a local number alone", "62345678", kNotATelephone);
        telephone("a short local number", "021-1234", kNotATelephone);
        telephone("a formatted mobile", "+86 139 1234 5678", kNotATelephone);
        telephone("letters", "abc", kNotATelephone);
        telephone("a NUL byte in it", "021-6234" + kNul + "5678", kNotATelephone);

        const auto email = [](const char* name, const QString& text, const QString& told) {
            QTest::addRow("email: %s", name) << "email" << text << QString() << told;
        };
        // Unlike a mobile, an empty e-mail is taken, since the field may be left blank; any text
        // that is given must look like one address.
        email("empty", "", {});
        email("an address", "seller@example.com", {});
        email("dots, plus and a subdomain", "wang.xm+shop@mail.example.com.cn", {});
        email("letters", "abc", kNotAnEmail);
        email("no domain", "abc@", kNotAnEmail);
        email("no top-level domain", "abc@example", kNotAnEmail);
        email("two at signs", "a@b@example.com", kNotAnEmail);
        email("a blank in it", "wang xm@example.com", kNotAnEmail);
        email("a line break after it", "seller@example.com\n", kNotAnEmail);
        // 250 letters and "@example.com" (12 characters) make 262 characters, past the 254 this
        // row is named for.
        email("past 254 characters", QString(250, u'a') + "@example.com", kNotAnEmail);

        const auto name = [](const char* what, const QString& text, const QString& told) {
            QTest::addRow("name: %s", what) << "name" << text << QString() << told;
        };
        // theRules runs these rows with the label 姓名 and a cap of 30; the refusals below carry
        // that label.
        name("Chinese", QStringLiteral("王小明"), {});
        name("empty", "", {});
        name("blanks, dots and an apostrophe", "Anne-Marie O'Neil Jr.", {});
        name("an emoji", QStringLiteral("小店🌸"), {});
        // NUL, LF, CR, tab, DEL (0x7F), the C1 control U+0085 and U+2028/U+2029 each give the
        // control refusal, wherever they sit in the name.
        name("a NUL byte", "王" + kNul + "小明", controlIn("姓名"));
        name("a line break", "王\n小明", controlIn("姓名"));
        name("a carriage return", "王小明\r", controlIn("姓名"));
        name("a tab", "王\t小明", controlIn("姓名"));
        name("DEL", "王小明\x7f", controlIn("姓名"));
        name("a C1 control", QStringLiteral("王小明\u0085"), controlIn("姓名"));
        name("a line separator", QStringLiteral("王\u2028小明"), controlIn("姓名"));
        name("a paragraph separator", QStringLiteral("王小明\u2029"), controlIn("姓名"));
        // Zero-width, direction-mark, override, isolate and U+FEFF characters give the
        // invisible-character refusal instead, even as the first character.
        name("a zero-width space", QStringLiteral("王\u200B小明"), invisibleIn("姓名"));
        name("a right-to-left mark", QStringLiteral("王小明\u200F"), invisibleIn("姓名"));
        name("a right-to-left override", QStringLiteral("\u202Eomed_ovirem"), invisibleIn("姓名"));
        name("a direction isolate", QStringLiteral("\u2066王小明\u2069"), invisibleIn("姓名"));
        name("U+FEFF first", QStringLiteral("\uFEFF王小明"), invisibleIn("姓名"));
        // The cap is inclusive: 30 characters are taken and 31 refused, and 10,000 get the same
        // length refusal as 31.
        name("30 characters", QString(30, u'王'), {});
        name("31 characters", QString(31, u'王'), QStringLiteral("姓名不能超过30个字"));
        name("10,000 characters", QString(10000, u'王'), QStringLiteral("姓名不能超过30个字"));

        const auto lines = [](const char* what, const QString& text, const QString& told) {
            QTest::addRow("lines: %s", what) << "lines" << text << QString() << told;
        };
        // The lines rule has a control refusal of its own wording, not controlIn's. It takes LF
        // and CRLF but still refuses a tab, a NUL and U+2028.
        const QString inNote = QStringLiteral("备注不能包含控制字符");
        lines("one line", QStringLiteral("文三路 9 号"), {});
        lines("line breaks", QStringLiteral("文三路 9 号\n3 单元\r\n501 室"), {});
        lines("a tab", QStringLiteral("文三路\t9 号"), inNote);
        lines("a NUL byte", "文三路" + kNul, inNote);
        lines("a line separator", QStringLiteral("文三路\u2028 9 号"), inNote);
        lines("a right-to-left override", QStringLiteral("文三路\u202E 9 号"), invisibleIn("备注"));
        lines("U+FEFF first", QStringLiteral("\uFEFF文三路"), invisibleIn("备注"));
        lines("31 characters", QString(31, u'路'), QStringLiteral("备注不能超过30个字"));

        // The cap rides in the "second" column as a decimal string; theRules parses it back with
        // toLongLong before calling lengthRefusal.
        const auto length = [](const char* what, const QString& text, qsizetype most, const QString& told) {
            QTest::addRow("length: %s", what) << "length" << text << QString::number(most) << told;
        };
        length("at the cap", QString(10, u'字'), 10, {});
        length("past the cap", QString(11, u'字'), 10, QStringLiteral("姓名不能超过10个字"));
        // The cap counts characters, not UTF-16 units: emoji(10) is 20 units and is taken,
        // emoji(11) is refused, and five emoji plus "abcde" make 10 characters in 15 units and are
        // taken.
        length("emoji at the cap", emoji(10), 10, {});
        length("emoji past the cap", emoji(11), 10, QStringLiteral("姓名不能超过10个字"));
        length("emoji and letters", emoji(5) + "abcde", 10, {});

        // For the consignee rule, "text" is the name and "second" the mobile. An empty mobile is
        // taken, but letters get the mobile rule's refusal, so the mobile is checked only when one
        // is given.
        QTest::newRow("consignee: no mobile") << "consignee" << "张三" << "" << "";
        QTest::newRow("consignee: a mobile") << "consignee" << "张三" << "13912345678" << "";
        QTest::newRow("consignee: letters for a mobile") << "consignee" << "张三" << "abc" << kNotAMobile;
        // The name part of a consignee uses the label 收件人姓名, so its control refusal differs from
        // the plain name rule's.
        QTest::newRow("consignee: a NUL in the name") << "consignee" << "张" + kNul << "13912345678"
                                                      << controlIn("收件人姓名");
    }
    // Picks the rule function by the row's rule column; any rule not matched earlier falls through
    // to consigneeRefusal, so a new rule added to the data needs its own branch here.
    void theRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, second);
        QFETCH(QString, told);
        // Each branch yields an optional refusal; an empty optional means the text is taken.
        const std::optional<QString> refused = rule == u"mobile"  ? fieldrules::mobileRefusal(text)
                                             : rule == u"telephone" ? fieldrules::telephoneRefusal(text)
                                             : rule == u"email"   ? fieldrules::emailRefusal(text)
                                             : rule == u"name"    ? fieldrules::nameRefusal(text, QStringLiteral("姓名"), 30)
                                             : rule == u"lines"   ? fieldrules::linesRefusal(text, QStringLiteral("备注"), 30)
                                             : rule == u"length"  ? fieldrules::lengthRefusal(text, QStringLiteral("姓名"), second.toLongLong())
                                                                  : fieldrules::consigneeRefusal(text, second);
        // An absent refusal becomes an empty QString, which equals an empty "told", so one
        // comparison covers both taken and refused rows.
        QCOMPARE(refused.value_or(QString()), told);
        // For mobiles, the yes/no form isMobile must agree with the refusal form: true exactly
        // where no refusal is expected.
        if (rule == u"mobile")
            QCOMPARE(fieldrules::isMobile(text), told.isEmpty());
    }

    // A field is taken as its bytes came, in a form or in a part of an upload: one that begins
    // with U+FEFF keeps it, so a request signed over what the client typed is taken, and one
    // signed over the text without it is not.
    void aFieldIsTakenAsSent_data()
    {
        // code is the whole reply code expected: 0 when the note is taken, 4001 when the signature
        // is refused.
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("signedAs");
        QTest::addColumn<int>("code");
        const QString text = QStringLiteral("好用");
        const QString bom = QStringLiteral("\uFEFF");
        QTest::newRow("form: U+FEFF first") << false << bom + text << bom + text << 0;
        // Two leading U+FEFF characters are both kept: signing over both is taken, and signing
        // over only one (the last row) is refused.
        QTest::newRow("form: U+FEFF twice") << false << bom + bom + text << bom + bom + text << 0;
        QTest::newRow("upload: U+FEFF first") << true << bom + text << bom + text << 0;
        QTest::newRow("form: signed without U+FEFF") << false << bom + text << text << 4001;
        QTest::newRow("form: signed without one of two") << false << bom + bom + text << bom + text << 4001;
    }
    // The upload path sends the fields as parts of a signed upload with no files, signed by
    // DemoClient over the content as sent. The form path builds the signature by hand, so it can
    // sign a content that differs from the one in the body.
    void aFieldIsTakenAsSent()
    {
        QFETCH(bool, upload);
        QFETCH(QString, content);
        QFETCH(QString, signedAs);
        QFETCH(int, code);
        DemoClient::Fields fields{{"feedback_type", "1"}, {"content", content}};
        QJsonObject reply;
        if (upload) {
            reply = m_demo->client->finish(m_demo->client->startSignedUpload("feedback", fields, m_demo->token, {}));
        } else {
            // The token goes into the fields before they are copied, so it is both in the body and
            // under the signature.
            fields.insert("token", m_demo->token);
            DemoClient::Fields signedSet = fields;
            // The signed set alone carries "c" with the action's name, and its content is swapped
            // for signedAs; the body keeps the content as sent.
            signedSet.insert("c", "feedback");
            signedSet.insert("content", signedAs);
            // The signature is md5Upper over the token, then joinSorted of the signed set, then
            // the token again. When signedAs differs from content, the server's own sum over the
            // received body cannot match it.
            const QString sign = DemoClient::md5Upper(m_demo->token + DemoClient::joinSorted(signedSet) + m_demo->token);
            // The sign travels in the action's URL, and the body carries the real fields, U+FEFF
            // included.
            reply = m_demo->client->post(m_demo->client->actionUrl("feedback", {}, sign), DemoClient::formBody(fields));
        }
        // On a wrong code the failure shows the reply's own text, which names the cause.
        QVERIFY2(codeOf(reply) == code, qPrintable(toldBy(reply)));
        // A refused row must fail on the signature itself and not on some later check of the note.
        if (code != 0)
            QCOMPARE(toldBy(reply), QStringLiteral("签名错误"));
    }

    // Each action that stores such a field refuses a value that breaks its rule, with the rule's
    // message, and takes what the app sends as typed (empty where the field may be).
    void eachActionKeepsToTheRules_data()
    {
        // Sends real requests, one action per row, and checks each field's rule through the
        // server. Placeholder values ("open", "any", "shop", "user", "group") are swapped for real
        // ids from the store in eachActionKeepsToTheRules.
        QTest::addColumn<QString>("action");
        QTest::addColumn<DemoClient::Fields>("fields");
        QTest::addColumn<QString>("told"); // empty: taken
        using F = DemoClient::Fields;
        // Takes the fields by value and sets one key, so a helper's row can vary a single field
        // without changing the helper.
        const auto with = [](F fields, const QString& key, const QString& value) {
            fields.insert(key, value);
            return fields;
        };

        // Each row names its field by the server's own label, so the refusal tells which field
        // broke the rule.
        QTest::newRow("real name: a NUL byte") << "useredit" << F{{"real_name", "王" + kNul + "小明"}}
                                               << controlIn("真实姓名");
        QTest::newRow("real name: empty") << "useredit" << F{{"real_name", ""}} << "";
        QTest::newRow("login name: a line break") << "useredit" << F{{"login_name", "shop\nowner"}} << controlIn("登陆名");
        QTest::newRow("login name: a zero-width space")
            << "useredit" << F{{"login_name", QStringLiteral("seller\u200B_eleven")}} << invisibleIn("登陆名");
        QTest::newRow("login name: a right-to-left override")
            << "useredit" << F{{"login_name", QStringLiteral("\u202Eomed_ovirem")}} << invisibleIn("登陆名");
        QTest::newRow("login name: U+FEFF first") << "useredit" << F{{"login_name", QStringLiteral("\uFEFFseller_eleven")}}
                                                  << invisibleIn("登陆名");
        QTest::newRow("login name: 10,000 characters") << "useredit" << F{{"login_name", QString(10000, u'n')}}
                                                       << "登陆名不能超过30个字";
        QTest::newRow("real name: 10,000 characters") << "useredit" << F{{"real_name", QString(10000, u'王')}}
                                                      << "真实姓名不能超过30个字";
        QTest::newRow("shop name: 10,000 characters") << "merchantedit" << F{{"merchant_name", QString(10000, u'店')}}
                                                      << "店铺名称不能超过40个字";
        // Signing in takes the name as typed: a space around it is refused, not stored.
        QTest::newRow("login name: a space after it") << "useredit" << F{{"login_name", "seller_eleven "}}
                                                      << "登陆名不能以空格开头或结尾";
        QTest::newRow("login name: a space before it") << "useredit" << F{{"login_name", " seller_eleven"}}
                                                       << "登陆名不能以空格开头或结尾";
        // An empty shop name and one of blanks get the same refusal: blanks alone count as no name
        // here.
        QTest::newRow("shop name: empty") << "merchantedit" << F{{"merchant_name", ""}} << "请输入店铺名称";
        QTest::newRow("shop name: spaces") << "merchantedit" << F{{"merchant_name", "   "}} << "请输入店铺名称";
        // The shop description, like the lines rule, takes line breaks while refusing a NUL and
        // invisible characters.
        QTest::newRow("shop description: lines") << "merchantedit" << F{{"shop_desc", "正品保证\n七天退换"}} << "";
        QTest::newRow("shop description: a right-to-left override")
            << "merchantedit" << F{{"shop_desc", QStringLiteral("正品\u202E保证")}} << invisibleIn("店铺描述");
        QTest::newRow("shop description: a NUL byte") << "merchantedit" << F{{"shop_desc", "正品" + kNul}}
                                                      << QStringLiteral("店铺描述不能包含控制字符");
        QTest::newRow("shop description: 501 characters") << "merchantedit" << F{{"shop_desc", QString(501, u'好')}}
                                                          << "店铺描述不能超过500个字";
        // contactinfo_type picks the contact's kind. Types 1, 3 and 4 are checked as free text
        // under one label with a 50-character cap, while type 2 uses the telephone rule.
        QTest::newRow("QQ contact: a line break")
            << "merchantedit" << F{{"contactinfo_type", "1"}, {"contactinfo", "123456\n789"}} << controlIn("联系号码");
        QTest::newRow("Wangwang contact: 51 characters")
            << "merchantedit" << F{{"contactinfo_type", "3"}, {"contactinfo", QString(51, u'w')}} << "联系号码不能超过50个字";
        QTest::newRow("WeChat contact: a zero-width space")
            << "merchantedit" << F{{"contactinfo_type", "4"}, {"contactinfo", QStringLiteral("xiaoming\u200B")}}
            << invisibleIn("联系号码");
        // Registration by WeChat takes its name as the real name and in the shop's name.
        const auto weChat = [](const QString& name) {
            // Registration fields for a WeChat sign-up; the name under test goes in wxname, and
            // the rows expect its refusals under the WeChat-name label.
            return F{{"wxopenid", "wx-rules"}, {"wxname", name}, {"channels_id", "1"}, {"device", "Desktop"}};
        };
        QTest::newRow("WeChat name: a line break and an override") << "register" << weChat(QStringLiteral("n\u202E\n0"))
                                                                   << invisibleIn("微信昵称");
        QTest::newRow("WeChat name: 31 characters") << "register" << weChat(QString(31, u'n')) << "微信昵称不能超过30个字";
        QTest::newRow("email: letters") << "useredit" << F{{"email", "abc"}} << kNotAnEmail;
        QTest::newRow("email: empty") << "useredit" << F{{"email", ""}} << "";
        QTest::newRow("email: an address") << "useredit" << F{{"email", "seller@example.com"}} << "";

        // "\a" is the bell control character (0x07), refused like the other controls.
        QTest::newRow("shop name: a bell") << "merchantedit" << F{{"merchant_name", "小店\a"}} << controlIn("店铺名称");
        // The shop's phone contact may be its landline.
        QTest::newRow("phone contact: letters") << "merchantedit" << F{{"contactinfo_type", "2"}, {"contactinfo", "abc"}}
                                                << kNotATelephone;
        QTest::newRow("phone contact: a mobile number")
            << "merchantedit" << F{{"contactinfo_type", "2"}, {"contactinfo", "13912345678"}} << "";
        QTest::newRow("phone contact: a landline")
            << "merchantedit" << F{{"contactinfo_type", "2"}, {"contactinfo", "021-5550123"}} << "";
        QTest::newRow("WeChat contact: a name")
            << "merchantedit" << F{{"contactinfo_type", "4"}, {"contactinfo", "xiaoming_shop"}} << "";

        // A quick order's consignee is checked before its goods: one that passes meets "请选择商品".
        const auto order = [](const QString& consignee, const QString& mobile) {
            // products is empty, so an order whose consignee and mobile pass reaches the goods
            // check and meets that refusal; both empty pass too.
            return F{{"consignee", consignee}, {"mobile", mobile}, {"products", ""}};
        };
        QTest::newRow("order: a mobile of twenty digits") << "orderadd" << order("张三", "12345678901234567890") << kNotAMobile;
        QTest::newRow("order: a mobile of letters") << "orderadd" << order("张三", "abc") << kNotAMobile;
        QTest::newRow("order: a NUL in the consignee") << "orderadd" << order("张" + kNul + "三", "13912345678")
                                                       << controlIn("收件人姓名");
        QTest::newRow("order: a consignee of 31 characters") << "orderadd" << order(QString(31, u'张'), "13912345678")
                                                             << "收件人姓名不能超过30个字";
        QTest::newRow("order: a mobile") << "orderadd" << order("张三", "13912345678") << "请选择商品";
        QTest::newRow("order: no mobile") << "orderadd" << order("", "") << "请选择商品";
        // An order for a customer (data_type 1) sends its goods as pro_info, and its mobile is
        // still held to the mobile rule.
        QTest::newRow("order for a customer: a mobile of letters")
            << "orderadd" << F{{"data_type", "1"}, {"consignee", "张三"}, {"mobile", "abc"}, {"pro_info", ""}} << kNotAMobile;

        const auto address = [](const QString& consignee, const QString& mobile) {
            // "open" stands for the shop's lowest-numbered order in its unpaid state, looked up
            // before the request is sent.
            return F{{"order_id", "open"}, {"consignee", consignee}, {"mobile", mobile}, {"province", "浙江省"},
                     {"city", "杭州市"}, {"district", "西湖区"}, {"detail_address", "文三路 9 号"}};
        };
        QTest::newRow("new address: a mobile of 300 characters") << "ordermodify" << address("李四", QString(300, u'8'))
                                                                 << kNotAMobile;
        QTest::newRow("new address: a tab in the consignee") << "ordermodify" << address("李\t四", "13912345678")
                                                             << controlIn("收件人姓名");
        QTest::newRow("new address: a mobile") << "ordermodify" << address("李四", "13912345678") << "";

        // An exchange's contact is checked before its goods: one that passes meets the goods' check.
        const auto exchange = [](const QString& consignee, const QString& mobile) {
            // "shop" and "any" become the shop's id and its lowest order id; with no goods given,
            // a passing contact meets the goods refusal.
            return F{{"channels_id", "shop"}, {"order_id", "any"}, {"consignee", consignee}, {"mobile", mobile}};
        };
        QTest::newRow("exchange: a phone of letters") << "returnapply" << exchange("张三", "abc") << kNotAMobile;
        QTest::newRow("exchange: a NUL in the phone") << "returnapply" << exchange("张三", "1380000" + kNul + "1111")
                                                      << kNotAMobile;
        QTest::newRow("exchange: a NUL in the name") << "returnapply" << exchange("张" + kNul, "13800001111")
                                                     << controlIn("收件人姓名");
        QTest::newRow("exchange: a mobile") << "returnapply" << exchange("张三", "13800001111") << "换货商品信息错误";

        const auto customer = [](const QString& name, const QString& phone) {
            // "user" becomes the signed-in user's id, as the customer's agent.
            return F{{"agent_member_id", "user"}, {"member_name", name}, {"phone", phone}, {"province", "浙江省"},
                     {"city", "杭州市"}, {"district", "西湖区"}, {"street", "文三路 9 号"}};
        };
        QTest::newRow("customer: a number beginning 12") << "memberinfoadd" << customer("欧阳小雨", "12345678901")
                                                         << kNotAMobile;
        QTest::newRow("customer: a NUL in the name") << "memberinfoadd" << customer("欧阳" + kNul, "13766667777")
                                                     << controlIn("客户姓名");
        QTest::newRow("customer: a line break in the province")
            << "memberinfoadd" << F{{"agent_member_id", "user"}, {"member_name", "欧阳小雨"}, {"phone", "13766667777"},
                                    {"province", "浙江省\n杭州"}, {"city", "杭州市"}, {"district", "西湖区"}, {"street", "文三路"}}
            << controlIn("省份");
        QTest::newRow("customer: a NUL in the district")
            << "memberinfoadd" << F{{"agent_member_id", "user"}, {"member_name", "欧阳小雨"}, {"phone", "13766667777"},
                                    {"province", "浙江省"}, {"city", "杭州市"}, {"district", "西湖" + kNul}, {"street", "文三路"}}
            << controlIn("区县");
        QTest::newRow("customer: a city of 10,000 characters")
            << "memberinfoadd" << F{{"agent_member_id", "user"}, {"member_name", "欧阳小雨"}, {"phone", "13766667777"},
                                    {"province", "浙江省"}, {"city", QString(10000, u'杭')}, {"district", ""}, {"street", "文三路"}}
            << "城市不能超过30个字";
        // with() swaps in a multi-line street, and the row expects it to be taken, as the address
        // field takes line breaks.
        QTest::newRow("customer: an address of lines") << "memberinfoadd" << with(customer("欧阳小雨", "13766667777"), "street", "文三路 9 号\n501 室") << "";
        QTest::newRow("customer: a right-to-left override in the address")
            << "memberinfoadd" << F{{"agent_member_id", "user"}, {"member_name", "欧阳小雨"}, {"phone", "13766667777"},
                                    {"province", "浙江省"}, {"city", "杭州市"}, {"district", "西湖区"},
                                    {"street", QStringLiteral("文三路\u202E")}}
            << invisibleIn("详细地址");
        // type 2 is sent with every group row; the name is capped at 20 characters and refuses
        // both a line break and U+2028.
        QTest::newRow("group: a line break") << "membergroupadd" << F{{"type", "2"}, {"group_name", "新组\n第二行"}}
                                             << controlIn("组名");
        QTest::newRow("group: a line separator") << "membergroupadd"
                                                 << F{{"type", "2"}, {"group_name", QStringLiteral("新组\u2028")}}
                                                 << controlIn("组名");
        QTest::newRow("group: 100 characters") << "membergroupadd" << F{{"type", "2"}, {"group_name", QString(100, u'组')}}
                                                  << "组名不能超过20个字";
        QTest::newRow("group: a name") << "membergroupadd" << F{{"type", "2"}, {"group_name", "老客户"}} << "";
        // "group" becomes the user's lowest group id, so the rename targets a group that exists.
        QTest::newRow("group renamed: a NUL byte") << "membergroupmodify"
                                                   << F{{"group_id", "group"}, {"group_name", "老客户" + kNul}}
                                                   << controlIn("组名");
        QTest::newRow("new address: a line break in the city")
            << "ordermodify" << with(address("李四", "13912345678"), "city", "杭州\n市") << controlIn("城市");
        QTest::newRow("new address: U+2028 in the province")
            << "ordermodify" << with(address("李四", "13912345678"), "province", QStringLiteral("浙江\u2028"))
            << controlIn("省份");
        QTest::newRow("new address: lines") << "ordermodify"
                                            << with(address("李四", "13912345678"), "detail_address", "文三路\n9 号")
                                            << "";
        // The district of a quick order is capped and checked before the goods, like the
        // consignee.
        QTest::newRow("order: a district of 31 characters")
            << "orderadd" << F{{"consignee", "张三"}, {"mobile", "13912345678"}, {"district", QString(31, u'区')},
                               {"products", ""}}
            << "区县不能超过30个字";
        QTest::newRow("customer: a name of 31 characters") << "memberinfoadd" << customer(QString(31, u'欧'), "13766667777")
                                                           << "客户姓名不能超过30个字";

        // A card holder's name is checked under its own label; the card number is a fixed,
        // well-formed value, so the name is the field being tested.
        QTest::newRow("card holder: a NUL byte")
            << "bindingcard"
            << F{{"bank_type", "1"}, {"bank_id", "1"}, {"card_name", "王" + kNul}, {"card_no", "6222021001123456789"}}
            << controlIn("户主姓名");

        // Limits told in characters count an emoji as one.
        const auto holder = [](const QString& name) {
            return F{{"bank_type", "1"}, {"bank_id", "1"}, {"card_name", name}, {"card_no", "6222021001123456789"}};
        };
        // 30 emoji are 60 UTF-16 units and are taken, while 31 are refused: the cap is counted in
        // characters.
        QTest::newRow("card holder: 30 emoji") << "bindingcard" << holder(emoji(30)) << "";
        QTest::newRow("card holder: 31 emoji") << "bindingcard" << holder(emoji(31)) << "户主姓名不能超过30个字";
        QTest::newRow("card holder: U+FEFF first") << "bindingcard" << holder(QStringLiteral("\uFEFF王小明"))
                                                   << invisibleIn("户主姓名");

        // The goods name is checked before the specs, and the specs before the pictures: one that
        // passes meets the next check.
        const auto product = [](const QString& name, const QString& spec = QString()) {
            // With no spec, stock_list is empty and the row meets the spec refusal. With one, it
            // is a one-item JSON array whose sku_str is the spec.
            const QString stocks = spec.isNull() ? QString()
                : QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{"sku_str", spec}, {"price", "1"},
                                                                          {"stock_num", "1"}}}).toJson());
            return F{{"cid", "1"}, {"brand_id", "101"}, {"name", name}, {"stock_list", stocks}};
        };
        QTest::newRow("goods name: a line break") << "addproduct" << product("好\n货") << controlIn("商品名称");
        QTest::newRow("goods name: a name") << "addproduct" << product("好货") << "规格不能为空";
        // 100 emoji pass the 100-character name cap and reach the spec check, while 101 plain
        // characters are refused.
        QTest::newRow("goods name: 100 emoji") << "addproduct" << product(emoji(100)) << "规格不能为空";
        QTest::newRow("goods name: 101 characters") << "addproduct" << product(QString(101, u'好'))
                                                    << "商品名称不能超过100个字";
        // A spec at its 60-character cap passes and, with no pictures sent, meets the
        // picture-count refusal; 61 emoji are refused.
        QTest::newRow("spec: 60 emoji") << "addproduct" << product("好货", emoji(60)) << "商品图片须为1到10张";
        QTest::newRow("spec: 61 emoji") << "addproduct" << product("好货", emoji(61)) << "规格不能超过60个字";
        QTest::newRow("spec: a line break") << "addproduct" << product("好货", "红色\n大号") << controlIn("规格");
        QTest::newRow("spec: a NUL byte") << "addproduct" << product("好货", "红色" + kNul) << controlIn("规格");
        QTest::newRow("spec: a line separator") << "addproduct" << product("好货", QStringLiteral("红色\u2028大号"))
                                                << controlIn("规格");
        QTest::newRow("spec: a right-to-left override") << "addproduct" << product("好货", QStringLiteral("\u202E红色"))
                                                        << invisibleIn("规格");
        QTest::newRow("goods name: a zero-width space") << "addproduct" << product(QStringLiteral("好\u200B货"))
                                                        << invisibleIn("商品名称");
    }
    // Swaps each placeholder for an id read from the shared store, then sends the row through the
    // right kind of request.
    void eachActionKeepsToTheRules()
    {
        QFETCH(QString, action);
        QFETCH(DemoClient::Fields, fields);
        QFETCH(QString, told);
        // The lowest order id of the signed-in shop, with an extra SQL condition spliced in
        // through %1; the id is returned as text to go into a form field.
        const auto order = [this](const QString& where) {
            return m_demo->store().scalar(QStringLiteral("SELECT MIN(id) FROM orders WHERE merchant_id = ? %1").arg(where),
                                          {m_demo->shop}).toString();
        };
        // "open" looks up the lowest order in the unpaid state, and "any" the lowest in any state.
        if (fields.value("order_id") == u"open")
            fields.insert("order_id", order(QStringLiteral("AND state_text = '待付款'")));
        if (fields.value("order_id") == u"any")
            fields.insert("order_id", order(QString()));
        // Replaced by the shop's own id, so the exchange names a channel that exists.
        if (fields.value("channels_id") == u"shop")
            fields.insert("channels_id", m_demo->shop);
        // The customer is kept under the signed-in user as its agent.
        if (fields.value("agent_member_id") == u"user")
            fields.insert("agent_member_id", m_demo->user);
        // The user's lowest customer group, so a rename targets a group that exists.
        if (fields.value("group_id") == u"group")
            fields.insert("group_id", m_demo->store().scalar(QStringLiteral("SELECT MIN(id) FROM mem_groups WHERE user_id = ?"),
                                                             {m_demo->user}).toString());
        // The customer groups are asked as queries, registration as an open action.
        const QJsonObject reply = action.startsWith(u"membergroup") ? m_demo->ask(action, fields)
                                : action == u"register"             ? m_demo->client->open(action, fields)
                                                                    : m_demo->call(action, fields);
        // A row to be taken must answer code 0; on failure the reply's text is shown, and nothing
        // more is checked.
        if (told.isEmpty()) {
            QVERIFY2(codeOf(reply) == 0, qPrintable(toldBy(reply)));
            return;
        }
        // A refusal must carry exactly the expected text and code 1, so a different refusal with
        // the same code fails the row.
        QCOMPARE(toldBy(reply), told);
        QCOMPARE(codeOf(reply), 1);
    }
};

// QTEST_MAIN makes the test's main, which runs the private slots in order; the .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDemoFieldRules)
#include "tst_demofieldrules.moc"
