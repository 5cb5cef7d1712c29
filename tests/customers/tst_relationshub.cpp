// The relations hub: the partner fetch and its long-timeout flag, the cache, supplier paging,
// the drop-down, the section index, the ranking button and the search of each tab.
#include "account/ScreenHost.h"
#include "core/ContactApi.h"
#include "core/SessionHooks.h"
#include "customers/CustomerScenes.h"
#include "customers/NewContactsViewController.h"
#include "customers/ParterDetailTableViewController.h"
#include "customers/RankingTableViewController.h"
#include "customers/RelationCells.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/DropDownMenu.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/SectionIndexView.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {

// `partner_rebate` is i × 1.5 and `partner_num` is i, so both grow with i and the last row holds
// the largest values.
QJsonObject partnerRow(int i, const QString& name, const QString& mobile) {
    return {{"partner_id", QString::number(i)}, {"real_name", name}, {"partner_mobile", mobile},
            {"partner_rebate", i * 1.5}, {"partner_num", i}, {"partner_logo", QJsonValue::Null}};
}

// n partners "张<i>" (and a few Latin names), plus one without a mobile; total counts them all.
QJsonObject partnersReply(int n) {
    QJsonArray list;
    for (int i = 1; i <= n; ++i)
        list.append(partnerRow(i, i % 5 == 0 ? QString("Bob%1").arg(i) : QString("张%1").arg(i),
                            QString("138%1").arg(i, 8, 10, QChar('0'))));
    // This extra row has no mobile and is meant to be left out of the hub's list. The server total
    // still counts it.
    list.append(QJsonObject{{"partner_id", "0"}, {"real_name", "无号"}});
    return {{"code", 0}, {"msg", ""}, {"data", QJsonObject{{"list", list}, {"total", n + 1}}}};
}

// Page page_num of 45 suppliers; a "merchant_name" narrows them.
FakeReply suppliers(const RecordedRequest& r) {
    // Answers a page of the suppliers matching `merchant_name` (all 45 when it is absent). The
    // total is the number of matches, not 45.
    const int per = r.param("per_page").toInt();
    const int page = r.param("page_num").toInt();
    const QString search = r.param("merchant_name");
    QJsonArray all;
    for (int i = 1; i <= 45; ++i) {
        const QString name = QString("供应商%1").arg(i);
        if (search.isEmpty() || name.contains(search))
            all.append(QJsonObject{{"supplier_id", QString::number(i)}, {"supplier_name", name},
                                   {"supplier_desc", "desc"}, {"supplier_logo", ""}});
    }
    QJsonArray list;
    // Page slicing: with 20 per page, page 3 covers indices 40 to 44, so only 5 suppliers come
    // back.
    for (int i = (page - 1) * per; i < std::min<int>(all.size(), page * per); ++i)
        list.append(all.at(i));
    return FakeReply::codeEnvelope(0, QJsonObject{{"list", list}, {"total", all.size()}});
}

} // namespace

class TestRelationsHub : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with a fresh environment and token. The shared contact cache and the
    // partner-fetch flag are cleared so nothing carries over from the previous test. Default
    // replies are set before the host exists.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tok");
        ContactApi::shareInstance().clearForSignOut();
        SessionHooks::setPostPartners(false);
        ScreenHost::main()->clear();
        CustomerScenes::registerScenes();
        env->backend().setReply("mypartners", FakeReply::json(partnersReply(30)));
        env->backend().setResponder("mysuppliers", suppliers);
        host = std::make_unique<ScreenHost>();
    }
    // Open requests are cancelled before the host and environment go away. The shared cache is
    // cleared again afterwards.
    void cleanup() {
        HttpManager::defaultManager().cancelAllOperationHttp();
        host.reset();
        env.reset();
        ContactApi::shareInstance().clearForSignOut();
    }

    // The held reply keeps the partner fetch open, so the state during the fetch can be checked
    // before `release`.
    void emptyCacheFetchesOnceAndSaves() {
        env->backend().setReply("mypartners", FakeReply::json(partnersReply(30)).held());
        auto* hub = open();
        QTRY_COMPARE(env->backend().heldCount("mypartners"), 1);
        const RecordedRequest r = env->backend().lastRequest("mypartners");
        // All partners are asked for in one page of 10000.
        QCOMPARE(r.param("per_page"), QString("10000"));
        QCOMPARE(r.param("page_num"), QString("1"));
        QCOMPARE(r.param("status"), QString("0"));
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Working, "数量较多您耐心等待..."));
        // The count stays at 0 until the reply arrives.
        QCOMPARE(hub->numLable()->text(), QString("总人数:0人"));
        QVERIFY(SessionHooks::isPostPartners());

        // Neither the refresh button nor a pull starts a second fetch while one runs.
        hub->refreshButton()->trigger();
        hub->HandleData();
        QTest::qWait(50);
        QCOMPARE(env->backend().requestsFor("mypartners").size(), 1);
        QVERIFY(SessionHooks::isPostPartners());

        env->backend().release("mypartners");
        QTRY_VERIFY(!hub->isFetchingPartners());
        QVERIFY(!SessionHooks::isPostPartners());
        // The count shows the server's total, 31: the 30 with a mobile plus the one without.
        QCOMPARE(hub->numLable()->text(), QString("总人数:31人")); // the server's total
        QCOMPARE(hub->group()->contacts.size(), 30);               // the one without a mobile is left out
        QVERIFY(QFile::exists(ContactApi::archivePath()));
        QVERIFY(hub->tagView()->isVisible());
        // Sections: "B" holds the Bobs, "Z" the 张s.
        const int b = ContactGroup::sectionTitles().indexOf("B");
        QCOMPARE(hub->tableview()->numberOfRows(b), 6);
        QCOMPARE(hub->tableview()->numberOfRows(ContactGroup::sectionTitles().indexOf("Z")), 24);
        QVERIFY(hub->tableview()->headerViewForSection(b) || hub->tableview()->rectForHeader(b).height() > 0);
        QCOMPARE(hub->tableview()->rectForHeader(ContactGroup::sectionTitles().indexOf("A")).height(), 0.0);
    }

    // Each outcome must leave the flag cleared, nothing cached or archived, and the refresh button
    // usable.
    void flagClearedOnEveryOutcome_data() {
        QTest::addColumn<int>("outcome"); // 0 refused, 1 transport failure, 2 signed out meanwhile
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << 0 << "没有权限";
        QTest::newRow("transport failure") << 1 << "网络错误";
        QTest::newRow("signed out meanwhile") << 2 << "";
    }
    void flagClearedOnEveryOutcome() {
        QFETCH(int, outcome);
        QFETCH(QString, error);
        // The outcomes are a refusal carrying an error message, an HTTP 502, or a valid reply that
        // arrives after the session ended.
        const FakeReply reply = outcome == 0 ? FakeReply::codeEnvelope(5, QJsonValue(), "没有权限")
                              : outcome == 1 ? FakeReply::httpStatus(502)
                                             : FakeReply::json(partnersReply(3));
        env->backend().setReply("mypartners", reply.held());
        auto* hub = open();
        QTRY_COMPARE(env->backend().heldCount("mypartners"), 1);
        QVERIFY(SessionHooks::isPostPartners());
        // Ending the session generation while the reply is held makes that reply stale on arrival.
        if (outcome == 2)
            SessionHooks::endSessionGeneration();
        // Resetting the HUD means `lastShown` reflects only what the reply caused. A stale reply
        // shows nothing.
        Hud::reset();
        env->backend().release("mypartners");
        QTRY_VERIFY(!hub->isFetchingPartners());
        QVERIFY(!SessionHooks::isPostPartners());
        QVERIFY(hub->group()->contacts.isEmpty());
        QVERIFY(!QFile::exists(ContactApi::archivePath()));
        if (error.isEmpty())
            QCOMPARE(Hud::lastShown().kind, Hud::Kind::None);
        else
            QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, error));
        // The refresh button can try again.
        env->backend().setReply("mypartners", FakeReply::json(partnersReply(3)));
        hub->refreshButton()->trigger();
        QTRY_COMPARE(hub->group()->contacts.size(), 3);
    }

    void cachedPartnersNeedNoRequest() {
        // With the cache filled, the count reads 3 (the partners kept), not the reply's total of
        // 4, and no fetch is made.
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        QCOMPARE(hub->numLable()->text(), QString("总人数:3人"));
        QTest::qWait(50);
        QCOMPARE(env->backend().requestsFor("mypartners").size(), 0);
        hub->refreshButton()->trigger(); // always fetches
        QTRY_COMPARE(env->backend().requestsFor("mypartners").size(), 1);
    }

    void supplierTabPagesToTheTotal() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        // The type switch waits for the drop-down menu to close, so the index still reads 0 right
        // after the call.
        hub->chooseType(NewContactsViewController::Suppliers);
        QCOMPARE(hub->currentTypeIndex(), 0); // changes once the menu has closed
        QTRY_COMPARE(hub->gongyingData().size(), 20);
        QCOMPARE(hub->title(), QString("供应商"));
        // The supplier tab has no left item, only the add button on the right, and no section
        // index.
        QVERIFY(!hub->leftBarButtonItem());
        QCOMPARE(hub->rightBarButtonItems(), QList<BarButtonItem*>{hub->addButton()});
        QVERIFY(!hub->sectionIndex()->isVisible());
        hub->FootData();
        // A load already running makes a second `FootData` ask for nothing.
        hub->FootData(); // a second while the first runs asks for nothing
        QTRY_COMPARE(hub->gongyingData().size(), 40);
        hub->FootData();
        QTRY_COMPARE(hub->gongyingData().size(), 45);
        // After 45 of 45 suppliers, a further `FootData` sends no request, so only pages 1 to 3
        // are recorded.
        hub->FootData();
        QTest::qWait(50);
        QStringList pages;
        for (const RecordedRequest& r : env->backend().requestsFor("mysuppliers")) {
            QCOMPARE(r.param("per_page"), QString("20"));
            QCOMPARE(r.param("status"), QString("0"));
            // Paging never sends the search field.
            QVERIFY(!r.hasFormField("merchant_name"));
            pages << r.param("page_num");
        }
        QCOMPARE(pages, QStringList({"1", "2", "3"}));
        // A refresh drops a page of the older load that arrives late.
        env->backend().setResponder("mysuppliers", [](const RecordedRequest& r) { return suppliers(r).held(); });
        hub->HandleData();
        QTRY_COMPARE(env->backend().heldCount("mysuppliers"), 1);
        hub->HandleData();
        QTRY_COMPARE(env->backend().heldCount("mysuppliers"), 2);
        env->backend().releaseAll();
        QTRY_VERIFY(!hub->pager(NewContactsViewController::Suppliers).isLoading());
        QCOMPARE(hub->gongyingData().size(), 20);
    }

    void dropDownShowsTheTypes() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        // The button toggles the menu. A row tap also closes it, and the type change follows once
        // it has closed.
        hub->mapTypeButtonTapped();
        QVERIFY(hub->dropdownView()->isOpen());
        QCOMPARE(hub->menuTableView()->numberOfRows(0), 3);
        QTRY_VERIFY(hub->menuTableView()->cellForRow({0, 0}));
        auto* mark = hub->menuTableView()->cellForRow({0, 0});
        // The row of the current type carries the check mark.
        QCOMPARE(mark->accessoryType(), TableViewCell::Accessory::Checkmark);
        hub->mapTypeButtonTapped();
        QVERIFY(!hub->dropdownView()->isOpen());
        hub->mapTypeButtonTapped();
        hub->menuTableView()->tapRow({0, 2});
        QVERIFY(!hub->dropdownView()->isOpen());
        QTRY_COMPARE(hub->currentTypeIndex(), 2);
        // Switching to the third type fetches its data, the address list.
        QTRY_COMPARE(env->backend().requestsFor("myaddress").size(), 1);
        // The customer tab's one bar item opens the grouped customer list.
        QCOMPARE(hub->rightBarButtonItems(), QList<BarButtonItem*>{hub->customerListButton()});
    }

    void sectionIndexMovesToTheTitlesSection() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(30));
        auto* hub = open();
        const QStringList titles = hub->sectionIndex()->titles();
        // The index starts with a search symbol, so index title n stands for table section n − 1.
        QCOMPARE(titles.first(), SectionIndexView::searchSymbol());
        const int z = titles.indexOf("Z");
        hub->sectionIndex()->touch(z);
        // The expected offset is that section's header top, capped at the largest offset the table
        // can scroll to.
        const double expected = std::min(hub->tableview()->rectForHeader(z - 1).top(), hub->tableview()->maximumOffset());
        QCOMPARE(hub->tableview()->contentOffset(), expected);
        QVERIFY(expected > 0);
        hub->sectionIndex()->touch(0);
        // Touching the search symbol scrolls back to the top.
        QCOMPARE(hub->tableview()->contentOffset(), hub->tableview()->minimumOffset());
    }

    void rankingNeedsPartners() {
        auto* hub = open();
        // The initial fetch must finish before the cache is cleared. Otherwise its reply would
        // refill the list.
        QTRY_VERIFY(!env->backend().requestsFor("mypartners").isEmpty());
        QTRY_VERIFY(!hub->isFetchingPartners());
        ContactApi::shareInstance().clearForSignOut();
        // With no partners, the button only shows a lasting working HUD with its message and
        // presents nothing.
        hub->rankingButton()->trigger();
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Working);
        QCOMPARE(Hud::lastShown().text, QString("没有合伙人哦"));
        QVERIFY(!hub->presentedViewController());
        // It stays until the hub disappears, and not over the next screen.
        QVERIFY(Hud::isVisible());
        // Changing tab hides the HUD, so it does not cover the next screen.
        host->tabs->setSelectedIndex(2);
        QVERIFY(!Hud::isVisible());
        host->tabs->setSelectedIndex(0);

        env->backend().setReply("mypartners", FakeReply::json(partnersReply(25)));
        hub->refreshButton()->trigger();
        QTRY_COMPARE(hub->group()->contacts.size(), 25);
        hub->rankingButton()->trigger();
        auto* nav = qobject_cast<NavigationController*>(hub->presentedViewController());
        QVERIFY(nav);
        auto* ranking = qobject_cast<RankingTableViewController*>(nav->rootViewController());
        QVERIFY(ranking);
        // The ranking opens at Top10. Choice 1 switches to Top20, and choice 3 cancels without
        // changing it.
        QCOMPARE(ranking->paihangArr().size(), 10);
        ranking->actionSheetClicked(1);
        QCOMPARE(ranking->paihangArr().size(), 20);
        QCOMPARE(ranking->leftBarButtonItem()->title(), QString("Top20"));
        // Bob25, the 25th row, has the largest rebate and num in the reply (37.5 and 25).
        QCOMPARE(ranking->paihangArr().first().partner->name.toString(), QString("Bob25")); // the largest contribution
        ranking->actionSheetClicked(3); // cancel keeps the count
        QCOMPARE(ranking->topValue(), 20);
        // Each rank shown stays on the hub's own record.
        auto* first = qobject_cast<WeiShangTableViewCell*>(ranking->tableView()->cellForRow({0, 0}));
        QVERIFY(first);
        QCOMPARE(first->RankNum->text(), QString("NO.1"));
        // The ranked entry is the hub's own record, and its `index` holds its rank.
        // `PartnerRanking::rank` alone leaves `index` untouched, so the search result below can
        // show the rank.
        const ContactHolderPtr best = ranking->paihangArr().first().partner;
        QVERIFY(hub->group()->contacts.contains(best));
        QCOMPARE(best->index, 1);
        ranking->guanbi();
        hub->searchBar()->typeText("Bob25");
        QTRY_VERIFY(!hub->searchQueue().isSearching());
        QCOMPARE(hub->searchResultCount(), 1);
        auto* found = qobject_cast<WeiShangTableViewCell*>(
            hub->searchDisplayController()->searchResultsTableView()->cellForRow({0, 0}));
        QVERIFY(found);
        QVERIFY(!found->RankNum->isHidden());
        QCOMPARE(found->RankNum->text(), QString("NO.1"));
    }

    void partnerSearchRunsTheLatestText() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(200));
        auto* hub = open();
        // Every mobile starts "138", so the last text matches all 200 partners that have a mobile.
        hub->searchBar()->typeText("1"); // "1", "13", "138" reach the hub one by one
        hub->searchBar()->typeText("3");
        hub->searchBar()->typeText("8");
        QVERIFY(hub->searchDisplayController()->isActive());
        QTRY_VERIFY(!hub->searchQueue().isSearching());
        QCOMPARE(hub->searchResultCount(), 200);
        hub->searchBar()->clearText();
        hub->searchBar()->typeText("张1");
        QTRY_VERIFY(!hub->searchQueue().isSearching());
        // The names containing "张1" are i = 1 (1), i = 10–19 without 10 and 15 (8), and i =
        // 100–199 without the 20 multiples of 5 (80), which makes 89.
        QTRY_COMPARE(hub->searchResultCount(), 89); // 张1, 张1x, 张1xx of the non-Bob partners
        // Blank text starts nothing and leaves the results.
        hub->searchBar()->setText(QString());
        hub->searchTextDidChange("   ");
        QVERIFY(!hub->searchQueue().isSearching());
        QCOMPARE(hub->searchResultCount(), 89);
        // Closing the search empties the results.
        hub->searchBar()->pressCancel();
        QVERIFY(!hub->searchDisplayController()->isActive());
        QCOMPARE(hub->searchResultCount(), 0);
    }

    // A partner row opens its detail from a tap anywhere on it, its name and mobile line
    // included, in the list and in the search results.
    void aPartnerRowOpensFromAnyPointOfIt_data() {
        // The points fall in the name, in the mobile line and in the lower part of the row.
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QPoint>("inRow");
        QTest::newRow("list, name") << false << QPoint(90, 20);
        QTest::newRow("list, mobile") << false << QPoint(300, 20);
        QTest::newRow("list, lower") << false << QPoint(90, 50);
        QTest::newRow("results, name") << true << QPoint(90, 20);
        QTest::newRow("results, mobile") << true << QPoint(300, 20);
    }
    void aPartnerRowOpensFromAnyPointOfIt() {
        QFETCH(bool, searching);
        QFETCH(QPoint, inRow);
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        TableView* table = hub->tableview();
        if (searching) {
            hub->searchBar()->typeText("张");
            QTRY_VERIFY(!hub->searchQueue().isSearching());
            QTRY_COMPARE(hub->searchResultCount(), 3);
            table = hub->searchDisplayController()->searchResultsTableView();
        }
        QTRY_VERIFY(!table->indexPathsForVisibleRows().isEmpty());
        const QRectF row = table->rectForRow(table->indexPathsForVisibleRows().first());
        // The row's top is in content coordinates, so the scroll offset is subtracted to get a
        // point in the table view.
        ScreenHost::tapAt(table, QPoint(inRow.x(), int(row.top() - table->contentOffset()) + inRow.y()));
        QVERIFY(qobject_cast<ParterDetailTableViewController*>(host->nav->topViewController()));
    }

    void signOutDuringAFilterShowsNothing() {
        // Results of a search begun before the session ended are not shown, even though the
        // snapshot still held the partners.
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3000));
        auto* hub = open();
        hub->searchBar()->typeText("1");
        SessionHooks::endSessionGeneration();
        ContactApi::shareInstance().clearForSignOut();
        QTRY_VERIFY(!hub->searchQueue().isSearching());
        QCOMPARE(hub->searchResultCount(), 0);
    }

    void supplierSearchKeepsTheLatestReply() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        hub->chooseType(NewContactsViewController::Suppliers);
        QTRY_COMPARE(hub->gongyingData().size(), 20);
        env->backend().clear();
        // Supplier search sends the text untrimmed, even a lone space, and asks for page 1 of 100.
        hub->searchBar()->typeText(" ");
        QTRY_COMPARE(env->backend().requestsFor("mysuppliers").size(), 1);
        const RecordedRequest first = env->backend().lastRequest("mysuppliers");
        QCOMPARE(first.param("merchant_name"), QString(" ")); // untrimmed
        QCOMPARE(first.param("per_page"), QString("100"));
        QCOMPARE(first.param("page_num"), QString("1"));
        // Clearing the text sends another request of its own.
        hub->searchBar()->clearText();
        QTRY_COMPARE(env->backend().requestsFor("mysuppliers").size(), 2);

        env->backend().setResponder("mysuppliers", [](const RecordedRequest& r) {
            return r.param("merchant_name") == "4" ? suppliers(r).held() : suppliers(r);
        });
        // The reply for "4" is held while the one for "41" is answered. "41" matches only 供应商41.
        hub->searchBar()->typeText("4");
        QTRY_COMPARE(env->backend().heldCount("mysuppliers"), 1);
        hub->searchBar()->typeText("1"); // "41"
        QTRY_COMPARE(hub->searchResultCount(), 1);
        // The late "4" reply would match ten suppliers. It is dropped, so one result stays.
        env->backend().release("mysuppliers"); // "4" arrives last and counts for nothing
        QTest::qWait(50);
        QCOMPARE(hub->searchResultCount(), 1);
        // Search results are kept apart from the supplier list, whose 20 paged entries are
        // unchanged.
        QCOMPARE(hub->gongyingData().size(), 20); // the list's paging is left alone
    }

    void userInfoChangeReloadsOnNextAppearance() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        hub->chooseType(NewContactsViewController::Suppliers);
        QTRY_COMPARE(hub->gongyingData().size(), 20);
        auto* cover = new ViewController;
        host->nav->pushViewController(cover, false);
        // While the hub is covered the notification sends nothing. Showing the hub again reloads
        // the suppliers once, and only once.
        NotificationCenter::defaultCenter().postNotificationName("user_info_cd");
        QTest::qWait(20);
        QCOMPARE(env->backend().requestsFor("mysuppliers").size(), 1);
        host->nav->popViewController(false);
        QTRY_COMPARE(env->backend().requestsFor("mysuppliers").size(), 2);
        QTest::qWait(50);
        QCOMPARE(env->backend().requestsFor("mysuppliers").size(), 2);
    }

    void newSessionDropsTheOldLists() {
        ContactApi::shareInstance().jsonChangeContactGroup(partnersReply(3));
        auto* hub = open();
        hub->chooseType(NewContactsViewController::Suppliers);
        QTRY_COMPARE(hub->gongyingData().size(), 20);
        auto* cover = new ViewController;
        host->nav->pushViewController(cover, false);
        // A session that ends while the hub is covered clears the supplier list on reappearance.
        // It also resets the tab to partners and marks the suppliers unloaded until they are
        // chosen again.
        SessionHooks::endSessionGeneration();
        env->backend().setReply("mysuppliers", FakeReply::codeEnvelope(0, QJsonObject{{"list", QJsonArray()}, {"total", 0}}));
        host->nav->popViewController(false);
        QCOMPARE(hub->gongyingData().size(), 0);
        // It starts again on the partners; the suppliers load afresh when chosen.
        QCOMPARE(hub->currentTypeIndex(), int(NewContactsViewController::Partners));
        QVERIFY(!hub->isLoaded(NewContactsViewController::Suppliers));
        hub->chooseType(NewContactsViewController::Suppliers);
        QTRY_VERIFY(hub->isLoaded(NewContactsViewController::Suppliers));
    }

private:
    // The hub is pushed on the contacts tab and given a phone-sized frame, so rows, headers and
    // scroll offsets have a size to lay out against.
    NewContactsViewController* open() {
        auto* hub = host->push<NewContactsViewController>("tab_contacts");
        hub->resize(375, 600);
        return hub;
    }

    // Both are rebuilt in `init` and destroyed in `cleanup`, so each test gets its own backend and
    // screens.
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;
};

// The hub's views need a GUI application, unlike the rules test.
QTEST_MAIN(TestRelationsHub)
#include "tst_relationshub.moc"
