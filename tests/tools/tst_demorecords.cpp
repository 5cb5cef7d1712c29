// The demo back-end's customer and account records: a group id names one group only, ever; a
// sign-in name belongs to one account; a password changes from the one it was checked against;
// a shop edit is written whole. The checks that decide those writes are made inside them, so a
// change that lands while a request is on its way (a write gate holds the request at the start
// of its write meanwhile) decides it.
#include "support/DemoInProcess.h"
#include "support/DemoWriteGate.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

namespace {

const QString kRecordsPassword = QStringLiteral("rec0rds-pw");

} // namespace

class TestDemoRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoInProcess> m_demo;

    DemoInProcess& demo() { return *m_demo; }
    // The seller's customer groups (type "2"): id → number of members.
    QMap<QString, int> groups()
    {
        QMap<QString, int> out;
        for (const auto& g : demo().ask("membergroup", {{"type", "2"}})["data"].toArray())
            out.insert(g[u"group_id"].toString(), g[u"num"].toString().toInt());
        return out;
    }
    // Adds a customer group and answers its id.
    QString addGroup(const QString& name)
    {
        const QMap<QString, int> before = groups();
        if (demo().ask("membergroupadd", {{"group_name", name}, {"type", "2"}})["error"].toInt(-1) != 0)
            return {};
        const QMap<QString, int> after = groups();
        for (auto it = after.keyBegin(); it != after.keyEnd(); ++it)
            if (!before.contains(*it))
                return *it;
        return {};
    }
    // Ids of the seller's first customers, joined by ";".
    QString customers(int n)
    {
        QStringList ids;
        for (const auto& m : demo().ask("memberinfo", {})["data"][u"member_info_list"].toArray())
            if (ids.size() < n)
                ids << m[u"member_id"].toString();
        return ids.join(';');
    }
    // A text code sent to the mobile for `type`, read where the server keeps it.
    QString codeFor(const QString& mobile, const QString& type)
    {
        if (demo().client->open("msg", {{"mobile", mobile}, {"msg_type", type}})["code"].toInt(-1) != 0)
            return {};
        return demo().store().scalar(QStringLiteral("SELECT code FROM sms_codes WHERE mobile = ? AND msg_type = ?"),
                                     {mobile, type}).toString();
    }

private slots:
    void initTestCase() { WriteGate::install(); }
    void cleanupTestCase() { WriteGate::uninstall(); }
    void init()
    {
        m_demo = std::make_unique<DemoInProcess>(kRecordsPassword);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanup()
    {
        WriteGate::release(); // a failed check must not leave a request held
        m_demo.reset();
    }

    void aDeletedGroupsIdIsNotGivenAgain()
    {
        const QString first = addGroup(QStringLiteral("临时"));
        QVERIFY(!first.isEmpty());
        QCOMPARE(demo().ask("membergroupdel", {{"group_id", first}})["error"].toInt(-1), 0);
        const QString second = addGroup(QStringLiteral("新组"));
        QVERIFY(!second.isEmpty());
        QVERIFY2(second != first, qPrintable(second));
        // A screen still holding the old id reaches nothing.
        QCOMPARE(demo().ask("membergroupmodify", {{"group_id", first}, {"group_name", "x"}})["error_info"].toString(),
                 QStringLiteral("分组不存在"));
    }

    void membersAddedWhileTheGroupIsDeletedStayOut()
    {
        const QString group = addGroup(QStringLiteral("要删的组"));
        QVERIFY(!group.isEmpty());
        WriteGate::arm();
        QNetworkReply* adding =
            demo().client->startGet(demo().query("groupmemberadd", {{"group_id", group}, {"member_id", customers(5)}}));
        QTRY_VERIFY(WriteGate::holding() || adding->isFinished());
        QVERIFY2(WriteGate::holding(), "the members' add did not come to its write");
        QCOMPARE(demo().ask("membergroupdel", {{"group_id", group}})["error"].toInt(-1), 0);
        WriteGate::release();
        QCOMPARE(demo().client->finish(adding)["error_info"].toString(), QStringLiteral("分组不存在"));
        QCOMPARE(demo().store().scalar(QStringLiteral("SELECT COUNT(*) FROM mem_group_members WHERE group_id = ?"),
                                       {group}).toInt(), 0);
        // The next group starts empty.
        const QString next = addGroup(QStringLiteral("下一个组"));
        QVERIFY(!next.isEmpty());
        QCOMPARE(groups().value(next, -1), 0);
    }

    void aGroupCountsOnlyItsSellersMembers()
    {
        // A membership of another seller's customer, as a fault of an earlier build left one.
        const QString group = addGroup(QStringLiteral("自己的组"));
        QVERIFY(!group.isEmpty());
        const QString stranger = demo().store().scalar(QStringLiteral("SELECT id FROM mem_members WHERE user_id <> ?"
                                                                      " ORDER BY id LIMIT 1"), {demo().user}).toString();
        QVERIFY(!stranger.isEmpty());
        QCOMPARE(demo().store().change(QStringLiteral("INSERT INTO mem_group_members (group_id, member_id) VALUES (?, ?)"),
                                       {group, stranger}), 1);
        QCOMPARE(groups().value(group, -1), 0);
        QVERIFY(demo().ask("membergrouprel", {{"group_id", group}})["data"].toArray().isEmpty());
    }

    void groupIdsOfAnEarlierFolderAreNotGivenAgain()
    {
        const QString last = addGroup(QStringLiteral("最后一组"));
        QVERIFY(!last.isEmpty());
        QCOMPARE(demo().ask("groupmemberadd", {{"group_id", last}, {"member_id", customers(2)}})["error"].toInt(-1), 0);
        demo().stop();
        {
            // What an earlier build left: plain row ids, and a deleted last group's members.
            DemoStore old;
            QString error;
            QVERIFY2(old.open(demo().dir.filePath("demo.sqlite"), &error), qPrintable(error));
            for (const char* sql : {"CREATE TABLE g (id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, type TEXT NOT NULL,"
                                    " group_name TEXT NOT NULL)",
                                    "INSERT INTO g SELECT * FROM mem_groups", "DROP TABLE mem_groups",
                                    "ALTER TABLE g RENAME TO mem_groups"})
                QVERIFY(old.change(QLatin1String(sql)) >= 0);
            QCOMPARE(old.change(QStringLiteral("DELETE FROM mem_groups WHERE id = ?"), {last}), 1);
            old.close();
        }
        QString error;
        QVERIFY2(demo().restart(&error), qPrintable(error));
        const QString next = addGroup(QStringLiteral("升级后的组"));
        QVERIFY(!next.isEmpty());
        QVERIFY(next != last);
        QCOMPARE(groups().value(next, -1), 0);
        QVERIFY(demo().ask("membergrouprel", {{"group_id", next}})["data"].toArray().isEmpty());
        // From now on no id comes back.
        QCOMPARE(demo().ask("membergroupdel", {{"group_id", next}})["error"].toInt(-1), 0);
        QVERIFY(addGroup(QStringLiteral("再一个组")) != next);
    }

    // A new seller registers a mobile while the signed-in seller asks it as login name: whichever
    // writes first, the name, another's number, is refused as such and the number goes to the
    // one who registers it.
    void aSignInNameIsTakenOnce_data()
    {
        QTest::addColumn<bool>("registrationFirst");
        QTest::newRow("registration held, login name set") << false;
        QTest::newRow("login name held, registration") << true;
    }
    void aSignInNameIsTakenOnce()
    {
        QFETCH(bool, registrationFirst);
        const QString mobile = registrationFirst ? QStringLiteral("13933330001") : QStringLiteral("13933330000");
        const QString code = codeFor(mobile, "1");
        QVERIFY(!code.isEmpty());
        const DemoInProcess::Fields registration{{"username", mobile}, {"password", "new-pw-1"}, {"code", ""},
                                                 {"sms_code", code}, {"device", "Desktop"}};
        const DemoInProcess::Fields loginName{{"login_name", mobile}};
        WriteGate::arm();
        QNetworkReply* held = registrationFirst ? demo().client->startSigned("useredit", loginName, demo().token)
                                                : demo().client->startOpen("register", registration);
        QTRY_VERIFY(WriteGate::holding() || held->isFinished());
        QVERIFY2(WriteGate::holding(), "the request did not come to its write");
        const QJsonObject first = registrationFirst ? demo().client->open("register", registration)
                                                    : demo().call("useredit", loginName);
        WriteGate::release();
        const QJsonObject second = demo().client->finish(held);
        const QJsonObject& registered = registrationFirst ? first : second;
        const QJsonObject& named = registrationFirst ? second : first;
        QCOMPARE(registered["code"].toInt(-1), 0);
        QCOMPARE(named["msg"].toString(), QStringLiteral("不能用他人的手机号作登陆名"));
        QCOMPARE(demo().store().scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE mobile = ? OR login_name = ?"),
                                       {mobile, mobile}).toInt(), 1);
        QVERIFY(!demo().client->signIn(mobile, "new-pw-1").isEmpty());
    }

    // Two password changes from the same old password at once: the second to write finds the
    // password it was checked against gone.
    void aPasswordIsChangedFromTheOneItWasCheckedAgainst()
    {
        WriteGate::arm();
        QNetworkReply* held = demo().client->startSigned(
            "useredit", {{"password", kRecordsPassword}, {"newpassword", "first-new"}}, demo().token);
        QTRY_VERIFY(WriteGate::holding() || held->isFinished());
        QVERIFY2(WriteGate::holding(), "the change did not come to its write");
        QCOMPARE(demo().call("useredit", {{"password", kRecordsPassword}, {"newpassword", "second-new"}})["code"].toInt(-1), 0);
        WriteGate::release();
        QCOMPARE(demo().client->finish(held)["msg"].toString(), QStringLiteral("密码已修改，请使用新密码"));
        QVERIFY(demo().client->signIn(demo().server->sellerLogin(), "first-new").isEmpty());
        QVERIFY(!demo().client->signIn(demo().server->sellerLogin(), "second-new").isEmpty());
    }

    // A refresh and what ends the session it renews, arriving together: whichever writes first,
    // no token of the session works afterwards.
    void anEndedSessionIsNotRenewed_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("first");
        QTest::newRow("refresh held, sign-out") << "refreshtoken" << "logout";
        QTest::newRow("sign-out held, refresh") << "logout" << "refreshtoken";
        QTest::newRow("refresh held, password reset") << "refreshtoken" << "repass";
    }
    void anEndedSessionIsNotRenewed()
    {
        QFETCH(QString, held);
        QFETCH(QString, first);
        const QString mobile = demo().server->sellerMobile();
        const QString code = first == u"repass" ? codeFor(mobile, "2") : QString();
        QStringList tokens{demo().token};
        WriteGate::arm();
        QNetworkReply* heldReply = demo().client->startSigned(held, {}, demo().token);
        QTRY_VERIFY(WriteGate::holding() || heldReply->isFinished());
        QVERIFY2(WriteGate::holding(), "the request did not come to its write");
        const QJsonObject firstReply =
            first == u"repass"
                ? demo().client->open("repass", {{"login_name", mobile}, {"new_password", "reset-pw-1"}, {"sms_code", code}})
                : demo().call(first, {});
        QCOMPARE(firstReply["code"].toInt(-1), 0);
        tokens << firstReply["data"][u"token"].toString();
        WriteGate::release();
        const QJsonObject heldAnswer = demo().client->finish(heldReply);
        if (held == u"refreshtoken") {
            QCOMPARE(heldAnswer["code"].toInt(-1), 403);
            QVERIFY(!heldAnswer["data"][u"token"].isString());
        } else {
            QCOMPARE(heldAnswer["msg"].toString(), QStringLiteral("已退出"));
        }
        tokens.removeAll(QString());
        for (const QString& token : std::as_const(tokens))
            QCOMPARE(demo().client->signedPost("userinfo", {}, token)["code"].toInt(-1), 403);
    }

    // A shop edit whose one part cannot be written (the store refuses it, as a full disk would)
    // writes none of it.
    void aShopEditIsWrittenWholeOrNotAtAll()
    {
        const auto name = [this] {
            return demo().store().scalar(QStringLiteral("SELECT merchant_name FROM merchants WHERE id = ?"), {demo().shop})
                .toString();
        };
        const QString before = name();
        QVERIFY(demo().store().change(QStringLiteral("CREATE TRIGGER refused_desc BEFORE UPDATE OF shop_desc ON merchants"
                                                     " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")) >= 0);
        const QJsonObject reply = demo().call("merchantedit", {{"merchant_name", "新店名"}, {"shop_desc", "新简介"}});
        QCOMPARE(reply["code"].toInt(-1), 1);
        QCOMPARE(reply["msg"].toString(), QStringLiteral("操作失败,请稍后再试"));
        QCOMPARE(name(), before);
    }
};

QTEST_MAIN(TestDemoRecords)
#include "tst_demorecords.moc"
