// Every screen whose search asks the back-end, its search ended in each way a person ends it
// while the back-end holds the reply: the search's working message goes with the search, and
// the late reply, good or failed, shows nothing: no message is left over any screen, and a
// failure after the screen was left shows nothing over the screen now on top.
#include "core/ContactApi.h"
#include "finance/AppScenes.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/SearchBar.h"
#include "app/searchhuds/SearchHuds.h"
#include "support/HeldReplies.h"

#include <QPointer>
#include <QTest>

namespace SearchHuds {
namespace {

const QList<Row>& allRows() {
    static const QList<Row> all = customerRows();
    return all;
}

void type(const Row& row, ViewController* screen, const QString& text) {
    if (row.type) {
        row.type(screen, text);
    } else if (SearchBar* bar = searchBarOf(screen)) {
        bar->becomeFirstResponder();
        bar->typeText(text);
    } else {
        QFAIL("the screen has no search bar of its own");
    }
}

void cancel(const Row& row, ViewController* screen) {
    if (row.cancel) {
        row.cancel(screen);
    } else if (SearchBar* bar = searchBarOf(screen)) {
        QVERIFY(bar->showsCancelButton());
        bar->pressCancel();
    } else {
        QFAIL("the screen has no search bar of its own");
    }
}

} // namespace
} // namespace SearchHuds

class TestSearchHuds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerAppScenes(); }
    void cleanup() {
        HttpManager::defaultManager().cancelAllOperationHttp();
        ContactApi::shareInstance().clearForSignOut();
    }

    void endedSearchLeavesNoMessage_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fails"); // the held reply
        const QList<SearchHuds::Row>& rows = SearchHuds::allRows();
        for (int i = 0; i < rows.size(); ++i)
            for (const char* how : {"cancelled", "replaced", "screen left", "screen left, kept"})
                for (const bool fails : {false, true})
                    QTest::addRow("%s, %s, %s", qPrintable(rows[i].name), how, fails ? "failure" : "success")
                        << i << QString::fromUtf8(how) << fails;
    }
    void endedSearchLeavesNoMessage() {
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(bool, fails);
        const SearchHuds::Row& r = SearchHuds::allRows()[row];
        TestEnv env;
        env.setToken(QStringLiteral("tok"));
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("7"), QStringLiteral("user_sid"));
        ScreenHost host;
        QPointer<ViewController> screen = r.open(env, host);
        QVERIFY(screen);
        QVERIFY(!Hud::isVisible()); // what it loaded as it appeared is in

        env.backend().setReply(r.action, (fails ? FakeReply::httpStatus(502) : r.found).held());
        SearchHuds::type(r, screen, QStringLiteral("a"));
        QTRY_COMPARE(env.backend().heldCount(r.action), 1);
        if (r.showsWorking) {
            QCOMPARE(Hud::kind(), Hud::Kind::Working);
            QCOMPARE(Hud::text(), Hud::loadingText());
        }

        if (how == u"cancelled") {
            SearchHuds::cancel(r, screen);
        } else if (how == u"replaced") {
            // The next text's answer comes first and is shown; the first one's comes late.
            env.backend().setReply(r.action, r.found);
            SearchHuds::type(r, screen, QStringLiteral("b"));
            QTRY_COMPARE(env.backend().requestsFor(r.action).size(), 2);
            QTRY_COMPARE(HttpManager::defaultManager().queuedOperationCount(), 1);
            QCoreApplication::processEvents();
        } else {
            const bool kept = how.endsWith(u"kept");
            screen->setAutoDelete(!kept);
            host.nav->popViewController(false);
            ScreenHost::flushDeletes();
            QCOMPARE(screen.isNull(), !kept);
        }
        QVERIFY(!Hud::isVisible());
        const int before = int(Hud::shown().size());

        answerHeldReplies(env.backend());
        QVERIFY(!Hud::isVisible());
        QCOMPARE(int(Hud::shown().size()), before); // the late reply showed nothing
        delete screen;
    }
};

QTEST_MAIN(TestSearchHuds)
#include "tst_searchhuds.moc"
