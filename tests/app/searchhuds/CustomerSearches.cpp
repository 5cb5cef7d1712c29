// The customer screens that search the back-end: the grouped customer list and the import into
// a group.
#include "app/searchhuds/SearchHuds.h"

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
    return rows;
}

} // namespace SearchHuds
