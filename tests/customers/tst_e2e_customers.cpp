// The customer screens against the real demo back-end: the list opens from the hub's customer
// tab and a group opens into its members; a member's remark is set and read back; a customer
// is added; a group is made and two customers imported into it; a member's 21 orders page.
// The demo refuses what names another seller's records or is malformed.
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "customers/AddKehuController.h"
#include "customers/AddressFormView.h"
#include "customers/ContactsViewController.h"
#include "customers/CustomerScenes.h"
#include "customers/GroupMangerTableViewController.h"
#include "customers/KeHuDetailController.h"
#include "customers/KeHuTableViewController.h"
#include "customers/NewContactsViewController.h"
#include "customers/SelectContatcViewController.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {
const QString kCustomersPassword = QStringLiteral("customers-pass-3");
constexpr int kCustomersWait = 30000;

// Returns the navigation stack's top screen as a ContactsViewController, or null when the top
// screen is of any other type, because qobject_cast yields null on a mismatch.
ContactsViewController* top(ScreenHost& host) {
    return qobject_cast<ContactsViewController*>(host.nav->topViewController());
}
} // namespace

class TestE2eCustomers : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    std::unique_ptr<TestEnv> env;
    // The signed-in seller's id, read from the sign-in reply; query() adds it to every request it
    // sends, and initTestCase also stores it as the "user_sid" default.
    QString m_userId;

    // Sends one getData request with the seller's id added and waits for its reply or for
    // kCustomersWait to pass. params is taken by value, so the insert does not change the caller's
    // map, and QVariantMap::insert replaces any agent_member_id already there.
    Outcome query(QVariantMap params) {
        params.insert("agent_member_id", m_userId);
        // The lambda captures params by copy, so the request still has its fields when completed()
        // runs it.
        return completed([params](NetApi::Complete done) { NetApi::defaultNetApi().getData(params, std::move(done)); },
                         kCustomersWait);
    }

private slots:
    void initTestCase() {
        // A failed start stops the whole test case, with the server's error text as the message.
        QVERIFY2(m_demo.start(kCustomersPassword), qPrintable(m_demo.error()));
        env = std::make_unique<TestEnv>();
        // The area database is found under MERIVO_SOURCE_DIR, or under the working directory when
        // that variable is unset.
        env->setConfig(AppConfig::kAreaDbPath, qEnvironmentVariable("MERIVO_SOURCE_DIR", ".") + "/resources/area.db");
        ShopCar::defaultShopCar(); // takes the area database named above
        const Outcome out = signInDemoSeller(m_demo, *env, kCustomersPassword, kCustomersWait);
        // Code 0 in the sign-in reply means success; any other code ends the case before m_userId
        // is read.
        QCOMPARE(out.reply.value("code").toInt(), 0);
        // The id may come as a JSON number or a string; going through toVariant().toString() turns
        // either into text.
        m_userId = out.reply[u"data"][u"user_id"].toVariant().toString();
        QVERIFY(!m_userId.isEmpty());
        // Stored under "user_sid" so that screens reading the seller from user defaults see the
        // same id that query() sends.
        UserDefaults::standardUserDefaults().setObject(m_userId, "user_sid");
        // The Main storyboard is emptied before the customer scenes are registered, so scenes left
        // from earlier registrations do not mix with them.
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        CustomerScenes::registerScenes();
    }
    void cleanupTestCase() {
        env.reset();
        // The environment is dropped first and the server stopped last; a failed stop fails the
        // cleanup.
        QVERIFY(m_demo.stop());
    }

    // Each row names one request the demo must refuse and the exact error_info text it must answer
    // with.
    void refusals_data() {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("message");
        // This row brings its own agent_member_id, which refusals() leaves as given instead of
        // putting in the signed-in seller's id.
        QTest::newRow("another seller named") << QVariantMap{{"c", "membergroup"}, {"type", "1"}, {"agent_member_id", "99999"}}
                                              << "无权操作";
        QTest::newRow("another seller's group") << QVariantMap{{"c", "membergrouprel"}, {"group_id", "7"}} << "分组不存在";
        QTest::newRow("an unknown member") << QVariantMap{{"c", "memberinfobyid"}, {"member_id", "99999"}} << "会员不存在";
        QTest::newRow("another seller's member into a group")
            << QVariantMap{{"c", "groupmemberadd"}, {"group_id", "1"}, {"member_id", "1;43"}} << "会员不存在";
        // A name made only of spaces counts as blank.
        QTest::newRow("a blank group name") << QVariantMap{{"c", "membergroupadd"}, {"group_name", "  "}, {"type", "2"}}
                                            << "组名不能为空";
        QTest::newRow("a customer's status") << QVariantMap{{"c", "memberstatusmodify"}, {"sub_agent_member_id", "1"},
                                                            {"member_status", "1"}} << "会员不存在";
        // Status 3 is refused as a parameter error, not as a missing member.
        QTest::newRow("a status not offered") << QVariantMap{{"c", "memberstatusmodify"}, {"sub_agent_member_id", "100000"},
                                                             {"member_status", "3"}} << "参数错误";
    }
    void refusals() {
        QFETCH(QVariantMap, params);
        QFETCH(QString, message);
        // Rows without their own id get the signed-in seller's, so only the first row sends a
        // foreign seller id.
        if (!params.contains("agent_member_id"))
            params.insert("agent_member_id", m_userId);
        const Outcome out = completed([params](NetApi::Complete done) { NetApi::defaultNetApi().getData(params, std::move(done)); },
                                      kCustomersWait);
        // The call itself must complete; the refusal shows as a non-zero error in the reply, not
        // as a failed request.
        QVERIFY(out.ok);
        QVERIFY(out.reply.value("error").toInt() != 0);
        QCOMPARE(out.reply.value("error_info").toString(), message);
    }

    void listOpensFromTheHubAndAGroupOpens() {
        ScreenHost host;
        auto* hub = host.push<NewContactsViewController>("tab_contacts");
        // The hub is switched to customers before the list button is triggered, so the button
        // opens the customer list.
        hub->chooseType(NewContactsViewController::Customers);
        hub->customerListButton()->trigger();
        // Triggering the button pushes the list screen, so it is now on top of the stack.
        ContactsViewController* list = top(host);
        QVERIFY(list);
        QTRY_COMPARE_WITH_TIMEOUT(list->contents().value(0).size(), 13, kCustomersWait); // "全部" and 12 distributors
        // Four tag entries; entry 1 carries the named group checked next.
        QCOMPARE(list->TagTitle().size(), 4);
        QCOMPARE(list->TagTitle()[1]->groupName.toString(), QString("核心代理"));
        // Tapping row 1 of section 0 opens that group, whose members fill contents()[1].
        list->tableview()->tapRow({0, 1});
        QTRY_COMPARE_WITH_TIMEOUT(list->contents()[1].size(), 4, kCustomersWait);
        QTRY_COMPARE(list->tableview()->numberOfRows(0), 7);
        // xuanze(1) switches the list to the other member type, after which section 0 must hold 31
        // entries.
        list->xuanze(1);
        QTRY_COMPARE_WITH_TIMEOUT(list->contents().value(0).size(), 31, kCustomersWait);
    }

    void remarkIsSetAndReadBack() {
        ScreenHost host;
        auto* list = host.push<ContactsViewController>("contactsVC");
        // The type switch and its reload are both covered by the wait on the next line.
        list->xuanze(1);
        // More than one entry is needed because row 1 is read and tapped below. Requiring
        // contype() to be "2" keeps the old list from being read.
        QTRY_VERIFY_WITH_TIMEOUT(list->contents().value(0).size() > 1 && list->contype() == "2", kCustomersWait);
        // Held by its shared pointer so that the remark, once saved, can be seen on this same
        // record without a reload.
        const ContactsPtr member = list->contents()[0][1];
        list->tableview()->tapRow({0, 0});
        // The second tap, on the member read above, pushes the detail screen.
        list->tableview()->tapRow({0, 1});
        auto* detail = qobject_cast<KeHuTableViewController*>(host.nav->topViewController());
        QVERIFY(detail);
        // The remark is set only after the detail's first fetch has finished.
        QTRY_VERIFY_WITH_TIMEOUT(detail->hasFetched(), kCustomersWait);
        detail->setRemark("老主顾");
        QTRY_VERIFY_WITH_TIMEOUT(ScreenHost::hudShowed(Hud::Kind::Success, "设置成功"), kCustomersWait);
        // The list's own record takes the new remark as its nick_name.
        QTRY_COMPARE_WITH_TIMEOUT(member->nick_name.toString(), QString("老主顾"), kCustomersWait);
        // Reads the member back from the server, so the remark is known to be stored and not only
        // shown.
        const Outcome again = query({{"c", "memberinfobyid"}, {"member_id", member->member_id.toString()}});
        QCOMPARE(again.reply[u"data"][u"nick_name"].toString(), QString("老主顾"));
        QCOMPARE(again.reply[u"data"][u"member_name"].toString(), member->name.toString()); // nothing else changed
    }

    void aCustomerIsAdded() {
        ScreenHost host;
        auto* form = host.push<AddKehuController>("addkehuabc");
        // Name, phone and address in one line, as a user would paste them.
        form->form()->income_text->setPlainText("赵小飞 13912340000 浙江省杭州市西湖区文三路 8 号");
        // zhinengfenxi splits the pasted text into the form's fields; the phone field must then
        // hold only the 11 digits.
        form->form()->zhinengfenxi();
        QCOMPARE(form->form()->tele_text->text(), QString("13912340000"));
        // shenqingws submits the form, and its result is shown as an alert.
        form->shenqingws();
        QTRY_VERIFY_WITH_TIMEOUT(Alert::lastShown(), kCustomersWait);
        QCOMPARE(Alert::lastShown()->message(), QString("客户保存成功"));
        Alert::lastShown()->clickButton(0);
        // Searches member_type 2 by the phone just entered; exactly one hit means the customer was
        // saved once.
        const Outcome found = query({{"c", "memberinfosearch"}, {"phone", "13912340000"}, {"member_type", "2"}});
        const QJsonArray list = found.reply[u"data"][u"member_info_list"].toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0][u"member_name"].toString(), QString("赵小飞"));
        // The city comes from the address part of the pasted line.
        QCOMPARE(list[0][u"city"].toString(), QString("杭州市"));
    }

    void aGroupIsMadeAndTwoCustomersImported() {
        ScreenHost host;
        auto* groups = host.push<GroupMangerTableViewController>("groupMangerVC", {{"groupType", "2"}});
        // The group list is waited on until it shows four groups, so the add below can be seen as
        // a fifth.
        QTRY_COMPARE_WITH_TIMEOUT(groups->groupTitle().size(), 4, kCustomersWait);
        groups->addGroup("周末团");
        QTRY_COMPARE_WITH_TIMEOUT(groups->groupTitle().size(), 5, kCustomersWait);
        // The new group is last in the list and starts with a member count of 0.
        const ContactsPtr made = groups->groupTitle().last();
        QCOMPARE(made->groupName.toString(), QString("周末团"));
        QCOMPARE(made->number.toString(), QString("0"));

        // Row 4 is the fifth row, the new group. Its accessory raises an action sheet whose first
        // button opens the import screen.
        groups->tableView()->tapAccessory({0, 4});
        QVERIFY(ActionSheet::lastShown());
        ActionSheet::lastShown()->clickButton(0);
        auto* import = qobject_cast<SelectContatcViewController*>(host.nav->topViewController());
        QVERIFY(import);
        // Waits for the candidate list to load. Rows 3 and 8 are taken from it.
        QTRY_VERIFY_WITH_TIMEOUT(import->dataSource().size() >= 30, kCustomersWait);
        // The two ids are taken before the taps, so the server's answer can be compared as a set,
        // in whatever order it lists them.
        const QSet<QString> picked{import->dataSource()[3]->member_id.toString(),
                                   import->dataSource()[8]->member_id.toString()};
        import->tableView()->tapRow({0, 3});
        import->tableView()->tapRow({0, 8});
        import->rightBtnClicked();
        // Confirming the import pops back to the group manager; waiting for that also gives the
        // import request time to finish.
        QTRY_COMPARE_WITH_TIMEOUT(host.nav->topViewController(), groups, kCustomersWait);
        // Reads the new group's members straight from the server, by the id the manager holds.
        const Outcome members = query({{"c", "membergrouprel"}, {"group_id", made->groupId.toString()}});
        const QJsonArray got = members.reply[u"data"].toArray();
        QCOMPARE(got.size(), 2);
        QCOMPARE((QSet<QString>{got[0][u"member_id"].toString(), got[1][u"member_id"].toString()}), picked);
    }

    void aMembersTwentyOneOrdersPage() {
        // The seeded first member has 21 trades: a full first page of 20 and a second page of 1.
        const Outcome all = query({{"c", "memberinfo"}});
        const QJsonObject first = all.reply[u"data"][u"member_info_list"][0].toObject();
        // The server sends trade_num as a string, so it is compared as text.
        QCOMPARE(first[u"trade_num"].toString(), QString("21"));
        ScreenHost host;
        // Builds, from the raw member object, the record the orders screen takes as its kehuItem.
        ContactsPtr member = Contacts::fromMember(first, "discount_tpl_level");
        auto* orders = host.push<KeHuDetailController>("sporder", {{"kehuItem", QVariant::fromValue(member)}});
        QTRY_COMPARE_WITH_TIMEOUT(orders->dataSource().size(), 20, kCustomersWait);
        // hasMoreData is read only after loading ends, so it reflects the first page's reply.
        QTRY_VERIFY(!orders->isLoadingMore());
        QVERIFY(orders->hasMoreData());
        // The second page brings the 21st order, after which no more pages are left.
        orders->loadMore();
        QTRY_COMPARE_WITH_TIMEOUT(orders->dataSource().size(), 21, kCustomersWait);
        QTRY_VERIFY(!orders->isLoadingMore());
        QVERIFY(!orders->hasMoreData());
        QSet<QString> states;
        // Collects the distinct order_type values over all 21 orders. At least four must appear,
        // and a failure lists those that were found.
        for (const SporderList& o : orders->dataSource())
            states.insert(o.order_type.toString());
        QVERIFY2(states.size() >= 4, qPrintable(QStringList(states.values()).join(',')));
    }
};

QTEST_MAIN(TestE2eCustomers)
#include "tst_e2e_customers.moc"
