/*
 * Builds the contacts screens' rows: the hub's three tabs and their searches, partner ranking and
 * details, supplier details, invitations, customer management, groups, import, customer details,
 * the customer picker, and a customer's orders over groups of states. The fixture builders make
 * kRows records each, except groups and brands, which make two. All of them draw on the Stage's
 * long texts and the largest figures. Partners are not scripted as a reply; cachePartners clears
 * ContactApi's shared cache and writes them into it, and hub() does this before its push. Most
 * rows wait or settle, then compare a count against the number of records scripted.
 */
#include "app/screentexts/ScreenTexts.h"

#include "core/ContactApi.h"
#include "core/KehuHolder.h"
#include "customers/AddKehuController.h"
#include "customers/AddWeiShangController.h"
#include "customers/AddressFormView.h"
#include "customers/Contacts.h"
#include "customers/ContactsViewController.h"
#include "customers/GroupMangerTableViewController.h"
#include "customers/JiaRuViewController.h"
#include "customers/KeHuDetailController.h"
#include "customers/KeHuTableViewController.h"
#include "customers/NewContactsViewController.h"
#include "customers/SelectContatcViewController.h"
#include "customers/SelectKehuViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace ScreenTexts {
namespace {

// Records per list; the hub, search and picker checks compare against it, so changing it moves
// both sides together.
constexpr int kRows = 3;

// The figures of a partner: the largest a row is to show.
const QString kRebate = QStringLiteral("12345678901.25");
const QString kCount = QStringLiteral("123456789012");

// Partners named and numbered with the long texts, in the partner cache as the hub reads it.
void cachePartners(const Texts& t) {
    // Partner ids run from 1 to kRows, and every partner carries the same long name, phone and
    // figures.
    QJsonArray list;
    for (int i = 1; i <= kRows; ++i)
        list.append(QJsonObject{{"partner_id", QString::number(i)}, {"real_name", t.name}, {"partner_mobile", t.phone},
                                {"partner_rebate", kRebate}, {"partner_num", kCount}, {"partner_logo", ""}});
    // The shared cache is cleared before it is filled, so each row writes into it afresh.
    ContactApi::shareInstance().clearForSignOut();
    // The partners are passed as a whole envelope with code 0 and total kRows.
    ContactApi::shareInstance().jsonChangeContactGroup(
        QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}, {"total", kRows}}}});
}

// Supplier ids run from 1 to kRows, named with the name text and described with the remark text.
FakeReply suppliers(const Texts& t) {
    QJsonArray list;
    for (int i = 1; i <= kRows; ++i)
        list.append(QJsonObject{{"supplier_id", QString::number(i)}, {"supplier_name", t.name},
                                {"supplier_desc", t.remark}, {"supplier_logo", ""}});
    return FakeReply::codeEnvelope(0, QJsonObject{{"list", list}, {"total", kRows}});
}

// An address whose province, city and district all take the word text, with kCount as its trade
// number.
QJsonObject address(const Texts& t, int id) {
    return {{"id", QString::number(id)}, {"consignee", t.name},  {"mobile", t.phone},
            {"trade_num", kCount},       {"province", t.word},   {"city", t.word},
            {"district", t.word},        {"detail_address", t.address}};
}

// kRows addresses; both the hub and the customer picker read this reply.
FakeReply addresses(const Texts& t) {
    QJsonArray list;
    for (int i = 1; i <= kRows; ++i)
        list.append(address(t, i));
    return FakeReply::codeEnvelope(0, QJsonObject{{"list", list}, {"total", kRows}});
}

// A member whose status is 已审核, with kCount as its trade number and the address text as its
// street.
QJsonObject member(const Texts& t, int id) {
    return {{"member_id", QString::number(id)}, {"member_name", t.name},   {"phone", t.phone},
            {"member_status", "已审核"},        {"discount_tpl_level", t.word}, {"level", t.word},
            {"nick_name", t.name},              {"trade_num", kCount},    {"sub_agent_member_id", "1001"},
            {"province", t.word},               {"city", t.word},         {"district", t.word},
            {"street", t.address}};
}

// The list is wrapped with errorEnvelope and code 0, and total_num is sent as a string.
FakeReply members(const Texts& t) {
    QJsonArray list;
    for (int i = 1; i <= kRows; ++i)
        list.append(member(t, i));
    return FakeReply::errorEnvelope(0, QJsonObject{{"member_info_list", list}, {"total_num", QString::number(kRows)}});
}

// Two groups, both of type "1", each with kCount members.
FakeReply groups(const Texts& t) {
    QJsonArray list;
    for (int i = 1; i <= 2; ++i)
        list.append(QJsonObject{{"group_id", QString::number(i)}, {"group_name", t.name}, {"type", "1"}, {"num", kCount}});
    return FakeReply::errorEnvelope(0, list);
}

// The brands of a partner or supplier.
FakeReply brands(const Texts& t) {
    QJsonArray list;
    for (int i = 1; i <= 2; ++i)
        list.append(QJsonObject{{"brand_name", t.name}, {"referee_name", t.name}, {"agent_level_name", t.word},
                                {"start_date", t.phone}, {"status_name", t.word}});
    return FakeReply::errorEnvelope(0, list);
}

// The customer list and its groups, every member of the circle named with the long texts.
void scriptCustomerList(Stage& s) {
    // user_sid is set to "7" in UserDefaults before any customer screen is pushed.
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("7"), QStringLiteral("user_sid"));
    s.env.backend().setReply("membergroup", groups(s.texts));
    s.env.backend().setReply("memberinfodist", members(s.texts));
    s.env.backend().setReply("memberinfo", members(s.texts));
    // The group relation reply lists members 11 and 12, so an opened group has two rows.
    s.env.backend().setReply("membergrouprel",
                             FakeReply::errorEnvelope(0, QJsonArray{member(s.texts, 11), member(s.texts, 12)}));
}

// Member 17 turned into a ContactsPtr, with "discount_tpl_level" passed to fromMember.
ContactsPtr longMember(const Texts& t) { return Contacts::fromMember(member(t, 17), "discount_tpl_level"); }

// Returns the hub once the chosen tab shows its scripted data, or null if that does not happen
// within 5000 ms.
NewContactsViewController* hub(Stage& s, int tab) {
    cachePartners(s.texts);
    s.env.backend().setReply("mysuppliers", suppliers(s.texts));
    s.env.backend().setReply("myaddress", addresses(s.texts));
    auto* hub = qobject_cast<NewContactsViewController*>(push(s, QStringLiteral("tab_contacts")));
    if (!hub)
        return nullptr;
    // The Partners tab is left as pushed; the other tabs are chosen through chooseType.
    if (tab != NewContactsViewController::Partners)
        hub->chooseType(tab); // once the drop-down has closed
    // The tab must be current and filled. On Partners, a group with contacts is needed; on
    // Suppliers, kRows rows of gongyingData; on any other tab, kRows rows of kehuData.
    const bool filled = QTest::qWaitFor([hub, tab] {
        return hub->currentTypeIndex() == tab &&
               (tab == NewContactsViewController::Partners    ? hub->group() && !hub->group()->contacts.isEmpty()
                : tab == NewContactsViewController::Suppliers ? hub->gongyingData().size() == kRows
                                                              : hub->kehuData().size() == kRows);
    }, 5000);
    settle();
    return filled ? hub : nullptr;
}

// The hub's search on a tab, with a text that finds every row.
bool hubSearch(Stage& s, int tab) {
    NewContactsViewController* h = hub(s, tab);
    if (!h)
        return false;
    // The search bar takes the first two characters of the name text, which every row shares.
    h->searchBar()->becomeFirstResponder();
    h->searchBar()->typeText(s.texts.name.left(2));
    settle();
    // Passes once the search queue is idle and every one of the kRows records was found, within
    // 5000 ms.
    return QTest::qWaitFor([h] { return !h->searchQueue().isSearching() && h->searchResultCount() == kRows; }, 5000);
}

// The invitation with a supplier and a level chosen, both long (a bank's supply company, a
// level named at length), and a code made.
bool invitation(Stage& s) {
    // Two suppliers and two levels, each name joining two texts so that it is longer than either
    // text alone.
    QJsonArray suppliers, levels;
    for (int i = 1; i <= 2; ++i) {
        suppliers.append(QJsonObject{{"merchant_id", QString::number(i)}, {"merchant_name", s.texts.bank + s.texts.name}});
        levels.append(QJsonObject{{"agent_level", QString::number(i)}, {"agent_level_name", s.texts.word + s.texts.name}});
    }
    s.env.backend().setReply("choosesuppliers", FakeReply::codeEnvelope(0, suppliers));
    s.env.backend().setReply("agentlevel", FakeReply::codeEnvelope(0, levels));
    s.env.backend().setReply("invitecode", FakeReply::codeEnvelope(0, s.texts.phone));
    s.env.backend().setReply("shortlink", FakeReply::codeEnvelope(0, s.texts.url));
    auto* form = qobject_cast<AddWeiShangController*>(push(s, QStringLiteral("weishangYaoqing")));
    // The row fails when no level has arrived, since the form cannot be completed without one.
    if (!form || form->levelArray().isEmpty())
        return false;
    // Twenty 9s are typed as the count, numEdited() is called after setText, and shengCheng()
    // follows.
    form->num->setText(QStringLiteral("99999999999999999999"));
    form->numEdited();
    form->shengCheng();
    settle();
    // Passes once the form holds a non-empty link after settle.
    return !form->form().link().isEmpty();
}

// A customer's orders, in `states`.
bool customerOrders(Stage& s, const QList<OrderState>& states) {
    // One order per state; each carries the state's type, a phone-length number and kRebate as
    // both profit and amount.
    QJsonArray orders;
    for (const OrderState& state : states)
        orders.append(QJsonObject{{"order_sn", s.texts.phone},  {"order_type", state.state},
                                  {"order_status", state.state}, {"pay_status", "未支付"},
                                  {"type", state.type},         {"profit_price", kRebate},
                                  {"order_amount", kRebate},    {"order_time", "2024-01-01 12:00:00"},
                                  {"consignee", s.texts.name},  {"product_name", s.texts.name}});
    // The orders are wrapped with errorEnvelope and code 0; total_num is the order count as a
    // string.
    s.env.backend().setReply("memberinfoorder", FakeReply::errorEnvelope(0, QJsonObject{{"orders", orders},
                                                                                        {"total_num", QString::number(orders.size())}}));
    const QVariantMap values{{"kehuItem", QVariant::fromValue(longMember(s.texts))}};
    auto* orderList = qobject_cast<KeHuDetailController*>(push(s, QStringLiteral("sporder"), values));
    // The screen must list one row per state; for example, two states give two rows.
    return orderList && orderList->dataSource().size() == states.size();
}

} // namespace

// The order rows for each group of states come first, then the fixed rows. Hub names the hub's tab
// constants.
QList<Row> relationRows() {
    using Hub = NewContactsViewController;
    QList<Row> orders;
    for (const QList<OrderState>& states : orderStatesTwoByTwo())
        orders.append({orderRowName(QStringLiteral("客户的订单"), states), [states](Stage& s) { return customerOrders(s, states); }});
    return orders + QList<Row>{
        {QStringLiteral("人脉 合伙人"), [](Stage& s) { return hub(s, Hub::Partners) != nullptr; }},
        {QStringLiteral("人脉 供应商"), [](Stage& s) { return hub(s, Hub::Suppliers) != nullptr; }},
        {QStringLiteral("人脉 客户"), [](Stage& s) { return hub(s, Hub::Customers) != nullptr; }},
        {QStringLiteral("人脉 搜索合伙人"), [](Stage& s) { return hubSearch(s, Hub::Partners); }},
        {QStringLiteral("人脉 搜索供应商"), [](Stage& s) { return hubSearch(s, Hub::Suppliers); }},
        {QStringLiteral("人脉 搜索客户"), [](Stage& s) { return hubSearch(s, Hub::Customers); }},
        {QStringLiteral("人脉 类型"),
         [](Stage& s) {
             // mapTypeButtonTapped is called with no settle, and the row passes whenever the hub
             // filled.
             Hub* h = hub(s, Hub::Partners);
             if (h)
                 h->mapTypeButtonTapped();
             return h != nullptr;
         }},
        {QStringLiteral("合伙人排行"),
         [](Stage& s) {
             Hub* h = hub(s, Hub::Partners);
             if (!h)
                 return false;
             // The ranking button is triggered, and after settle the hub must be presenting a
             // controller.
             h->rankingButton()->trigger();
             settle();
             return h->presentedViewController() != nullptr;
         }},
        {QStringLiteral("合伙人详情"),
         [](Stage& s) {
             s.env.backend().setReply("mypartnerdetail", brands(s.texts));
             // The partner's figures are passed in directly as kRebate and kCount; only the brands
             // come from the back-end.
             const QVariantMap values{{"idd", "1"},         {"name", s.texts.name}, {"head", ""},
                                      {"tle", s.texts.phone}, {"gongxian", kRebate}, {"num", kCount}};
             return push(s, QStringLiteral("parterdetail"), values) != nullptr;
         }},
        {QStringLiteral("供应商详情"),
         [](Stage& s) {
             s.env.backend().setReply("mysupplierdetail", brands(s.texts));
             // The supplier's name comes in the values; its brands come from mysupplierdetail.
             const QVariantMap values{{"idd", "1"}, {"logo", ""}, {"name", s.texts.name}};
             return push(s, QStringLiteral("gongyingxq"), values) != nullptr;
         }},
        {QStringLiteral("微商邀请"), invitation},
        {QStringLiteral("使用邀请码"),
         [](Stage& s) {
             // A phone-length code is typed into the text field, and the row passes whenever the
             // screen exists.
             auto* join = qobject_cast<JiaRuViewController*>(push(s, QStringLiteral("jiaruGongying")));
             if (join)
                 join->textfield->setText(s.texts.phone);
             return join != nullptr;
         }},
        {QStringLiteral("客户管理"),
         [](Stage& s) {
             scriptCustomerList(s);
             auto* list = qobject_cast<ContactsViewController*>(push(s, QStringLiteral("contactsVC")));
             // Section 0 needs at least two rows because the tap below goes to row 1; value(0)
             // yields an empty list when there is no section.
             if (!list || list->contents().value(0).size() < 2)
                 return false;
             list->tableview()->tapRow({0, 1}); // a group open
             settle();
             // After the tap and settle, section 1 must hold more than one row.
             return list->contents().value(1).size() > 1;
         }},
        {QStringLiteral("客户管理 搜索"),
         [](Stage& s) {
             scriptCustomerList(s);
             // The search reply repeats the member list, so any typed text finds kRows members.
             s.env.backend().setReply("memberinfosearch", members(s.texts));
             auto* list = qobject_cast<ContactsViewController*>(push(s, QStringLiteral("contactsVC")));
             if (!list)
                 return false;
             list->searchBar()->becomeFirstResponder();
             list->searchBar()->typeText(s.texts.name.left(2));
             settle();
             // Passes when the search produced at least one result after settle.
             return !list->resultData().isEmpty();
         }},
        {QStringLiteral("修改客户资料"),
         [](Stage& s) {
             // fixType "1" opens the form on member 17, and the remark text is then typed into
             // income_text.
             const QVariantMap values{{"kehuItem", QVariant::fromValue(longMember(s.texts))}, {"fixType", "1"}};
             auto* form = qobject_cast<AddKehuController*>(push(s, QStringLiteral("addkehuabc"), values));
             if (form)
                 form->form()->income_text->setPlainText(s.texts.remark);
             return form != nullptr;
         }},
        {QStringLiteral("分组管理"),
         [](Stage& s) {
             scriptCustomerList(s);
             auto* groups = qobject_cast<GroupMangerTableViewController*>(
                 push(s, QStringLiteral("groupMangerVC"), {{"groupType", "1"}}));
             // Passes when more than one group title is listed; the groups reply holds two.
             return groups && groups->groupTitle().size() > 1;
         }},
        {QStringLiteral("导入客户"),
         [](Stage& s) {
             scriptCustomerList(s);
             // Importing into group "1" with contype "1"; the first row is tapped when there is
             // data, with no settle afterwards.
             auto* import = qobject_cast<SelectContatcViewController*>(
                 push(s, QStringLiteral("selectContatc"), {{"contype", "1"}, {"groupID", "1"}}));
             if (!import || import->dataSource().isEmpty())
                 return false;
             import->tableView()->tapRow({0, 0});
             return true;
         }},
        {QStringLiteral("客户详情"),
         [](Stage& s) {
             // Member 17 is scripted by id as well as passed in, and hasFetched() must report the
             // fetch.
             s.env.backend().setReply("memberinfobyid", FakeReply::errorEnvelope(0, member(s.texts, 17)));
             const QVariantMap values{{"kehuItem", QVariant::fromValue(longMember(s.texts))}, {"type", "1"}};
             auto* detail = qobject_cast<KeHuTableViewController*>(push(s, QStringLiteral("kehuinfo"), values));
             return detail && detail->hasFetched();
         }},
        {QStringLiteral("客户卡片"),
         [](Stage& s) {
             // The card's customer is parsed from address 1 through getKeHuData; value(0) gives a
             // default KehuHolder if nothing results.
             const KehuHolder k =
                 ContactApi::getKeHuData(QJsonObject{{"list", QJsonArray{address(s.texts, 1)}}}).value(0);
             return push(s, QStringLiteral("kehudetail"), {{"kehu", QVariant::fromValue(k)}}) != nullptr;
         }},
        {QStringLiteral("选择客户"),
         [](Stage& s) {
             s.env.backend().setReply("myaddress", addresses(s.texts));
             auto* picker = qobject_cast<SelectKehuViewController*>(push(s, QStringLiteral("selectcontact")));
             // The picker must list all kRows addresses from the myaddress reply. Its search row
             // below checks that the first two characters of the name text find every one of them.
             return picker && picker->dataSouce().size() == kRows;
         }},
        {QStringLiteral("选择客户 搜索"),
         [](Stage& s) {
             s.env.backend().setReply("myaddress", addresses(s.texts));
             auto* picker = qobject_cast<SelectKehuViewController*>(push(s, QStringLiteral("selectcontact")));
             if (!picker)
                 return false;
             picker->searchBar()->becomeFirstResponder();
             picker->searchBar()->typeText(s.texts.name.left(2));
             settle();
             return picker->searchContactsResult().size() == kRows;
         }},
    };
}

} // namespace ScreenTexts
