// An account screen left or covered before the reply of what it sent: its working message goes
// (with the screen, or with the reply), and the reply's outcome, whatever it is, shows nothing
// over the screen now on top.
#include "ScreenHost.h"
#include "account/MessageScenes.h"
#include "account/MobileBindViewController.h"
#include "account/MsgKeHuViewController.h"
#include "account/MyScenes.h"
#include "account/OpinionViewController.h"
#include "core/NetApi.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/TextView.h"
#include "support/HeldReplies.h"
#include "support/TestEnv.h"

#include <QPointer>
#include <QTest>

namespace {
// Opens the screen and starts the request named by `what`.
ViewController* startAccountRequest(ScreenHost& host, const QString& what) {
    if (what == u"conversation") {
        KehuHolder customer;
        customer.idd = QJsonValue(17);
        customer.name = QJsonValue("张三");
        return host.push<MsgKeHuViewController>(MessageScenes::kMsgKeHu,
                                                {{"kehu", QVariant::fromValue(customer)}});
    }
    if (what == u"feedback") {
        auto* screen = host.push<OpinionViewController>(MessageScenes::kOpinion);
        screen->textViewDidBeginEditing();
        screen->textview()->setPlainText(QStringLiteral("好"));
        screen->rightBarButtonItem()->trigger();
        return screen;
    }
    auto* screen = host.push<MobileBindViewController>(QStringLiteral("mobile_bind"));
    screen->mobile()->setText(QStringLiteral("13800138000"));
    screen->textFieldDidEndEditing(screen->mobile());
    return screen;
}
} // namespace

class TestAccountHuds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        ScreenHost::main()->clear();
        MessageScenes::registerScenes();
        MyScenes::registerScenes();
    }

    void lateReplyOfAScreenNotOnTopShowsNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("action"); // the request held until the screen is away
        QTest::addColumn<bool>("left");      // popped; else covered by a push
        QTest::addColumn<FakeReply>("reply");
        const struct {
            const char* name;
            const char* action;
        } requests[] = {
            {"conversation", "orders"},      // "加载数据" of its first page
            {"feedback", "feedback"},        // "提交中"
            {"number check", "checkmobile"}, // the mobile binding's check of a typed number
        };
        const struct {
            const char* name;
            FakeReply reply;
        } replies[] = {
            {"success", FakeReply::codeEnvelope(0, QJsonObject{})},
            {"refused", FakeReply::codeEnvelope(7, {}, QStringLiteral("无权限"))},
            {"HTTP error", FakeReply::httpStatus(502)},
            {"dropped", FakeReply::dropped()},
        };
        for (const auto& request : requests)
            for (const bool left : {true, false})
                for (const auto& reply : replies)
                    QTest::addRow("%s, %s, %s", request.name, left ? "left" : "covered", reply.name)
                        << request.name << request.action << left << reply.reply;
    }
    void lateReplyOfAScreenNotOnTopShowsNothing() {
        QFETCH(QString, what);
        QFETCH(QString, action);
        QFETCH(bool, left);
        QFETCH(FakeReply, reply);
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        NetApi::defaultNetApi().clearProfileCache(); // no bound number: the number field is open
        env.backend().setReply(action, reply.held());
        ScreenHost host;
        QPointer<ViewController> screen = startAccountRequest(host, what);
        QTRY_COMPARE(env.backend().heldCount(action), 1);

        if (left) {
            host.nav->popViewController(false);
            ScreenHost::flushDeletes();
            QVERIFY(!screen);
            QVERIFY(!Hud::isVisible());
        } else {
            host.nav->pushViewController(new ViewController, false);
            QVERIFY(!screen->isOnScreen());
        }
        const int before = int(Hud::shown().size());

        answerHeldReplies(env.backend());
        QVERIFY2(!Hud::isVisible(), qPrintable(Hud::text()));
        QCOMPARE(int(Hud::shown().size()), before);
        NetApi::defaultNetApi().clearProfileCache();
    }
};

QTEST_MAIN(TestAccountHuds)
#include "tst_accounthuds.moc"
