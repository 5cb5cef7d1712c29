// The customer screens that search the back-end: the grouped customer list, the import into a
// group, the customer picker and the relations hub's supplier and customer tabs.
#include "app/searchhuds/SearchHuds.h"

#include "core/ContactApi.h"
#include "customers/NewContactsViewController.h"

#include <QJsonArray>
#include <QTest>

namespace SearchHuds {

namespace {

// An answer of the member queries: one customer.
FakeReply oneMember() {
    const QJsonObject member{{"member_id", "17"}, {"member_name", "王芳"}, {"phone", "13700000017"},
                             {"member_status", "已审核"}, {"discount_tpl_level", "金牌"}, {"nick_name", "备注空"},
                             {"trade_num", "2"}};
    return FakeReply::errorEnvelope(0, QJsonObject{{"member_info_list", QJsonArray{member}}, {"total_num", "1"}});
}

// An answer of the address and supplier lists: one row.
FakeReply oneAddress() {
    const QJsonObject row{{"id", "3"}, {"consignee", "客3"}, {"mobile", "13800000000"}, {"supplier_id", "3"},
                          {"supplier_name", "供应商3"}};
    return FakeReply::codeEnvelope(0, QJsonObject{{"list", QJsonArray{row}}, {"total", 1}});
}

// The hub on one of its server-searched tabs, its partner cache filled so that it fetches none.
Row hubRow(const char* name, NewContactsViewController::Tab tab, const QString& action) {
    return {name,
            [tab, action](TestEnv& env, ScreenHost& host) -> ViewController* {
                const QJsonArray partners{QJsonObject{{"partner_id", "1"}, {"real_name", "张一"},
                                                      {"partner_mobile", "13800000001"}}};
                ContactApi::shareInstance().jsonChangeContactGroup(
                    QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", partners}, {"total", 1}}}});
                env.backend().setReply(action, oneAddress());
                auto* hub = qobject_cast<NewContactsViewController*>(push(host, QStringLiteral("tab_contacts")));
                if (!hub)
                    return nullptr;
                hub->chooseType(tab);
                if (!QTest::qWaitFor([hub, tab] { return hub->isLoaded(tab); })) {
                    QWARN("the tab did not load");
                    return nullptr;
                }
                return settle() ? hub : nullptr;
            },
            action, oneAddress()};
}

} // namespace

QList<Row> customerRows() {
    QList<Row> rows;
    rows.append({"客户管理",
                 [](TestEnv& env, ScreenHost& host) {
                     env.backend().setReply("membergroup", FakeReply::errorEnvelope(0, QJsonArray{}));
                     env.backend().setReply("memberinfodist", oneMember());
                     return push(host, QStringLiteral("contactsVC"));
                 },
                 "memberinfosearch", oneMember(), true});
    rows.append({"导入联系人",
                 [](TestEnv& env, ScreenHost& host) {
                     env.backend().setReply("memberinfodist", oneMember());
                     return push(host, QStringLiteral("selectContatc"), {{"contype", "1"}, {"groupID", "4"}});
                 },
                 "memberinfodist", oneMember(), true});
    rows.append({"选择客户",
                 [](TestEnv& env, ScreenHost& host) {
                     env.backend().setReply("myaddress", oneAddress());
                     return push(host, QStringLiteral("selectcontact"));
                 },
                 "myaddress", oneAddress(), false});
    rows.append(hubRow("人脉, 供应商", NewContactsViewController::Suppliers, "mysuppliers"));
    rows.append(hubRow("人脉, 客户", NewContactsViewController::Customers, "myaddress"));
    return rows;
}

} // namespace SearchHuds
