// The relations hub against the real demo back-end: the 10,000 partners are fetched, sectioned
// and saved, and a new launch shows them without fetching; suppliers page to their 45; an
// invitation makes a code and its link; a seeded code of another seller joins its supplier.
#include "account/ScreenHost.h"
#include "core/ContactApi.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "core/SessionHooks.h"
#include "customers/AddWeiShangController.h"
#include "customers/CustomerScenes.h"
#include "customers/GongyingxqTableViewController.h"
#include "customers/JiaRuViewController.h"
#include "customers/NewContactsViewController.h"
#include "customers/ParterDetailTableViewController.h"
#include "platform/foundation/AppConfig.h"
#include "support/Completion.h"
#include "support/DemoServerProcess.h"
#include "support/DemoSignIn.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {
// The same password starts the demo back-end and signs the seller in, so the two must stay equal.
const QString kRelationsPassword = QStringLiteral("relations-pass-5");
// Timeout in milliseconds for each wait on the demo: 30000 ms, or 30 seconds.
constexpr int kRelationsWait = 30000;
} // namespace

class TestE2eRelations : public QObject {
    Q_OBJECT
    DemoServerProcess m_demo;
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() {
        QVERIFY2(m_demo.start(kRelationsPassword), qPrintable(m_demo.error()));
        env = std::make_unique<TestEnv>();
        const Outcome out = signInDemoSeller(m_demo, *env, kRelationsPassword, kRelationsWait);
        QCOMPARE(out.reply.value("code").toInt(), 0);
        // Puts the contact store in its signed-out state before any screen opens, so the first hub
        // in partnersAreFetchedOnceAndKept must fetch.
        ContactApi::shareInstance().clearForSignOut();
        Storyboard::storyboardWithName(QStringLiteral("Main"))->clear();
        CustomerScenes::registerScenes();
    }
    void cleanupTestCase() {
        // The store is cleared again at the end, before the environment is dropped and the server
        // stopped.
        ContactApi::shareInstance().clearForSignOut();
        env.reset();
        QVERIFY(m_demo.stop());
    }

    // The demo refuses what names another seller's records and what is out of range.
    void refusals_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("message");
        QTest::newRow("another seller's partner") << "mypartnerdetail"
            << QVariantMap{{"partner_id", "10001"}, {"status", "0"}} << "合伙人不存在";
        QTest::newRow("another seller's supplier") << "mysupplierdetail" << QVariantMap{{"supplier_id", "46"}}
                                                   << "供应商不存在";
        QTest::newRow("levels of another seller's supplier") << "agentlevel" << QVariantMap{{"supplier_id", "47"}}
                                                             << "供应商不存在";
        // num 0 is refused because uses must be a whole number of at least 1. The 720 hours in
        // this row are accepted, so only num is at fault.
        QTest::newRow("no uses") << "invitecode"
            << QVariantMap{{"supplier_id", "1"}, {"agent_level", "1"}, {"num", "0"}, {"hours", "720"}}
            << "使用次数须为 1 以上的整数";
        // Two hours is not one of the offered validities, while two uses are allowed.
        QTest::newRow("a validity not offered") << "invitecode"
            << QVariantMap{{"supplier_id", "1"}, {"agent_level", "1"}, {"num", "2"}, {"hours", "2"}}
            << "有效时间不正确";
        QTest::newRow("a link for another seller's code") << "shortlink" << QVariantMap{{"code", "JOIN2024"}}
                                                          << "邀请码不存在";
        QTest::newRow("one's own code") << "useinvitecode" << QVariantMap{{"code", "MINE2024"}}
                                        << "不能使用自己的邀请码";
        QTest::newRow("a used-up code") << "useinvitecode" << QVariantMap{{"code", "FULL2024"}} << "邀请码已用完";
        QTest::newRow("an unknown code") << "useinvitecode" << QVariantMap{{"code", "NOPE"}} << "邀请码不存在";
        // A page size of 5000 is beyond what the demo allows.
        QTest::newRow("a page size not offered") << "mysuppliers"
            << QVariantMap{{"status", "0"}, {"per_page", "5000"}, {"page_num", "1"}} << "分页参数错误";
    }
    void refusals() {
        QFETCH(QString, action);
        QFETCH(QVariantMap, params);
        QFETCH(QString, message);
        NetApi& api = NetApi::defaultNetApi();
        // Maps each action name to the NetApi call that sends it. The lambdas capture api and
        // params by reference; both outlive the calls because completed() waits here for the
        // reply.
        const QHash<QString, std::function<void(NetApi::Complete)>> send{
            {"mypartnerdetail", [&](NetApi::Complete d) { api.postMypartnerdetail(params, std::move(d)); }},
            {"mysupplierdetail", [&](NetApi::Complete d) { api.postMysupplierdetail(params, std::move(d)); }},
            {"agentlevel", [&](NetApi::Complete d) { api.postAgentlevel(params, std::move(d)); }},
            {"invitecode", [&](NetApi::Complete d) { api.postInvitecode(params, std::move(d)); }},
            {"shortlink", [&](NetApi::Complete d) { api.postShortlink(params, std::move(d)); }},
            {"useinvitecode", [&](NetApi::Complete d) { api.postUseinvitecode(params, std::move(d)); }},
            {"mysuppliers", [&](NetApi::Complete d) { api.postMysuppliers(params, std::move(d)); }},
        };
        const Outcome out = completed(send.value(action), kRelationsWait);
        QVERIFY(out.ok);
        // The two "…detail" actions answer in the error/error_info envelope, and every other
        // action in the code/msg one, so the keys read depend on the action name's ending.
        const bool errorEnvelope = action.endsWith("detail");
        QVERIFY(out.reply.value(errorEnvelope ? "error" : "code").toInt() != 0);
        QCOMPARE(out.reply.value(errorEnvelope ? "error_info" : "msg").toString(), message);
    }

    void partnersAreFetchedOnceAndKept() {
        {
            ScreenHost host;
            auto* hub = host.push<NewContactsViewController>("tab_contacts");
            // Waits until partners count as loaded and no fetch is still running.
            QTRY_VERIFY_WITH_TIMEOUT(hub->isLoaded(NewContactsViewController::Partners) && !hub->isFetchingPartners(),
                                     kRelationsWait);
            // The label counts all 10,000 partners the server reported, including those left out
            // of the list.
            QCOMPARE(hub->numLable()->text(), QStringLiteral("总人数:10000人"));
            const int kept = int(hub->group()->contacts.size());
            QVERIFY2(kept > 9980 && kept < 10000, qPrintable(QString::number(kept))); // nameless ones left out
            // The fetched list was archived to disk; the second half of this test reads it back.
            QVERIFY(QFile::exists(ContactApi::archivePath()));
            QVERIFY(!SessionHooks::isPostPartners());

            // A partner's detail lists its brands.
            hub->tableview()->tapRow({int(ContactGroup::sectionTitles().indexOf("W")), 0});
            // Tapping the first row of section W pushes that partner's detail, whose title must be
            // that partner's name.
            auto* detail = qobject_cast<ParterDetailTableViewController*>(host.nav->topViewController());
            QVERIFY(detail);
            QCOMPARE(detail->title(), hub->group()->sectionsArray.at(ContactGroup::sectionTitles().indexOf("W")).first()->name.toString());
            // The brand list fills from a request of its own, hence the wait.
            QTRY_VERIFY_WITH_TIMEOUT(!detail->pinpaiArr().isEmpty(), kRelationsWait);
        }
        // A new launch: the cache comes from "contact.dat" and nothing is fetched.
        ContactApi::shareInstance().conloadArchiver();
        ScreenHost host;
        auto* hub = host.push<NewContactsViewController>("tab_contacts");
        // A hub built on the archive must not fetch at all.
        QVERIFY(!hub->isFetchingPartners());
        QVERIFY(hub->group()->contacts.size() > 9980);
        // The count now comes from the kept partners, 9981 to 9999 of them, so it starts with 99.
        QVERIFY(hub->numLable()->text().startsWith(QStringLiteral("总人数:99")));
    }

    void suppliersPageToTheirTotal() {
        ScreenHost host;
        auto* hub = host.push<NewContactsViewController>("tab_contacts");
        hub->chooseType(NewContactsViewController::Suppliers);
        // The first supplier page holds 20.
        QTRY_COMPARE_WITH_TIMEOUT(hub->gongyingData().size(), 20, kRelationsWait);
        // Each FootData call asks for the next page: 20, then 40, then 45, the last page holding
        // the remaining 5.
        for (int expected : {40, 45}) {
            hub->FootData();
            QTRY_COMPARE_WITH_TIMEOUT(hub->gongyingData().size(), expected, kRelationsWait);
        }
        // After 45 suppliers, the supplier pager reports no further page.
        QVERIFY(!hub->pager(NewContactsViewController::Suppliers).hasMore());
        // Tapping row 0 opens that supplier's detail, whose brand list must load.
        hub->tableview()->tapRow({0, 0});
        auto* detail = qobject_cast<GongyingxqTableViewController*>(host.nav->topViewController());
        QVERIFY(detail);
        QTRY_VERIFY_WITH_TIMEOUT(!detail->pinpaiArr().isEmpty(), kRelationsWait);
    }

    void invitationMakesACodeAndItsLink() {
        ScreenHost host;
        auto* form = host.push<AddWeiShangController>("weishangYaoqing");
        // The form is usable only once the first supplier's levels have loaded and no request is
        // pending.
        QTRY_VERIFY_WITH_TIMEOUT(!form->levelArray().isEmpty() && !form->isBusy(), kRelationsWait);
        // The summary shows the supplier and the level joined by a slash.
        QVERIFY(form->selectLabel->text().contains('/'));
        form->num->setText("3");
        // numEdited is called after setText, as a user's edit would trigger it.
        form->numEdited();
        // shengCheng requests a code and then a link for it, so waiting for the link covers both.
        form->shengCheng();
        QTRY_VERIFY_WITH_TIMEOUT(!form->form().link().isEmpty(), kRelationsWait);
        // The demo makes codes 8 characters long.
        QCOMPARE(form->yaoQingMa->text().size(), 8);
        // The link points at the local demo server, on whatever port it runs.
        QVERIFY(form->form().link().startsWith(QStringLiteral("http://127.0.0.1:")));
    }

    void aSeededCodeJoinsItsSupplier() {
        ScreenHost host;
        auto* join = host.push<JiaRuViewController>("jiaruGongying");
        join->textfield->setText(QStringLiteral("OLD2023"));
        join->ReadEnterCode();
        // A seeded expired code is refused with the expired-code message.
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("邀请码已过期"), kRelationsWait);
        // The code with spaces around it still joins, because it is sent as typed.
        join->textfield->setText(QStringLiteral(" JOIN2024 "));
        join->ReadEnterCode();
        QTRY_COMPARE_WITH_TIMEOUT(Hud::lastShown().text, QStringLiteral("恭喜您成功使用邀请码"), kRelationsWait);
        QCOMPARE(join->textfield->text(), QStringLiteral(" JOIN2024 ")); // the screen stays as it was
        // Asks the server directly: the seller's supplier total must have gone from 45 to 46.
        const Outcome out = completed(
            [](NetApi::Complete done) {
                NetApi::defaultNetApi().postMysuppliers(
                    {{"status", "0"}, {"per_page", "20"}, {"page_num", "1"}}, std::move(done));
            },
            kRelationsWait);
        QCOMPARE(out.reply[u"data"][u"total"].toInt(), 46);
    }
};

QTEST_MAIN(TestE2eRelations)
#include "tst_e2e_relations.moc"
