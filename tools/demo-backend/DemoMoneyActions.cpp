// The money actions of the demo back-end: banks, the seller's payout accounts and their
// binding, the pay password (set with an SMS code, changed with the old one), withdrawals,
// and the "bank"/"is_set_pay" fields of the user info. Every record named by "id" must be
// the session seller's; another seller's is refused as unknown.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoServer.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/FieldRules.h"
#include "demo-backend/PasswordHash.h"
#include "httpform/HttpForm.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

using Request = DemoServer::ApiRequest;
using demo::money;

// The SMS purposes: "2" sets the pay password (as it resets the login password), "11" a
// withdrawal.
const QString kPayPasswordCode = QStringLiteral("2");
const QString kWithdrawCode = QStringLiteral("11");
// Minimum length of a new pay password, counted in QString units; both setPayPassword and
// changePayPassword check it before any hash is made.
constexpr int kMinPayPassword = 6;
// checkPayPassword returns this text for a wrong try, and changePayPassword compares against it to
// swap in its own message, so both uses must keep the same string.
const QString kWrongPayPassword = QStringLiteral("支付密码错误");
constexpr qsizetype kMaxHolderLength = 30; // characters of a payout account holder's name

// Seeded in this order with ids 1 to 8, and the seeded payout accounts refer to ids 5 and 1, so
// reordering the list changes which bank those accounts show.
const char* const kBanks[] = {"中国工商银行", "中国建设银行", "中国农业银行", "中国银行",
                              "招商银行",     "交通银行",     "中国邮政储蓄银行", "兴业银行"};

// Can run on every seeding: each table is created only if absent, and the pay password column is
// added only when missing.
void createMoneyTables(DemoStore& store)
{
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS banks (id INTEGER PRIMARY KEY, bank_name TEXT NOT NULL)"));
    // Recharges booked from the payment services' notifications, once per trade number.
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS recharges (trade_no TEXT PRIMARY KEY,"
                              " merchant_id INTEGER NOT NULL, cents INTEGER NOT NULL, booked_at TEXT NOT NULL)"));
    // bank_type 1 is a bank card and 2 an Alipay account, as accountlist and bindingcard read it;
    // non-card rows keep bank_id 0, which matches no banks row.
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS payout_accounts ("
        " id INTEGER PRIMARY KEY, merchant_id INTEGER NOT NULL, bank_type INTEGER NOT NULL,"
        " bank_id INTEGER NOT NULL DEFAULT 0, card_name TEXT NOT NULL, card_no TEXT NOT NULL,"
        " update_time TEXT NOT NULL)"));
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('users') WHERE name = 'pay_password_hash'"))
            .toInt() == 0)
        store.exec(QStringLiteral("ALTER TABLE users ADD COLUMN pay_password_hash TEXT"));
}

// Registered with addSeeder; bank rows and sample payout accounts are written only into empty
// tables, so reseeding adds nothing twice.
void seedMoney(DemoStore& store, qint64 sellerUserId)
{
    createMoneyTables(store);
    // Ids are handed out by hand as 1, 2, ... in kBanks order rather than left to SQLite.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM banks")).toInt() == 0) {
        qint64 id = 0;
        for (const char* name : kBanks)
            store.exec(QStringLiteral("INSERT INTO banks (id, bank_name) VALUES (?, ?)"), {++id, QString::fromUtf8(name)});
    }
    const qint64 merchantId =
        store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"), {sellerUserId}).toLongLong();
    // A seller without a merchant row reads as id 0 and gets no accounts; any existing payout
    // account, of any merchant, also stops the seeding.
    if (merchantId == 0 ||
        store.scalar(QStringLiteral("SELECT COUNT(*) FROM payout_accounts")).toInt() > 0)
        return;
    const QString when = QDateTime::currentDateTime().toString(demo::dateTimeFormat());
    const QString holder = QStringLiteral("王小明");
    // Values follow the insert's column order: two cards (type 1, banks 5 and 1) and one Alipay
    // mobile account (type 2, bank 0).
    const QVariantList accounts[] = {
        {merchantId, 1, 5, holder, "6225880112346688", when},
        {merchantId, 1, 1, holder, "6222021001123456789", when},
        {merchantId, 2, 0, holder, "13800138000", when},
    };
    for (const QVariantList& a : accounts)
        store.insert(QStringLiteral("INSERT INTO payout_accounts (merchant_id, bank_type, bank_id, card_name, card_no,"
                                    " update_time) VALUES (?, ?, ?, ?, ?, ?)"), a);
}

// Read fresh on each call; used to match the msg target, to take a withdrawal code and as the
// ledger's operation_user.
QString userMobile(DemoStore& store, qint64 userId)
{
    return store.scalar(QStringLiteral("SELECT mobile FROM users WHERE id = ?"), {userId}).toString();
}

// A positive whole number without sign or leading zero, at most 18 digits so it always fits a
// qint64: "42" gives 42, while "0", "007", "-1" and "" give nothing.
std::optional<qint64> whole(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[1-9]\\d{0,17}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// "12", "12.5", "12.50": cents, or nothing.
std::optional<qint64> cents(const QString& text)
{
    // Up to 12 whole digits and an optional one- or two-digit fraction, with no sign, so the
    // largest value still fits a qint64.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,2}))?$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The fraction is padded on the right: "12.5" gives 12*100 + "50" = 1250, "12" gives 1200 +
    // "00" = 1200; "0" gives 0, which callers refuse themselves.
    return m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

bool isCardNumber(const QString& text)
{
    // Length only, 12 to 19 digits; no checksum is tested.
    static const QRegularExpression re(QStringLiteral("^\\d{12,19}$"));
    return re.match(text).hasMatch();
}

bool isAlipayAccount(const QString& text)
{
    static const QRegularExpression mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,}$"));
    return mobile.match(text).hasMatch() || mail.match(text).hasMatch();
}

// The ledger's balance, which the account overview shows.
qint64 balanceOf(DemoStore& store, qint64 merchantId)
{
    // Records with outin 1 add and every other outin subtracts: +1000 in and 300 out give 700.
    // SQLite's TOTAL gives a floating 0.0 for no rows instead of NULL, which summedCents turns
    // into cents.
    return demo::summedCents(QJsonValue::fromVariant(store.scalar(
        QStringLiteral("SELECT TOTAL(CASE outin WHEN 1 THEN account_cents ELSE -account_cents END)"
                       " FROM account_records WHERE merchant_id = ?"), {merchantId})));
}

// What of the balance is frozen and may not be spent.
qint64 frozenOf(DemoStore& store, qint64 merchantId)
{
    // A merchant without a row reads as 0 frozen.
    return store.scalar(QStringLiteral("SELECT frozen_cents FROM merchants WHERE id = ?"), {merchantId}).toLongLong();
}

// ---- actions ----------------------------------------------------------------------------------

DemoReply banklist(DemoStore& store, Request& r)
{
    // Ordered by id, which is kBanks order for seeded rows.
    return DemoServer::ok(r, store.rows(QStringLiteral("SELECT id, bank_name FROM banks ORDER BY id")));
}

// A bank card number as banks show it: only its last four digits.
QString maskedCard(const QString& number)
{
    // The prefix is fixed whatever the length, so "6225880112346688" gives "**** **** **** 6688".
    // bindingcard compares a typed number against exactly this text, so the two must change
    // together.
    return QStringLiteral("**** **** **** ") + number.right(4);
}

DemoReply accountlist(DemoStore& store, Request& r)
{
    // The type must be exactly "1" or "2" as text; "01" or " 1" is refused.
    const QString type = r.field("bank_type");
    if (type != u"1" && type != u"2")
        return DemoServer::refuse(r, QStringLiteral("账户类型错误"));
    // The LEFT JOIN keeps Alipay rows, whose bank_id 0 has no bank, with an empty bank_name; rows
    // are limited to the session's merchant.
    QJsonArray rows = store.rows(QStringLiteral(
        "SELECT a.id, a.merchant_id, a.bank_type, a.bank_id, COALESCE(b.bank_name, '') AS bank_name,"
        " a.card_name, a.card_no, a.update_time FROM payout_accounts a LEFT JOIN banks b ON b.id = a.bank_id"
        " WHERE a.merchant_id = ? AND a.bank_type = ? ORDER BY a.id"), {r.merchantId, type.toInt()});
    // Only bank cards are masked; Alipay accounts are listed in full.
    if (type == u"1") {
        // v binds a reference into the array, so assigning the changed object writes it back into
        // rows.
        for (auto&& v : rows) {
            QJsonObject o = v.toObject();
            o.insert("card_no", maskedCard(o.value("card_no").toString()));
            v = o;
        }
    }
    return DemoServer::ok(r, rows);
}

DemoReply bindingcard(DemoStore& store, Request& r)
{
    const QString type = r.field("bank_type");
    if (type != u"1" && type != u"2")
        return DemoServer::refuse(r, QStringLiteral("账户类型错误"));
    const bool card = type == u"1";
    std::optional<QJsonObject> edited;
    // With an id this is an edit; an id that does not parse and one owned by another merchant both
    // get the same unknown-account refusal.
    if (r.has("id")) {
        const auto id = whole(r.field("id"));
        edited = id ? store.row(QStringLiteral("SELECT id, bank_type, card_no FROM payout_accounts"
                                               " WHERE id = ? AND merchant_id = ?"), {*id, r.merchantId})
                    : std::nullopt;
        if (!edited)
            return DemoServer::refuse(r, QStringLiteral("账户不存在"));
        // The stored type may come back as a JSON number, so it is turned into text to compare
        // with the request's "1" or "2"; an edit cannot move an account between types.
        if (edited->value("bank_type").toVariant().toString() != type)
            return DemoServer::refuse(r, QStringLiteral("账户类型不能修改"));
    }
    const QString holder = r.field("card_name").trimmed();
    QString number = r.field("card_no").trimmed();
    // A card edited without retyping its number comes back as the list showed it.
    if (card && edited && number == maskedCard(edited->value("card_no").toString()))
        number = edited->value("card_no").toString();
    // An empty name is refused with its own message before the general name rules run.
    if (holder.isEmpty())
        return DemoServer::refuse(r, QStringLiteral("请填写户主姓名"));
    if (const auto refused = fieldrules::nameRefusal(holder, QStringLiteral("户主姓名"), kMaxHolderLength))
        return DemoServer::refuse(r, *refused);
    // Checked after the masked form has been swapped back, so an untouched card passes on its
    // stored number while a retyped one must be 12 to 19 digits.
    if (card ? !isCardNumber(number) : !isAlipayAccount(number))
        return DemoServer::refuse(r, card ? QStringLiteral("银行卡号应为12到19位数字") : QStringLiteral("支付宝账号应为手机号或邮箱"));
    // Alipay accounts keep bank id 0; only cards must name a bank.
    qint64 bankId = 0;
    if (card) {
        // The bank must parse as a whole id and exist in banks, or the request is refused.
        const auto id = whole(r.field("bank_id"));
        if (!id || store.scalar(QStringLiteral("SELECT COUNT(*) FROM banks WHERE id = ?"), {*id}).toInt() == 0)
            return DemoServer::refuse(r, QStringLiteral("请选择所属银行"));
        bankId = *id;
    }
    const QString when = QDateTime::currentDateTime().toString(demo::dateTimeFormat());
    // The update repeats the merchant check and leaves bank_type alone; a row gone since it was
    // read changes 0 rows and is refused as not saved.
    if (edited) {
        if (store.change(QStringLiteral("UPDATE payout_accounts SET bank_id = ?, card_name = ?, card_no = ?,"
                                        " update_time = ? WHERE id = ? AND merchant_id = ?"),
                         {bankId, holder, number, when, edited->value("id").toString(), r.merchantId}) != 1)
            return DemoServer::refuse(r, demo::notSavedMessage());
        return DemoServer::ok(r, QJsonValue(), QStringLiteral("修改成功"));
    }
    // insert returns the new row id, so 0 or less means nothing was stored.
    if (store.insert(QStringLiteral("INSERT INTO payout_accounts (merchant_id, bank_type, bank_id, card_name, card_no,"
                                    " update_time) VALUES (?, ?, ?, ?, ?, ?)"),
                     {r.merchantId, type.toInt(), bankId, holder, number, when}) <= 0)
        return DemoServer::refuse(r, demo::notSavedMessage());
    return DemoServer::ok(r, QJsonValue(), QStringLiteral("绑定成功"));
}

// Works in two phases: this preparation checks the amount and the pay password, and the returned
// handler does all checks that read the balance, plus the booking.
DemoServer::Prepared cashapply(DemoServer& server, Request& r)
{
    // The smallest amount is "0.01", one cent; "0" and "0.00" are refused.
    const auto amount = cents(r.field("money"));
    if (!amount || *amount < 1)
        return DemoServer::refuse(r, QStringLiteral("提现金额应为0.01元以上，最多两位小数"));
    // A wrong password here counts toward the pay-password lock.
    const PayPasswordCheck tried = checkPayPassword(server, r, r.field("pay_pwd"));
    if (tried.refusal)
        return DemoServer::refuse(r, *tried.refusal);
    // Checked and booked in the action's one write, so two requests cannot both spend the same
    // balance.
    return DemoServer::Handler([&server, amount = *amount, checked = tried.hash](Request& r) -> DemoReply {
        DemoStore& store = server.store();
        // The payout account is looked up inside the write, scoped to the session's merchant.
        const auto id = whole(r.field("id"));
        if (!id || store.scalar(QStringLiteral("SELECT COUNT(*) FROM payout_accounts WHERE id = ? AND merchant_id = ?"),
                                {*id, r.merchantId}).toInt() == 0)
            return DemoServer::refuse(r, QStringLiteral("请选择银行卡或支付宝"));
        // Refused when the stored pay password no longer matches the hash checked during
        // preparation.
        if (!server.passwordStill(DemoServer::Secret::Pay, r.userId, checked))
            return DemoServer::refuse(r, replacedPayPasswordMessage());
        const qint64 balance = balanceOf(store, r.merchantId);
        // Available money is the balance minus the frozen part: with 10000 balance and 2500
        // frozen, 8000 is refused because only 7500 is free.
        if (amount > balance - frozenOf(store, r.merchantId))
            return DemoServer::refuse(r, QStringLiteral("提现金额超过可用余额"));
        // The SMS code is taken only after every other check has passed, so a refusal for the
        // account, password or balance leaves the code unused.
        if (const auto refused = server.takeCode(userMobile(store, r.userId), kWithdrawCode, r.field("sms_code")))
            return DemoServer::refuse(r, *refused);
        const auto account = store.row(QStringLiteral("SELECT bank_type, card_no FROM payout_accounts WHERE id = ?"), {*id});
        const QString number = account ? account->value("card_no").toString() : QString();
        const bool toCard = account && account->value("bank_type").toVariant().toInt() == 1;
        // outin 2 makes balanceOf subtract the amount, and balance_cents records what is left:
        // 10000 - 8000 = 2000. The row is stored with status '0', the recharge with '1'.
        const bool booked =
            store.insert(QStringLiteral(
                "INSERT INTO account_records (merchant_id, outin, account_cents, account_type, balance_cents, keyword,"
                " operation_date, operation_ip, operation_user, opertion_desc, order_sn, status)"
                " VALUES (?, 2, ?, ?, ?, 'withdraw', ?, '127.0.0.1', ?, ?, '', '0')"),
                {r.merchantId, amount, QStringLiteral("提现"), balance - amount,
                 QDateTime::currentDateTime().toString(demo::dateTimeFormat()), userMobile(store, r.userId),
                 QStringLiteral("提现到%1 尾号%2").arg(toCard ? QStringLiteral("银行卡") : QStringLiteral("支付宝"),
                                                     number.right(4))}) > 0;
        // The code is already taken at this point, so a failed insert still uses it up.
        if (!booked)
            return DemoServer::refuse(r, QStringLiteral("提现失败,请稍后再试"));
        return DemoServer::ok(r, QJsonObject{{"money", money(amount)}}, QStringLiteral("提现申请已提交"));
    });
}

// "repass" with "new_pay_password": only signed, only for the session's own user, with the
// code sent to that user's mobile.
DemoServer::Prepared setPayPassword(DemoServer& server, Request& r)
{
    // repass is open to unsigned requests, so a request without a session user is refused here.
    if (r.userId == 0)
        return DemoServer::refuse(r, QStringLiteral("登陆信息已过期,请重新登陆!"));
    // The session user's mobile, when the request names that user; checked again in the write.
    const auto ownMobile = [&server](const Request& r) -> std::optional<QString> {
        const auto user = server.store().row(QStringLiteral("SELECT mobile, login_name FROM users WHERE id = ?"),
                                             {r.userId});
        const QString name = r.field("login_name");
        if (!user || name.isEmpty() ||
            (name != user->value("mobile").toString() && name != user->value("login_name").toString()))
            return std::nullopt;
        return user->value("mobile").toString();
    };
    const auto mobile = ownMobile(r);
    if (!mobile)
        return DemoServer::refuse(r, QStringLiteral("只能设置本人的支付密码"));
    const QString password = r.field("new_pay_password");
    if (password.size() < kMinPayPassword)
        return DemoServer::refuse(r, QStringLiteral("新密码不能少于6位"));
    // The new password is hashed during preparation, but only when the code would pass; otherwise
    // the hash stays empty and is handed on as is.
    const QString hash = server.codeWouldBeTaken(*mobile, kPayPasswordCode, r.field("sms_code"))
        ? passwordhash::make(password) : QString();
    return DemoServer::Handler([&server, hash, ownMobile](Request& r) -> DemoReply {
        // Checked again inside the write because the user's mobile or login name may have changed
        // since preparation.
        const auto mobile = ownMobile(r);
        if (!mobile)
            return DemoServer::refuse(r, QStringLiteral("只能设置本人的支付密码"));
        if (const auto refused = server.takeHashedCode(*mobile, kPayPasswordCode, r.field("sms_code"), hash))
            return DemoServer::refuse(r, *refused);
        // replacePassword returns the rows changed, and only exactly 1 counts as saved.
        if (server.replacePassword(DemoServer::Secret::Pay, r.userId, hash) != 1)
            return DemoServer::refuse(r, demo::notSavedMessage());
        return DemoServer::ok(r, QJsonValue(), QStringLiteral("设置成功"));
    });
}

DemoServer::Prepared changePayPassword(DemoServer& server, Request& r)
{
    const PayPasswordCheck tried = checkPayPassword(server, r, r.field("old_pay_password"));
    // Only the plain wrong-password text is swapped for the old-password message; lock, unset and
    // busy refusals pass through unchanged.
    if (tried.refusal)
        return DemoServer::refuse(r, *tried.refusal == kWrongPayPassword ? QStringLiteral("原支付密码错误") : *tried.refusal);
    const QString password = r.field("new_pay_password");
    if (password.size() < kMinPayPassword)
        return DemoServer::refuse(r, QStringLiteral("新支付密码不能少于6位"));
    // Both the checked hash and the new hash are made during preparation, so the write does no
    // hashing.
    return DemoServer::Handler([&server, checked = tried.hash, hash = passwordhash::make(password)](Request& r)
                                   -> DemoReply {
        // Only over the password the old one was checked against: of two changes at once, the
        // one that comes second finds its old password gone.
        const int changed = server.replacePassword(DemoServer::Secret::Pay, r.userId, hash, checked);
        // 0 rows means the stored hash no longer equals the checked one; any other count except 1
        // is a failed write.
        if (changed == 0)
            return DemoServer::refuse(r, replacedPayPasswordMessage());
        if (changed != 1)
            return DemoServer::refuse(r, demo::notSavedMessage());
        return DemoServer::ok(r, QJsonValue(), QStringLiteral("修改成功"));
    });
}

// A core action's reply with its "data" object changed.
DemoReply withData(const DemoReply& reply, const std::function<void(QJsonObject&)>& change)
{
    // The reply body is parsed again; a reply whose data is not an object, such as a refusal,
    // comes back untouched.
    QJsonObject o = QJsonDocument::fromJson(reply.body).object();
    if (!o.value("data").isObject())
        return reply;
    QJsonObject data = o.value("data").toObject();
    change(data);
    o.insert("data", data);
    return DemoReply(o);
}

// ---- payment notifications ------------------------------------------------------------------

// RSA-SHA1 over content with the Base64 signature, checked with a PEM public key.
bool verifySignature(const QByteArray& publicKeyPem, const QString& content, const QString& signature)
{
    // The memory BIO only reads the PEM bytes and is freed as soon as the key has been read; an
    // empty or broken PEM gives no key and the check fails.
    BIO* bio = BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key)
        return false;
    // Bad Base64 decodes to an empty array, and an empty signature is refused before OpenSSL sees
    // it.
    const QByteArray sig = QByteArray::fromBase64(signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray message = content.toUtf8();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool valid = ctx && !sig.isEmpty() && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
                       EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.constData()), size_t(sig.size()),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        size_t(message.size())) == 1;
    // Both are freed on every path; EVP_MD_CTX_free accepts a null context.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return valid;
}

// The Alipay stand-in's notice of a paid recharge; booked once per trade number, for the user
// the trade number names ("-<user id>-<stamp>_<random>"), and recorded whether booked or not.
DemoReply alipayRechargeNotify(DemoServer& server, const HttpRequest& request)
{
    // The form, method and signature are checked first, and their refusal status goes back with
    // "fail".
    const AlipayNotice notice = readAlipayNotice(server, request);
    if (notice.refusal)
        return noticeAnswer("fail", notice.refusal);
    const QMap<QString, QString>& fields = notice.fields;
    // Other trade statuses are answered "success" and never booked.
    if (fields.value("trade_status") != u"TRADE_SUCCESS")
        return noticeAnswer("success");
    // For example "-42-123456_7" names user 42; a trade number of another shape is not refused
    // here but books for merchant id 0.
    static const QRegularExpression form(QStringLiteral("^-(\\d{1,18})-\\d{1,12}_\\d{1,4}$"));
    const QString tradeNo = fields.value("out_trade_no");
    const auto m = form.match(tradeNo);
    // The amount is checked before anything is recorded; a missing, malformed or zero total_fee is
    // answered 400.
    const auto amount = cents(fields.value("total_fee"));
    if (!amount || *amount < 1)
        return noticeAnswer("fail", 400);
    DemoStore& store = server.store();
    const QString payType = QStringLiteral("支付宝充值");
    return alipayNoticeAnswer(receivePaymentNotice(store, tradeNo, *amount, payType, [&] {
        // The user id from the trade number is mapped to its merchant; an unknown user gives 0,
        // which bookRecharge answers with UnknownShop.
        const qint64 merchantId =
            m.hasMatch() ? store.scalar(QStringLiteral("SELECT id FROM merchants WHERE user_id = ?"),
                                        {m.captured(1).toLongLong()}).toLongLong()
                         : 0;
        return bookRecharge(store, merchantId, tradeNo, *amount, payType);
    }));
}

} // namespace

DemoReply noticeAnswer(const QByteArray& text, int status)
{
    DemoReply r;
    // The caller sets the HTTP status; text such as "success" or "fail" is the body.
    r.status = status;
    r.contentType = "text/plain";
    r.body = text;
    return r;
}

DemoReply alipayNoticeAnswer(NoticeReceipt receipt)
{
    // Recorded answers "success", Refused "fail" with 400, and NotWritten, like any other value,
    // falls through to "fail" with 500.
    switch (receipt) {
    case NoticeReceipt::Recorded: return noticeAnswer("success");
    case NoticeReceipt::Refused: return noticeAnswer("fail", 400);
    case NoticeReceipt::NotWritten: break;
    }
    return noticeAnswer("fail", 500);
}

AlipayNotice readAlipayNotice(DemoServer& server, const HttpRequest& request)
{
    QList<QPair<QString, QString>> items;
    // Only a POST whose body parses as strict form encoding is read; anything else is a 400.
    if (request.method != "POST" || !httpform::parseFormEncodedStrict(request.body, &items))
        return {{}, 400};
    QMap<QString, QString> fields;
    // A repeated key keeps its last value, since QMap::insert replaces.
    for (const auto& [k, v] : items)
        fields.insert(k, v);
    // The signed text is every field except sign and sign_type, in QMap key order, joined as "k=v"
    // with "&": fields b=2, a=1 and sign give "a=1&b=2". Values are used as decoded.
    QStringList signedPairs;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.key() != u"sign" && it.key() != u"sign_type")
            signedPairs << it.key() + u'=' + it.value();
    // The public key is read from the data directory on each notice; a missing file gives an empty
    // key, which fails the check with 403.
    QFile keyFile(QDir(server.dataDir()).filePath(QStringLiteral("alipay_standin_public.pem")));
    const QByteArray key = keyFile.open(QIODevice::ReadOnly) ? keyFile.readAll() : QByteArray();
    // Only sign_type "RSA" is accepted, and it is checked before the signature.
    if (fields.value("sign_type") != u"RSA" ||
        !verifySignature(key, signedPairs.join(u'&'), fields.value("sign")))
        return {{}, 403};
    // A status of 0 with the fields means the notice passed.
    return {fields, 0};
}

// Exposes the namespace's ledger sum to the rest of the demo back-end unchanged.
qint64 ledgerBalance(DemoStore& store, qint64 merchantId) { return balanceOf(store, merchantId); }

qint64 frozenCents(DemoStore& store, qint64 merchantId) { return frozenOf(store, merchantId); }

QString replacedPayPasswordMessage() { return QStringLiteral("支付密码已修改，请使用新支付密码"); }

// Locks after too many wrong tries, like the login password.
PayPasswordCheck checkPayPassword(DemoServer& server, const DemoServer::ApiRequest& r, const QString& typed)
{
    // The try is made under the key "pay:<user id>", for example "pay:42", a separate key from the
    // login password's.
    const DemoServer::PasswordTry tried =
        server.tryPassword(DemoServer::Secret::Pay, r.userId, QStringLiteral("pay:%1").arg(r.userId), typed);
    switch (tried.outcome) {
    case DemoServer::PasswordTry::Right: return {std::nullopt, tried.hash};
    case DemoServer::PasswordTry::Unset: return {QStringLiteral("请先设置支付密码"), {}};
    case DemoServer::PasswordTry::Replaced: return {replacedPayPasswordMessage(), {}};
    case DemoServer::PasswordTry::Locked:
        // The lock time is rounded up to whole minutes: 61000 ms gives (61000 + 59999) / 60000 =
        // 2, and 1 ms gives 1.
        return {QStringLiteral("支付密码错误次数过多，请%1分钟后再试").arg((tried.lockedMs + 59999) / 60000), {}};
    case DemoServer::PasswordTry::Busy: return {demo::busyMessage(), {}};
    case DemoServer::PasswordTry::Wrong: break;
    }
    // A wrong password falls out of the switch into the generic message that changePayPassword
    // recognises.
    return {kWrongPayPassword, {}};
}

std::optional<NoticeOutcome> bookRecharge(DemoStore& store, qint64 merchantId, const QString& tradeNo,
                                          qint64 amountCents, const QString& description)
{
    // Amounts of zero or less are refused before any transaction starts.
    if (amountCents <= 0)
        return std::nullopt;
    const QString when = QDateTime::currentDateTime().toString(demo::dateTimeFormat());
    DemoTransaction tx(store);
    // Without a transaction nothing is written and no outcome is given.
    if (!tx)
        return std::nullopt;
    if (merchantId <= 0 ||
        store.scalar(QStringLiteral("SELECT COUNT(*) FROM merchants WHERE id = ?"), {merchantId}).toInt() == 0)
        return NoticeOutcome::UnknownShop;
    // A trade number seen before answers Booked without writing, so repeated notices book once;
    // the recharges primary key also refuses a second row.
    if (store.row(QStringLiteral("SELECT 1 FROM recharges WHERE trade_no = ?"), {tradeNo}))
        return NoticeOutcome::Booked; // told before: booked once
    // A balance stays within the amount limit.
    const auto balance = demo::addCents(balanceOf(store, merchantId), amountCents);
    if (!balance)
        return NoticeOutcome::OverLimit;
    // The recharge row, the ledger row and the commit must all succeed, or the transaction is left
    // uncommitted and nothing is reported as booked.
    const bool booked =
        store.change(QStringLiteral("INSERT INTO recharges (trade_no, merchant_id, cents, booked_at) VALUES (?, ?, ?, ?)"),
                     {tradeNo, merchantId, amountCents, when}) == 1 &&
        store.insert(QStringLiteral(
            "INSERT INTO account_records (merchant_id, outin, account_cents, account_type, balance_cents, keyword,"
            " operation_date, operation_ip, operation_user, opertion_desc, order_sn, status)"
            " VALUES (?, 1, ?, ?, ?, 'recharge', ?, '127.0.0.1', '', ?, ?, '1')"),
            {merchantId, amountCents, QStringLiteral("充值"), *balance, when, description, tradeNo}) > 0 &&
        tx.commit();
    if (!booked)
        return std::nullopt; // not booked: the service's next notice books it
    return NoticeOutcome::Booked;
}

void registerMoneyActions(DemoServer& server)
{
    server.addSeeder(seedMoney);
    DemoStore& store = server.store();
    // Wraps the store-only actions as server actions; store is captured by reference, so it must
    // live as long as the server.
    const auto add = [&](const char* key, unsigned forms, DemoReply (*fn)(DemoStore&, Request&)) {
        server.addAction(QLatin1String(key), forms, DemoServer::Envelope::Code,
                         [&store, fn](Request& r) { return fn(store, r); });
    };
    add("banklist", DemoServer::Signed | DemoServer::ReadOnly, banklist);
    add("accountlist", DemoServer::Signed | DemoServer::ReadOnly, accountlist);
    add("bindingcard", DemoServer::Signed, bindingcard);
    // The Alipay notice path is added with addPath rather than as an action, so it gets the raw
    // HTTP request.
    registerWeChatPay(server);
    server.addPath(QStringLiteral("/alipay_app_recharge_notify.php"),
                   [&server](const HttpRequest& request) { return alipayRechargeNotify(server, request); });
    // Registered as a prepared action so that cashapply's returned handler runs as the action's
    // write.
    server.addPreparedAction(QStringLiteral("cashapply"), DemoServer::Signed, DemoServer::Envelope::Code,
                             [&server](Request& r) { return cashapply(server, r); });

    // The core actions this subsystem extends.
    const DemoServer::Preparer repass = server.actionPreparer(QStringLiteral("repass"));
    // The core preparer is fetched before the name is registered again, so the wrapper can still
    // hand requests without new_pay_password to it.
    server.addPreparedAction(QStringLiteral("repass"), DemoServer::Open | DemoServer::Signed, DemoServer::Envelope::Code,
                             [&server, repass](Request& r) {
                                 return r.has("new_pay_password") ? setPayPassword(server, r) : repass(r);
                             });
    const DemoServer::Preparer useredit = server.actionPreparer(QStringLiteral("useredit"));
    // Requests carrying old_pay_password go to changePayPassword; every other useredit request
    // goes to the core preparer fetched above.
    server.addPreparedAction(QStringLiteral("useredit"), DemoServer::Signed, DemoServer::Envelope::Both,
                             [&server, useredit](Request& r) {
                                 return r.has("old_pay_password") ? changePayPassword(server, r) : useredit(r);
                             });
    // Adds the withdrawal purpose to the SMS code purposes the server knows.
    server.addCodeType(kWithdrawCode);
    const DemoServer::Handler msg = server.actionHandler(QStringLiteral("msg"));
    server.addAction(QStringLiteral("msg"), DemoServer::Open | DemoServer::Signed, DemoServer::Envelope::Code,
                     [&store, msg](Request& r) -> DemoReply {
                         // Signed, a code goes only to the session user's own mobile; a
                         // withdrawal code only when signed.
                         if (r.userId != 0 && r.field("mobile") != userMobile(store, r.userId))
                             return DemoServer::refuse(r, QStringLiteral("只能向本人手机发送验证码"));
                         // Without a session, withdrawal codes are refused while other code
                         // purposes still go to the core msg action.
                         if (r.userId == 0 && r.field("msg_type") == kWithdrawCode)
                             return DemoServer::refuse(r, QStringLiteral("登陆信息已过期,请重新登陆!"));
                         return msg(r);
                     });
    const DemoServer::Handler userinfo = server.actionHandler(QStringLiteral("userinfo"));
    server.addAction(QStringLiteral("userinfo"), DemoServer::Signed | DemoServer::ReadOnly, DemoServer::Envelope::Code,
                     [&store, userinfo](Request& r) {
                         // The core reply is extended only when its data is an object: "bank" is
                         // the merchant's count of payout accounts as text, and "is_set_pay" is
                         // "1" when a pay password hash is stored, else "0".
                         return withData(userinfo(r), [&](QJsonObject& data) {
                             data.insert("bank", QString::number(store.scalar(
                                 QStringLiteral("SELECT COUNT(*) FROM payout_accounts WHERE merchant_id = ?"),
                                 {r.merchantId}).toLongLong()));
                             const bool set = !store.scalar(QStringLiteral("SELECT pay_password_hash FROM users WHERE id = ?"),
                                                            {r.userId}).toString().isEmpty();
                             data.insert("is_set_pay", set ? QStringLiteral("1") : QStringLiteral("0"));
                         });
                     });
}
