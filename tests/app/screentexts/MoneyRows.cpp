/*
 * Builds the money screens' rows for the screen-text checks: each Row pairs a label with a lambda
 * that scripts the fake back-end from the Stage's long texts, pushes a finance scene, sometimes
 * drives it, and returns whether the screen came up as expected. The helpers in the anonymous
 * namespace build the replies several rows share: accounts, banks, brands and the pool. The same
 * endpoint is therefore scripted the same way wherever it appears. Every row sets its replies
 * before the push that shows the screen. Rows that read state changed by an action call settle()
 * before they read it.
 */
#include "app/screentexts/ScreenTexts.h"

#include "finance/BankInfo.h"
#include "finance/BindCardViewController.h"
#include "finance/ChongZhiViewController.h"
#include "finance/CollectionController.h"
#include "finance/CustomFindController.h"
#include "finance/FinanceScenes.h"
#include "finance/MycardViewController.h"
#include "finance/ReviseCodeViewController.h"
#include "finance/SettingCodeViewController.h"
#include "finance/SpapplyCashController.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/SegmentedControl.h"

#include <QJsonArray>
#include <QLineEdit>

namespace ScreenTexts {
namespace {

// Turns a FinanceScenes identifier into the QString that push takes; the bytes are read as
// Latin-1.
QString scene(const char* id) { return QLatin1String(id); }

// Amounts, counts and order numbers as long as a phone number: the back-end sends them as text.
QString figure(const Stage& s) { return s.texts.phone; }

// A payout account of the kind ("1" bank card, "2" Alipay), every text of it long.
QJsonObject account(const Stage& s, const QString& type) {
    // Only bank_type varies between calls: id stays "7" and bank_id "1". card_no takes the url
    // text, so the card number is as long as the longest text the Stage offers.
    return {{"id", "7"},          {"bank_type", type},         {"bank_id", "1"},
            {"bank_name", s.texts.bank}, {"card_name", s.texts.name}, {"card_no", s.texts.url}};
}

// Copies the object that account() gives, field by field. The withdraw and bind-card rows
// therefore see the same values that the card-list rows get from the accountlist reply.
BankInfo bankInfo(const Stage& s, const QString& type) {
    const QJsonObject a = account(s, type);
    BankInfo b;
    b.card_id = a.value("id");
    b.bank_id = a.value("bank_id");
    b.bank_type = a.value("bank_type");
    b.bank_name = a.value("bank_name");
    b.card_name = a.value("card_name");
    b.card_no = a.value("card_no");
    return b;
}

// The banks offered by the binding form, the first of them long.
void scriptBanks(Stage& s) {
    // The first bank, id "1", is named with the bank text; both bind-card rows later expect that
    // text in card_from.
    s.env.backend().setReply("banklist", FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{{"id", "1"}, {"bank_name", s.texts.bank}},
                                                                               QJsonObject{{"id", "2"}, {"bank_name", s.texts.word}}}));
}

void scriptBrands(Stage& s) {
    // Every figure of the brand takes the phone-length text, so price, order count and quantity
    // are all as long as a phone number.
    const QJsonObject brand{{"brand_id", "3"},
                            {"brand_name", s.texts.name},
                            {"selling_prices", figure(s)},
                            {"order_num", figure(s)},
                            {"num", figure(s)}};
    // The same brand is sent twice; the custom-find row checks for exactly two rows against this
    // reply.
    s.env.backend().setReply("collection", FakeReply::codeEnvelope(0, QJsonArray{brand, brand}));
}

void scriptPool(Stage& s) {
    // The three pool figures are scripted together, because both the home row and the account row
    // call this before their push.
    s.env.backend().setReply("accountpool", FakeReply::codeEnvelope(0, QJsonObject{{"all_money", figure(s)},
                                                                                   {"account_money", figure(s)},
                                                                                   {"coming_money", figure(s)}}));
}

// The money details of one kind ("1" not yet credited, "2" rebates).
bool details(Stage& s, const QString& kind) {
    // One detail record with every figure phone-length and the product name taken from the remark
    // text; it is sent twice.
    const QJsonObject detail{{"merchant_name", s.texts.name}, {"order_sn", figure(s)},   {"profit", figure(s)},
                             {"return_money", figure(s)},     {"status", s.texts.word},  {"create_date", s.texts.name},
                             {"real_name", s.texts.name},     {"product_name", s.texts.remark}};
    // total is 2, matching the two records in data.
    s.env.backend().setReply("rebatedetail",
                             FakeReply::codeEnvelope(0, QJsonObject{{"total", 2}, {"data", QJsonArray{detail, detail}}}));
    // selectType tells the details screen which kind to show. The row passes once push returns a
    // screen, and the details are not counted.
    return push(s, scene(FinanceScenes::kDetails), {{"selectType", kind}}) != nullptr;
}

// The account list of one kind (segment 0 bank cards, 1 Alipay accounts).
bool cards(Stage& s, int segment) {
    // Segment 0 maps to type "1" and any other segment to "2"; for example, cards(s, 1) scripts
    // two accounts of type "2".
    const QString type = segment == 0 ? QStringLiteral("1") : QStringLiteral("2");
    s.env.backend().setReply("accountlist", FakeReply::codeEnvelope(0, QJsonArray{account(s, type), account(s, type)}));
    // qobject_cast yields null when the pushed screen is not a MycardViewController, and the row
    // then fails.
    auto* list = qobject_cast<MycardViewController*>(push(s, scene(FinanceScenes::kCardList)));
    if (!list)
        return false;
    // Segment 0 is left as pushed. Any other segment is selected on the control before the check.
    if (segment != 0)
        list->segment()->selectSegment(segment);
    // settle() runs first so the segment choice has been applied. The 2 matches the two accounts
    // in the accountlist reply.
    return settle() && list->dataSource().size() == 2;
}

} // namespace

// Rows in order, one per label. A lambda returns false as soon as a push yields no screen, or a
// screen of another class.
QList<Row> moneyRows() {
    return {
        {QStringLiteral("首页"),
         [](Stage& s) {
             // The home screen reads both the stat and accountpool replies, so both are scripted
             // before the push.
             s.env.backend().setReply("stat", FakeReply::codeEnvelope(0, QJsonObject{{"sale_product", figure(s)},
                                                                                     {"today_order", figure(s)}}));
             scriptPool(s);
             return push(s, scene(FinanceScenes::kHome)) != nullptr;
         }},
        {QStringLiteral("销售统计, 自己"),
         [](Stage& s) {
             scriptBrands(s);
             return push(s, scene(FinanceScenes::kStatistics)) != nullptr;
         }},
        {QStringLiteral("销售统计, 代理"),
         [](Stage& s) {
             scriptBrands(s);
             // The statistics screen is cast so that its type can be changed and its title button
             // read.
             auto* stats = qobject_cast<CollectionController*>(push(s, scene(FinanceScenes::kStatistics)));
             if (!stats)
                 return false;
             // changeTypeWithType is called directly with "2"; after settle the title button must
             // read 代理.
             stats->changeTypeWithType(QStringLiteral("2")); // as the kind picker tells it
             return settle() && stats->titleButton()->text() == QStringLiteral("代理");
         }},
        {QStringLiteral("统计分类"),
         [](Stage& s) {
             scriptBrands(s);
             auto* stats = qobject_cast<CollectionController*>(push(s, scene(FinanceScenes::kStatistics)));
             if (!stats)
                 return false;
             // After clickTitle and settle, the row passes only if the statistics screen is
             // presenting another controller.
             stats->clickTitle();
             return settle() && stats->presentedViewController() != nullptr;
         }},
        {QStringLiteral("自定义"),
         [](Stage& s) {
             scriptBrands(s);
             auto* custom = qobject_cast<CustomFindController*>(push(s, scene(FinanceScenes::kCustomFind)));
             if (!custom)
                 return false;
             // findData runs the query against the collection reply; after settle the screen must
             // hold the two brands of scriptBrands.
             custom->findData();
             return settle() && custom->dataSource().size() == 2;
         }},
        {QStringLiteral("我的账户"),
         [](Stage& s) {
             scriptPool(s);
             return push(s, scene(FinanceScenes::kIncome)) != nullptr;
         }},
        {QStringLiteral("收支明细"),
         [](Stage& s) {
             // Two identical records; the descriptive keys take the remark text and the figures
             // the phone-length text.
             const QJsonObject record{{"id", "9"},
                                      {"account", figure(s)},
                                      {"account_type", s.texts.remark},
                                      {"balance", figure(s)},
                                      {"operation_date", s.texts.name},
                                      {"order_sn", figure(s)},
                                      {"opertion_desc", s.texts.remark}};
             s.env.backend().setReply("accountinfo", FakeReply::codeEnvelope(0, QJsonArray{record, record}));
             return push(s, scene(FinanceScenes::kRecords)) != nullptr;
         }},
        {QStringLiteral("未到账明细"), [](Stage& s) { return details(s, QStringLiteral("1")); }},
        {QStringLiteral("返利明细"), [](Stage& s) { return details(s, QStringLiteral("2")); }},
        {QStringLiteral("银行卡/支付密码"),
         [](Stage& s) { return push(s, scene(FinanceScenes::kAccount)) != nullptr; }},
        {QStringLiteral("银行卡列表"), [](Stage& s) { return cards(s, 0); }},
        {QStringLiteral("银行卡列表, 支付宝"), [](Stage& s) { return cards(s, 1); }},
        {QStringLiteral("绑定银行卡"),
         [](Stage& s) {
             scriptBanks(s);
             auto* bind = qobject_cast<BindCardViewController*>(push(s, scene(FinanceScenes::kBindCard)));
             if (!bind)
                 return false;
             // Typed into the form, then the next field taken: none of them has the focus.
             bind->card_host()->setText(s.texts.name);
             bind->card_num()->setText(s.texts.url);
             // card_from must show the first bank of scriptBanks, the bank text, after the typed
             // fields and settle.
             return settle() && bind->card_from()->text() == s.texts.bank;
         }},
        {QStringLiteral("绑定银行卡, 修改"),
         [](Stage& s) {
             scriptBanks(s);
             // For editing, the BankInfo of a bank card is passed under "bank" together with
             // bank_type "1".
             const QVariantMap values{{"bank", QVariant::fromValue(bankInfo(s, "1"))}, {"bank_type", "1"}};
             auto* bind = qobject_cast<BindCardViewController*>(push(s, scene(FinanceScenes::kBindCard), values));
             // No settle here: the bank name is read right after the push returns.
             return bind && bind->card_from()->text() == s.texts.bank;
         }},
        {QStringLiteral("提现"),
         [](Stage& s) {
             // moneyMax and yueMoney both take the phone-length figure, so the screen opens with
             // the longest amounts.
             auto* cash = qobject_cast<SpapplyCashController*>(
                 push(s, scene(FinanceScenes::kWithdraw), {{"moneyMax", figure(s)}, {"yueMoney", figure(s)}}));
             if (!cash)
                 return false;
             // A bank card is chosen before the amount and check fields are typed. The row passes
             // if settle succeeds, and no field is read back.
             cash->selectBank(bankInfo(s, "1"));
             cash->moneyField()->setText(figure(s));
             cash->checkF()->setText(figure(s));
             return settle();
         }},
        {QStringLiteral("提现, 支付宝"),
         [](Stage& s) {
             auto* cash = qobject_cast<SpapplyCashController*>(
                 push(s, scene(FinanceScenes::kWithdraw), {{"moneyMax", figure(s)}, {"yueMoney", figure(s)}}));
             if (!cash)
                 return false;
             // Only an account of type "2" is chosen here. No amount is typed, so the screen is
             // checked as it stands after the choice.
             cash->selectBank(bankInfo(s, "2"));
             return settle();
         }},
        {QStringLiteral("充值"),
         [](Stage& s) {
             auto* recharge = qobject_cast<ChongZhiViewController*>(push(s, scene(FinanceScenes::kRecharge)));
             if (!recharge)
                 return false;
             // Only the amount field is typed, with the phone-length figure.
             recharge->money()->setText(figure(s));
             return settle();
         }},
        {QStringLiteral("设置支付密码"),
         [](Stage& s) {
             auto* set = qobject_cast<SettingCodeViewController*>(push(s, scene(FinanceScenes::kSetPayPassword)));
             if (!set)
                 return false;
             // The check field takes the figure, and both password fields take the same name text.
             set->check_f()->setText(figure(s));
             set->theNew_pass()->setText(s.texts.name);
             set->queren_pass()->setText(s.texts.name);
             return settle();
         }},
        {QStringLiteral("修改支付密码"),
         [](Stage& s) {
             auto* change = qobject_cast<ReviseCodeViewController*>(push(s, scene(FinanceScenes::kFixPayPassword)));
             if (!change)
                 return false;
             // All three password fields take the same name text, so old, new and confirmation
             // match.
             change->theOld_passWord()->setText(s.texts.name);
             change->theNew_passWord()->setText(s.texts.name);
             change->quren_passWord()->setText(s.texts.name);
             return settle();
         }},
    };
}

} // namespace ScreenTexts
