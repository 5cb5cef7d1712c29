// The order list: paging with superseded and failed pages, the segments and kinds it sends,
// its search, each row action and where cancelling leaves the rows.
#include "OrderScreens.h"
#include "account/ScreenHost.h"
#include "customers/MySporderListViewCell.h"
#include "orders/DingDanFenLeiViewController.h"
#include "orders/FaHuoTableViewController.h"
#include "orders/KuaiDiTableViewController.h"
#include "orders/MySporderViewController.h"
#include "orders/OrderSegmentBar.h"
#include "orders/PurchaseOrderScenes.h"
#include "orders/TuiHuoViewController.h"
#include "orders/XiaDanScuessController.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SearchBar.h"
#include "support/AppStyleSheet.h"
#include "support/DrawnText.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QTest>
#include <memory>

namespace {

// Builds one list row numbered n. The order number is zero-padded to three digits, so n = 2 gives
// "SN002" and a tracking number of "SF2". state goes into order_type and type into type; together
// they decide which buttons the row shows in the tests below.
QJsonObject row(int n, const QString& state = QStringLiteral("待付款"), const QString& type = QStringLiteral("1")) {
    return {{"order_sn", QStringLiteral("SN%1").arg(n, 3, 10, QChar('0'))}, {"order_type", state}, {"type", type},
            {"order_amount", "10.00"}, {"profit_price", "1"}, {"consignee", "李娜"}, {"product_name", "面膜"},
            {"logistics_company_id", "4"}, {"logistics_order", QStringLiteral("SF%1").arg(n)},
            {"pay_url", "http://127.0.0.1:9/p"}};
}

// Page `page` of `total` rows, 20 a page.
QJsonObject orderPage(int page, int total, const QString& state = QStringLiteral("待付款"),
                 const QString& type = QStringLiteral("1")) {
    // Fills rows (page - 1) * 20 + 1 through min(total, page * 20). Page 3 of 45 gives rows 41 to
    // 45, five rows, and any page past the total gives an empty array. The total is sent as a
    // string.
    QJsonArray orders;
    for (int n = (page - 1) * 20 + 1; n <= std::min(total, page * 20); ++n)
        orders.append(row(n, state, type));
    return {{"orders", orders}, {"total", QString::number(total)}};
}

} // namespace

// Each test gets a fresh environment and host from init. open() brings the list up with a paging
// responder and then forgets the opening's requests, so sent() counts only what the test itself
// causes.
class TestOrderList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ScreenHost> host;

    // The list shown with page 1 of `total` rows in place.
    MySporderViewController* open(int total, const QString& state = QStringLiteral("待付款"),
                                  const QString& type = QStringLiteral("1")) {
        // The responder answers whatever page the request asks for, so any number of loadMore
        // calls is served without scripting each reply. It captures total, state and type by value
        // because it is called after open() returns.
        env->backend().setResponder("orders", [total, state, type](const RecordedRequest& r) {
            return FakeReply::codeEnvelope(0, orderPage(r.param("page").toInt(), total, state, type));
        });
        auto* list = host->push<MySporderViewController>(QLatin1String(PurchaseOrderScenes::kOrderList));
        // On failure the QTRY macros leave their function with a plain return, which cannot
        // compile in a function that returns a pointer, so they run inside a void lambda; a
        // failure is still recorded against the test.
        [&] { QTRY_VERIFY(!list->pager().isLoading()); }();
        // Drops the opening request from the record: pagesUntilTheTotal opens with page 1 and then
        // expects only two orders requests, for pages 2 and 3.
        forgetOpening(*env);
        return list;
    }
    // Counts the requests recorded for command c since the last forgetOpening or clear.
    int sent(const QString& c) const { return int(env->backend().requestsFor(c).size()); }

private slots:
    void init() {
        // The environment helper receives a callback that clears the "Second" storyboard; cleanup
        // hands both owners back through closeOrderScreens.
        env = orderScreensEnv([] { Storyboard::storyboardWithName("Second")->clear(); });
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() { closeOrderScreens(host, env); }

    void texts() {
        // The order of the titles matters: selectSegment(1) in later tests means "待付款", and
        // segment 0 is "全  部", written with two spaces.
        QCOMPARE(MySporderViewController::segmentTitles(),
                 (QStringList{"全  部", "待付款", "待发货", "已发货", "已完成"}));
        // emptyText is keyed by the segment's type string, not by its title.
        QCOMPARE(MySporderViewController::emptyText("3"), QString("现在还没有已发货的订单!"));
        QCOMPARE(MySporderViewController::emptyText("4"), QString("现在还没有完成的订单!"));
        QCOMPARE(MySporderViewController::emptyText("1"), QString("现在还没有未支付的订单!"));
    }

    // The state bar's titles are drawn whole in a phone's width; where a bar is too narrow for
    // them, each ends in "…" within its cell, the line under the selected one no wider than it.
    void theStateBarsTitlesStayInTheirCells_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        // At 375 px each of the five cells is 75 px wide and every title must be drawn whole; at
        // 160 px a cell is 32 px and the titles must come out elided.
        QTest::newRow("a phone's width") << 375 << true;
        QTest::newRow("too narrow") << 160 << false;
    }
    void theStateBarsTitlesStayInTheirCells() {
        QFETCH(int, width);
        QFETCH(bool, whole);
        const QStringList titles = MySporderViewController::segmentTitles();
        OrderSegmentBar bar(titles);
        bar.setSelectedSegmentIndex(1);
        bar.resize(width, 40);
        // The checker gets the width of one slot, width / 5. It returns an empty string when every
        // title stays inside its slot, or else a description that QVERIFY2 prints.
        const QString problem = DrawnText::titlesInSlotsProblem(&bar, titles, qreal(width) / qreal(titles.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QString drawn;
        for (const DrawnText::Run& run : DrawnText::of(&bar))
            drawn += run.text;
        // The joined drawn runs equal the joined titles only when nothing was cut, so this is true
        // at 375 px and false at 160 px.
        QCOMPARE(drawn == titles.join(QString()), whole);
        // the line under the selected title, in the system blue, within its cell
        QImage shot(bar.size(), QImage::Format_RGB32);
        // Filling with white first means any pixel the bar leaves unpainted fails the blue test
        // below.
        shot.fill(Qt::white);
        bar.render(&shot);
        // The selection line is sampled two pixels above the bar's bottom edge.
        const int y = bar.height() - 2;
        int left = shot.width(), right = -1;
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)).blue() > 200 && QColor(shot.pixel(x, y)).red() < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // Segment 1 is selected, so its cell runs from cell to 2 * cell, with one pixel of slack
        // on each side. At 375 px the line must lie within columns 74 to 151; at 160 px, within
        // columns 31 to 65.
        const qreal cell = qreal(width) / qreal(titles.size());
        QVERIFY2(left >= cell - 1 && right <= 2 * cell + 1, qPrintable(QStringLiteral("%1-%2").arg(left).arg(right)));
    }

    void searchKeys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // Only all-digit text is searched as a phone number. A single letter, as in "138a", or a
        // name moves the text to consignee, while empty text stays under phone.
        QTest::newRow("digits") << "138" << "phone";
        QTest::newRow("digits and a letter") << "138a" << "consignee";
        QTest::newRow("name") << "李娜" << "consignee";
        QTest::newRow("empty") << "" << "phone";
    }
    void searchKeys() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        const QVariantMap p = MySporderViewController::searchParams(text);
        QCOMPARE(p.value(key).toString(), text);
        // Exactly two entries: the text under its key and a fixed per_num of "100", larger than
        // the list's pages of 20.
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.value("per_num").toString(), QString("100"));
    }

    void pagesUntilTheTotal() {
        // 45 rows arrive in pages of 20, 20 and 5; after the five-row page, hasMore is false.
        auto* list = open(45);
        QCOMPARE(list->dataSource().size(), 20);
        QVERIFY(list->pager().hasMore());
        list->loadMore();
        QTRY_COMPARE(list->dataSource().size(), 40);
        list->loadMore();
        QTRY_COMPARE(list->dataSource().size(), 45);
        QVERIFY(!list->pager().hasMore());
        // With hasMore false, loadMore asks for nothing, so only pages 2 and 3 were sent.
        list->loadMore(); // nothing more to ask
        QCOMPARE(sent("orders"), 2);
        const RecordedRequest last = env->backend().lastRequest("orders");
        QCOMPARE(last.param("page"), QString("3"));
        QCOMPARE(last.param("per_num"), QString("20"));
        // Status 0 and type 0 are what the "全  部" segment and the default kind send.
        QCOMPARE(last.param("status"), QString("0"));
        QCOMPARE(last.param("type"), QString("0"));
        // The empty-list view stays hidden while rows are shown; emptyPageEndsPaging checks the
        // opposite case.
        QVERIFY(list->tianView()->isHidden());
    }

    void failedPageIsAskedAgain() {
        auto* list = open(45);
        // The queued drop answers only the next request; the one after that reaches the paging
        // responder again.
        env->backend().enqueueReply("orders", FakeReply::dropped());
        list->loadMore();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        QTRY_VERIFY(!list->pager().isLoading());
        // A failed page neither clears the rows nor advances the page, so the next loadMore asks
        // for page 2 again rather than page 3.
        QCOMPARE(list->dataSource().size(), 20); // the rows shown stay
        list->loadMore();
        QTRY_COMPARE(list->dataSource().size(), 40);
        QCOMPARE(env->backend().lastRequest("orders").param("page"), QString("2"));
    }

    void emptyPageEndsPaging() {
        // Scripted before the push so that the opening page itself is empty. Once a page brings no
        // rows, paging stops even though the total claims 99.
        env->backend().setReply("orders", FakeReply::codeEnvelope(0, QJsonObject{{"orders", QJsonArray()}, {"total", "99"}}));
        auto* list = host->push<MySporderViewController>(QLatin1String(PurchaseOrderScenes::kOrderList));
        QTRY_VERIFY(!list->pager().isLoading());
        QVERIFY(!list->pager().hasMore());
        QVERIFY(!list->tianView()->isHidden());
        // The text shown here is the message for the whole list, not one of the emptyText messages
        // checked above.
        QCOMPARE(list->label_bg()->text(), QString("现在还没有订单？点击我的店铺去分享商品给小伙伴吧!"));
    }

    void supersededReplyIsDropped() {
        auto* list = open(45);
        env->backend().resetScripts(); // the scripted replies below, not the paging responder
        // The held reply attaches to the reload's request and stays pending until released.
        env->backend().setReply("orders", FakeReply::codeEnvelope(0, orderPage(1, 45, "已发货")).held());
        list->reload(); // "全  部" again, held
        QTRY_COMPARE(env->backend().heldCount("orders"), 1);
        // Replacing the reply affects only requests sent from now on; the held one keeps its 45
        // "已发货" rows.
        env->backend().setReply("orders", FakeReply::codeEnvelope(0, orderPage(1, 3, "待付款")));
        list->segmentBar()->selectSegment(1); // "待付款"
        QTRY_COMPARE(list->dataSource().size(), 3);
        // The older, superseded reply now arrives after the newer one. The list keeps the three
        // unpaid rows, its type stays "1", and the last request asked for status 1.
        env->backend().releaseAll();
        // A short wait lets the released reply be delivered before the checks run.
        QTest::qWait(50);
        QTRY_COMPARE(env->backend().heldCount("orders"), 0);
        QCOMPARE(list->dataSource().size(), 3);
        QCOMPARE(list->type(), QString("1"));
        QCOMPARE(env->backend().lastRequest("orders").param("status"), QString("1"));
    }

    // Each kind's title is drawn whole on the title button, shrunk to fit where it must: no
    // glyph is cut at the button's sides.
    void kindTitleFitsTheButton_data() {
        QTest::addColumn<int>("kind");
        // Each row's kind is an index into DingDanFenLeiViewController::kindTitles().
        QTest::newRow("全部订单") << 0;
        QTest::newRow("自营订单") << 1;
        QTest::newRow("代销订单") << 2;
    }
    void kindTitleFitsTheButton() {
        QFETCH(int, kind);
        // The sheet object lives until the test returns, so the title is fitted while the sheet is
        // in place.
        const auto sheet = appStyleSheet();
        auto* list = open(3);
        list->selectnum(kind);
        Label* title = list->titleLabel();
        const QString text = DingDanFenLeiViewController::kindTitles().at(kind);
        QCOMPARE(title->text(), text);
        // The label covers the button's whole rect and draws the title on one unbroken line, and
        // the fitted font's advance fits the label's contents rect.
        QCOMPARE(title->geometry(), list->titleButton()->rect());
        QCOMPARE(title->shownLines(), QStringList{text});
        const double advance = QFontMetricsF(title->fittedFont()).horizontalAdvance(text);
        QVERIFY(advance <= title->contentsRect().width());

        // The ink on the button spans the whole text.
        QImage shot(list->titleButton()->size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        // DrawChildren paints the title label inside the button; without it, only the button
        // itself would be rendered.
        list->titleButton()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        int left = shot.width(), right = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Ink touching the first or last column would mean a glyph is cut at the button's edge.
        QVERIFY(left > 0 && right < shot.width() - 1);
        // The ink must span nearly the measured advance, with 4 px of slack: an advance of 60 px
        // needs at least 56 px of ink.
        QVERIFY2(right - left + 1 >= advance - 4, qPrintable(QString("%1 of %2").arg(right - left + 1).arg(advance)));
    }

    // Under the app's sheet a row's buttons draw their titles whole in the row's 14 px: the
    // sheet's own size and padding take nothing from them.
    void rowButtonsShowTheirTitlesWhole_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("type");
        QTest::newRow("待付款") << "待付款" << "1";
        // "待发货" with type "2" is the consigned case; the other rows use type 1.
        QTest::newRow("待发货, consigned") << "待发货" << "2";
        QTest::newRow("已发货") << "已发货" << "1";
        QTest::newRow("待送出") << "待送出" << "1";
    }
    void rowButtonsShowTheirTitlesWhole() {
        QFETCH(QString, state);
        QFETCH(QString, type);
        const auto sheet = appStyleSheet();
        MySporderListViewCell cell;
        cell.resize(375, int(MySporderListViewCell::kRowHeight));
        // One row of the given state and type, parsed the way the list parses a page, fills the
        // cell.
        cell.setDataWith(SporderList::setDataSource(orderPage(1, 1, state, type), 1).value(0), {0, 0}, {});
        cell.show();
        // The visibility checks below need the cell shown and exposed; under a hidden parent,
        // every button reports itself as not visible.
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        int shown = 0;
        for (QPushButton* b : {cell.no1Button, cell.no2Button}) {
            if (!b->isVisible())
                continue;
            ++shown;
            // Each shown button must be the app's Button, which reports the title it actually
            // drew.
            auto* button = qobject_cast<Button*>(b);
            QVERIFY(button);
            QCOMPARE(QFontInfo(button->font()).pixelSize(), 14);
            // A shownTitle equal to text means nothing was elided; the font's advance must also
            // fit the title area the sheet leaves.
            QCOMPARE(button->shownTitle(), button->text());
            QVERIFY2(QFontMetricsF(button->font()).horizontalAdvance(button->text()) <= button->titleArea().width(),
                     qPrintable(button->text()));
        }
        // Guards against a state that shows no buttons, which would leave the loop checking
        // nothing.
        QVERIFY(shown > 0);
    }

    void kindChooser() {
        auto* list = open(3);
        // The chooser is presented inside its own navigation controller and starts from kind "0".
        list->showKindChooser();
        auto* nav = qobject_cast<NavigationController*>(list->presentedViewController());
        QVERIFY(nav);
        auto* chooser = qobject_cast<DingDanFenLeiViewController*>(nav->topViewController());
        QVERIFY(chooser);
        QCOMPARE(chooser->fenLeitype(), QString("0"));
        // Row 2 of section 0 is the "代销订单" kind.
        chooser->didSelectRow(chooser->tableView(), {0, 2});
        QCOMPARE(list->fenLei(), QString("2"));
        QCOMPARE(list->titleLabel()->text(), QString("代销订单"));
        // The reload happens when the list is shown again, so the test waits for it; the request
        // sends the chosen kind as type 2.
        QTRY_COMPARE(sent("orders"), 1); // shown again: reloaded with the kind
        QCOMPARE(env->backend().lastRequest("orders").param("type"), QString("2"));

        list->showKindChooser();
        chooser = qobject_cast<DingDanFenLeiViewController*>(
            qobject_cast<NavigationController*>(list->presentedViewController())->topViewController());
        // Cancel dismisses the chooser without touching fenLei.
        chooser->cancelClicked(); // keeps the kind
        QCOMPARE(list->fenLei(), QString("2"));
    }

    void cancelKeepsTheRightRows_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<bool>("reloads");
        // On the unpaid segment a cancelled row is removed locally with no reload; on the whole
        // list, page 1 is fetched again.
        QTest::newRow("unpaid: the row goes") << 1 << false;
        QTest::newRow("all: page 1 again") << 0 << true;
    }
    void cancelKeepsTheRightRows() {
        QFETCH(int, segment);
        QFETCH(bool, reloads);
        auto* list = open(3);
        // open() leaves segment 0 selected, so any other segment is selected here and its first
        // page awaited.
        if (segment != 0) {
            list->segmentBar()->selectSegment(segment);
            QTRY_VERIFY(!list->pager().isLoading());
        }
        // Clears the record so that sent() below counts only the cancel and what follows it.
        env->backend().clear();
        env->backend().setReply("ordercancel", FakeReply::codeEnvelope(0).held());
        // Button 1 on row 1 of section 0 of the list, not of the search results; row index 1 holds
        // row(2), hence "SN002".
        list->rowButton(1, {0, 1}, false);
        list->rowButton(1, {0, 1}, false); // while it runs, a second tap sends nothing
        QTRY_COMPARE(env->backend().heldCount("ordercancel"), 1);
        QCOMPARE(env->backend().lastRequest("ordercancel").param("order_sn"), QString("SN002"));
        env->backend().releaseAll();
        if (reloads) {
            QTRY_COMPARE(sent("orders"), 1);
        } else {
            // Three rows become two and none of them carries "SN002"; no orders request is sent.
            QTRY_COMPARE(list->dataSource().size(), 2);
            QCOMPARE(sent("orders"), 0);
            for (const SporderList& o : list->dataSource())
                QVERIFY(o.order_sn != QJsonValue("SN002"));
        }
        // The second tap during the held cancel added no request.
        QCOMPARE(sent("ordercancel"), 1);
    }

    void searchAndCancelInResults() {
        auto* list = open(3);
        // Search mode keeps its rows in resultData, separate from dataSource.
        list->searchClicked();
        QVERIFY(list->isSearching());
        env->backend().resetScripts();
        // Removes the paging responder so that the two search replies below are used in order.
        env->backend().setReply("orders", FakeReply::codeEnvelope(0, orderPage(1, 2)).held());
        list->searchBar()->typeText("1"); // "1", held
        QTRY_COMPARE(env->backend().heldCount("orders"), 1);
        env->backend().setReply("orders", FakeReply::codeEnvelope(0, orderPage(1, 1)));
        // "13" is all digits, so it is searched as a phone number.
        list->searchBar()->typeText("3"); // "13", answered at once
        QTRY_COMPARE(list->resultData().size(), 1);
        env->backend().releaseAll(); // the older reply comes last and is dropped
        QTRY_COMPARE(env->backend().heldCount("orders"), 0);
        QTest::qWait(50);
        QCOMPARE(list->resultData().size(), 1);
        QCOMPARE(env->backend().lastRequest("orders").param("phone"), QString("13"));
        // Search requests carry no page form field, unlike the paged list.
        QVERIFY(!env->backend().lastRequest("orders").hasFormField("page"));

        // A cancel in the results searches again with the bar's text.
        env->backend().clear();
        env->backend().setReply("ordercancel", FakeReply::codeEnvelope(0));
        // Button 1 on result row 0, with inResults true; the follow-up search reuses the bar's
        // "13".
        list->rowButton(1, {0, 0}, true);
        QTRY_COMPARE(sent("orders"), 1);
        QCOMPARE(env->backend().lastRequest("orders").param("phone"), QString("13"));

        list->endSearch();
        QVERIFY(!list->isSearching());
        // Leaving search empties the results.
        QVERIFY(list->resultData().isEmpty());
    }

    void payOpensThePlacedOrder() {
        auto* list = open(3);
        // On an unpaid row, button 2 opens payment; row 0 holds row(1), so the pushed screen gets
        // order "SN001".
        list->rowButton(2, {0, 0}, false);
        auto* pay = qobject_cast<XiaDanScuessController*>(host->nav->topViewController());
        QVERIFY(pay);
        QCOMPARE(pay->order_id(), QString("SN001"));
    }

    void remindIsLocal() {
        FakeClock clock;
        // With the fake clock installed, the reminder's delay is stepped by hand.
        Clock::setInstance(&clock);
        // A consigned "待发货" row, on which button 2 reminds the supplier.
        auto* list = open(1, "待发货", "2");
        list->rowButton(2, {0, 0}, false);
        QCOMPARE(Hud::text(), QString("加载中..."));
        // At 999 ms the success message is not yet shown; one more millisecond reaches 1000 ms and
        // it appears, with no request sent at any point.
        clock.advance(999);
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Success, "已提醒供应商发货!"));
        clock.advance(1);
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "已提醒供应商发货!"));
        QCOMPARE(env->backend().requests().size(), 0);
    }

    void confirmReceiptAndTrack() {
        // Two shipped rows; on these, button 2 confirms receipt and button 1 tracks the parcel.
        auto* list = open(2, "已发货");
        env->backend().setReply("complete", FakeReply::codeEnvelope(0));
        list->rowButton(2, {0, 1}, false);
        // The row's order number is kept as nowOrder_id while the alert is up, and the "complete"
        // request uses it.
        QCOMPARE(list->nowOrder_id(), QString("SN002"));
        Alert::lastShown()->clickButton(0); // "取消": nothing
        QCOMPARE(sent("complete"), 0);
        QCOMPARE(host->nav->topViewController(), list);
        list->rowButton(2, {0, 1}, false);
        Alert::lastShown()->clickButton(1);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "订单完成"));
        QCOMPARE(env->backend().lastRequest("complete").param("order_sn"), QString("SN002"));
        // A confirmed receipt reloads the list, so exactly one orders request follows.
        QTRY_COMPARE(sent("orders"), 1);
        QTRY_COMPARE(list->dataSource().size(), 2); // the reloaded list, before its row is tapped

        list->rowButton(1, {0, 0}, false);
        auto* track = qobject_cast<KuaiDiTableViewController*>(host->nav->topViewController());
        QVERIFY(track);
        // Row 0 holds row(1), whose tracking number is "SF1".
        QCOMPARE(track->property("logistics_order").toString(), QString("SF1"));
    }
};

QTEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
