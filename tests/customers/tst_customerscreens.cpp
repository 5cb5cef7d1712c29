// The customer screens against the fake back-end: the grouped list (groups, members of a
// group, late replies, search), the add and edit form, group management, the member import,
// the member detail (remark, open/freeze), a member's orders and the customer picker.
#include "account/ScreenHost.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/ShopCar.h"
#include "customers/AddKehuController.h"
#include "customers/AddressFormView.h"
#include "customers/ContactsViewController.h"
#include "customers/CustomerScenes.h"
#include "customers/GroupChangeQueue.h"
#include "customers/GroupMangerTableViewController.h"
#include "customers/KeHuDetailController.h"
#include "customers/KeHuDetailTableViewController.h"
#include "customers/KeHuInfoCell.h"
#include "customers/KeHuTableViewController.h"
#include "customers/RemarkNameLabel.h"
#include "customers/SelectContatcViewController.h"
#include "customers/SelectKehuViewController.h"
#include "orders/PaymentScenes.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/Switch.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"
#include "support/UnownedClipboard.h"

#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <memory>

namespace {

// Builds one member record in the shape the fake back-end sends. The phone pads the id to four
// digits, so id 17 gives "13700000017". sub_agent_member_id is 1000 + id, so 17 gives "1017", the
// value the status test expects. Status defaults to "已审核", and nick_name stays "备注空" unless a test
// overrides it.
QJsonObject memberJson(int id, const QString& name, const QString& status = "已审核") {
    return {{"member_id", QString::number(id)}, {"member_name", name}, {"phone", QString("1370000%1").arg(id, 4, 10, QChar('0'))},
            {"member_status", status}, {"discount_tpl_level", "金牌"}, {"level", "金牌"}, {"nick_name", "备注空"},
            {"trade_num", "2"}, {"sub_agent_member_id", QString::number(1000 + id)}, {"province", "广东省"},
            {"city", "深圳市"}, {"district", "南山区"}, {"street", "科技园"}};
}

// Wraps members named "客户<id>" in a code-0 errorEnvelope. total_num defaults to the count of ids,
// and a non-negative total overrides it: members({17, 5, 9}, 12) gives three rows but a total of
// "12".
FakeReply members(const QList<int>& ids, int total = -1) {
    // The records go out in the order of ids, so the screens see 17, 5, 9 in that order.
    QJsonArray list;
    for (int id : ids)
        list.append(memberJson(id, QString("客户%1").arg(id)));
    return FakeReply::errorEnvelope(0, QJsonObject{{"member_info_list", list},
                                                   {"total_num", QString::number(total < 0 ? ids.size() : total)}});
}

// Group ids count from "1" in the order given, and num is i + 1. So groups({"核心代理", "新人"}) gives
// "核心代理" id 1 and "新人" id 2, the ids the tests later expect as group_id.
FakeReply groups(const QStringList& names) {
    QJsonArray list;
    for (int i = 0; i < names.size(); ++i)
        list.append(QJsonObject{{"group_id", QString::number(i + 1)}, {"group_name", names[i]}, {"type", "1"},
                                {"num", QString::number(i + 1)}});
    // The envelope holds the bare array, not an object around it.
    return FakeReply::errorEnvelope(0, list);
}

// Orders "MB<n>" of a member, total of them in all, page by page.
FakeReply orderPage(const RecordedRequest& r, int total) {
    // Pages count from 1.
    const int page = r.param("page").toInt();
    const int per = r.param("per_num").toInt();
    QJsonArray orders;
    // Indices run from (page - 1) * per up to, but not including, min(total, page * per). With per
    // 20 and total 21, page 1 gives MB0 to MB19 and page 2 gives MB20 alone. A page past the end
    // gives an empty list.
    for (int i = (page - 1) * per; i < std::min(total, page * per); ++i)
        orders.append(QJsonObject{{"order_sn", QString("MB%1").arg(i)}, {"order_type", "待付款"}, {"order_status", "待付款"},
                                  {"pay_status", "未支付"}, {"type", "1"}, {"profit_price", "1.00"}});
    // total_num goes out as a string here, while addressPage sends its total as a number inside a
    // codeEnvelope.
    return FakeReply::errorEnvelope(0, QJsonObject{{"orders", orders}, {"total_num", QString::number(total)}});
}

// Customer addresses "客<n>" for the picker, total of them in all; a "consignee" narrows them.
FakeReply addressPage(const RecordedRequest& r, int total) {
    // The picker's paging keys are page_num and per_page, unlike the orders' page and per_num.
    const int page = r.param("page_num").toInt();
    const int per = r.param("per_page").toInt();
    QJsonArray list;
    for (int i = (page - 1) * per; i < std::min(total, page * per); ++i) {
        const QString name = QString("客%1").arg(i);
        // The consignee filter runs after the page is cut. With page 1, per_page 100 and a total
        // of 20 or 21, "客1" keeps 客1 and 客10 to 客19, eleven entries.
        if (r.param("consignee").isEmpty() || name.contains(r.param("consignee")))
            list.append(QJsonObject{{"id", QString::number(i)}, {"consignee", name}, {"mobile", "13800000000"}});
    }
    return FakeReply::codeEnvelope(0, QJsonObject{{"list", list}, {"total", total}});
}

// Collects every KehuHolder the picker hands back, in order, so the test can count them and
// compare the first.
class Picked : public SelectKeHuTabelDelegate {
public:
    // Appends the holder rather than replacing it, so a second hand-back would show as a second
    // entry.
    void passKehu(const KehuHolder& k) override { chosen.append(k); }
    QList<KehuHolder> chosen;
};

} // namespace

// Each slot runs between init and cleanup, so every test starts with a fresh environment, fresh
// default replies and an empty screen stack.
class TestCustomerScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The navigation stack the tests push screens onto, reset in cleanup before env.
    std::unique_ptr<ScreenHost> host;

    // Valid only between init and cleanup, while env exists.
    FakeBackend& backend() { return env->backend(); }

private slots:
    // The order matters. The area database path is set before ShopCar::defaultShopCar() reads it,
    // and the scenes and replies are in place before the host is made.
    void init() {
        env = std::make_unique<TestEnv>();
        // "tok" is the token the group list request is expected to carry.
        env->setToken("tok");
        env->setConfig(AppConfig::kAreaDbPath, qEnvironmentVariable("MERIVO_SOURCE_DIR", ".") + "/resources/area.db");
        ShopCar::defaultShopCar(); // reads the area database named above
        // The stored user_sid "7" comes back as agent_member_id in the group, form, import and
        // group-change requests checked below.
        UserDefaults::standardUserDefaults().setObject(QString("7"), "user_sid");
        CustomerScenes::registerScenes();
        PaymentScenes::registerScenes(); // where a customer's unpaid order leads
        // Default replies: two groups, three members 17, 5 and 9 with a total of 12, and two
        // members 21 and 22. A test overrides them with setReply before the screen asks.
        backend().setReply("membergroup", groups({"核心代理", "新人"}));
        backend().setReply("memberinfodist", members({17, 5, 9}, 12));
        backend().setReply("memberinfo", members({21, 22}));
        // Made last, once scenes and replies exist.
        host = std::make_unique<ScreenHost>();
    }
    void cleanup() {
        // Outstanding HTTP work is cancelled before the host and env go, so a reply a test left
        // held has no screen to land on.
        HttpManager::defaultManager().cancelAllOperationHttp();
        // Clearing the shown alerts and sheets lets the next test's lastShown start empty;
        // groupChanges relies on this when it checks !ActionSheet::lastShown().
        Alert::clearShown();
        ActionSheet::clearShown();
        host.reset();
        env.reset();
    }

    // ---- the grouped list ----------------------------------------------------------------------
    void aPasteWithNothingToPasteChangesNothing() {
        // The helper is expected to give back an empty list for a freshly pushed add form.
        QCOMPARE(pasteNothingInto(host->push<AddKehuController>("addkehuabc")), QStringList());
    }

    void listLoadsGroupsThenEveryMemberAndOpensAGroup() {
        // The push makes the list request its groups and members from the defaults set in init.
        auto* list = host->push<ContactsViewController>("contactsVC");
        // The first section holds "全部" followed by the three members 17, 5 and 9, four entries in
        // all.
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        const RecordedRequest g = backend().lastRequest("membergroup");
        QCOMPARE(g.param("agent_member_id"), QString("7"));
        QCOMPARE(g.param("type"), QString("1"));
        QCOMPARE(g.param("token"), QString("tok"));
        // "全部" plus the two groups from the default reply.
        QCOMPARE(list->TagTitle().size(), 3);
        QCOMPARE(list->TagTitle()[0]->groupName.toString(), QString("全部"));
        QCOMPARE(list->TagTitle()[0]->number.toString(), QString("12")); // the reply's total_num
        QCOMPARE(list->tableview()->numberOfRows(0), 3);                // every row closed

        // "全部" opens onto the members that came with the list, without a request.
        list->tableview()->tapRow({0, 0});
        // The three closed rows plus the three members under "全部" make six.
        QCOMPARE(list->tableview()->numberOfRows(0), 6);
        // No membergrouprel request is sent, because the members came with the list.
        QCOMPARE(backend().requestsFor("membergrouprel").size(), 0);
        list->tableview()->tapRow({0, 0});
        // A second tap closes "全部" again.
        QCOMPARE(list->tableview()->numberOfRows(0), 3);

        // A group's members load at its first tap; the group then shows them open.
        backend().setReply("membergrouprel", FakeReply::errorEnvelope(0, QJsonArray{memberJson(30, "王芳")}));
        // Row 1 is the first group, "核心代理", whose id is "1".
        list->tableview()->tapRow({0, 1});
        // contents()[1] is the group followed by its one member, so its size is 2.
        QTRY_COMPARE(list->contents()[1].size(), 2);
        QCOMPARE(backend().lastRequest("membergrouprel").param("group_id"), QString("1"));
        // The rows are "全部", the group, its member 王芳 and the second group: four.
        QCOMPARE(list->tableview()->numberOfRows(0), 4);

        // Its member opens the detail with the group's id.
        list->tableview()->tapRow({0, 2});
        auto* detail = qobject_cast<KeHuTableViewController*>(host->nav->topViewController());
        QVERIFY(detail);
        // The detail holds the same shared record as the list, not an equal copy.
        QVERIFY(detail->kehuItem() == list->contents()[1][1]);
        QCOMPARE(detail->kehuItem()->groupId.toString(), QString("1"));
        // The detail's type matches the list's contype "1".
        QCOMPARE(detail->type(), QString("1"));
    }

    // The group rows are parted by lines of the list's own light grey, the colour its open
    // members' rows take as their ground.
    void groupRowsArePartedInTheListsGrey() {
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        // Row 1 is a group row, so its bottom line is the parting line.
        TableViewCell* row = list->tableview()->cellForRow({0, 1});
        QVERIFY(row);
        const QImage shot = row->grab().toImage();
        // The bottom pixel row, sampled at mid width, must be exactly (246, 246, 246).
        QCOMPARE(QColor(shot.pixel(row->width() / 2, shot.height() - 1)), QColor(246, 246, 246));
    }

    // Every member of an opened group opens its detail from a tap on its name as well as below
    // it, a name shown with its remark included.
    void everyMemberOfAnOpenedGroupOpensFromItsName_data() {
        QTest::addColumn<int>("member");
        QTest::addColumn<QPoint>("inRow");
        // Three members times two tap points make six rows.
        for (int k = 1; k <= 3; ++k) {
            // The points are relative to the row's top: y 15 lands on the name and y 40 below it,
            // both at x 90.
            QTest::addRow("member %d, name", k) << k << QPoint(90, 15);
            QTest::addRow("member %d, below the name", k) << k << QPoint(90, 40);
        }
    }
    void everyMemberOfAnOpenedGroupOpensFromItsName() {
        QFETCH(int, member);
        QFETCH(QPoint, inRow);
        // The second member carries a remark, so one case taps a name shown with its remark.
        QJsonObject remarked = memberJson(31, "李磊");
        remarked["nick_name"] = "老客户1";
        backend().setReply("membergrouprel", FakeReply::errorEnvelope(
                                                 0, QJsonArray{memberJson(30, "王芳"), remarked, memberJson(32, "张伟")}));
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        Folmark* table = list->tableview();
        table->tapRow({0, 1});
        // The group plus its three members make four entries.
        QTRY_COMPARE(list->contents()[1].size(), 4);
        // Row 0 is "全部" and row 1 the group, so member k sits at row 1 + k.
        const QRectF row = table->rectForRow({0, 1 + member}); // below "全部" and the group
        // The row's content y is turned into a view y by subtracting the scroll offset. For
        // example, a row top of 88 with offset 0 and inRow y 15 taps at y 103.
        ScreenHost::tapAt(table, QPoint(inRow.x(), int(row.top() - table->contentOffset()) + inRow.y()));
        auto* detail = qobject_cast<KeHuTableViewController*>(host->nav->topViewController());
        QVERIFY(detail);
        // Member k is contents()[1][k], since index 0 is the group itself.
        QVERIFY(detail->kehuItem() == list->contents()[1][member]);
    }

    void emptyGroupAsksAgainAtEveryTap() {
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        // An empty member list gives the group nothing to remember, so it has nothing to open
        // onto.
        backend().setReply("membergrouprel", FakeReply::errorEnvelope(0, QJsonArray{}));
        // With every row closed, row 2 is the second group, "新人".
        list->tableview()->tapRow({0, 2});
        QTRY_COMPARE(backend().requestsFor("membergrouprel").size(), 1);
        // Waiting for the Hud to stop blocking touches keeps the second tap from being swallowed.
        QTRY_VERIFY(!Hud::blocksTouches());
        list->tableview()->tapRow({0, 2});
        // The second tap sends a second request instead of opening an empty group.
        QTRY_COMPARE(backend().requestsFor("membergrouprel").size(), 2);
    }

    // A group's members answered at once, while its chevron still turns: the reload hands the
    // cells to other rows, and each row's chevron ends showing that row's own state.
    void chevronsFollowTheirGroupsWhenMembersComeAtOnce() {
        // Three groups, so TagTitle holds four entries with "全部".
        backend().setReply("membergroup", groups({"核心代理", "新人", "观察期"}));
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        QCOMPARE(list->TagTitle().size(), 4);
        backend().setReply("membergrouprel", FakeReply::errorEnvelope(0, QJsonArray{memberJson(30, "王芳")}));
        list->tableview()->tapRow({0, 1});
        QTRY_COMPARE(list->contents()[1].size(), 2);
        QTRY_VERIFY(list->tableview()->findChildren<QPropertyAnimation*>().isEmpty()); // every turn over
        for (int group = 0; group < list->TagTitle().size(); ++group) {
            // displayIndexPath maps a group to its current row. Once group 1 is open, groups 2 and
            // 3 shift down by one member row.
            const IndexPath row = list->tableview()->expandableCells().displayIndexPath(0, group);
            auto* cell = qobject_cast<FolmarkCell*>(list->tableview()->cellForRow(row));
            QVERIFY(cell && cell->expandButton());
            // Each cell must still carry its own group's title after the reload reused the cells.
            QCOMPARE(cell->textLabel()->text(), Contacts::shown(list->TagTitle()[group]->groupName));
            // Only group 1 is open, so only its chevron rests at 180 degrees; every other group's
            // stays at 0.
            QCOMPARE(cell->expandButton()->rotation(), group == 1 ? 180.0 : 0.0);
        }
    }

    void lateRepliesOfAnEarlierLoadAreDropped() {
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        // A group's members asked, then the type switched before they came.
        backend().setReply("membergrouprel", FakeReply::errorEnvelope(0, QJsonArray{memberJson(30, "王芳")}).held());
        list->tableview()->tapRow({0, 1});
        QTRY_COMPARE(backend().heldCount("membergrouprel"), 1);
        // The new type's groups are empty, so only "全部" and its members remain.
        backend().setReply("membergroup", FakeReply::errorEnvelope(0, QJsonArray{}));
        // After xuanze(1), contype reads "2" and the list reloads.
        list->xuanze(1);
        QTRY_COMPARE(list->contents().value(0).size(), 3); // "全部" and the two customers
        QCOMPARE(list->contype(), QString("2"));
        // The group's members from the earlier type now arrive.
        backend().release("membergrouprel");
        QTest::qWait(100);
        // The late reply adds no section, so the list still has one section of three.
        QCOMPARE(list->contents().size(), 1);
        QCOMPARE(list->contents()[0].size(), 3);
        // The dropped reply must not leave the Hud blocking touches either.
        QVERIFY(!Hud::blocksTouches());
    }

    void searchKeepsOnlyTheLatestText() {
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        // The first text's reply is held so it can arrive after the second's.
        backend().setReply("memberinfosearch", members({1, 2, 3}).held());
        list->searchBar()->becomeFirstResponder();
        // The first request carries the typed "1" as phone.
        list->searchBar()->typeText("1");
        QTRY_COMPARE(backend().heldCount("memberinfosearch"), 1);
        backend().setReply("memberinfosearch", members({9}));
        // The text is now "1a", which goes out as member_name with member_type "1".
        list->searchBar()->typeText("a");
        // The one row comes from the reply to members({9}).
        QTRY_COMPARE(list->resultData().size(), 1);
        const RecordedRequest last = backend().lastRequest("memberinfosearch");
        QCOMPARE(last.param("member_name"), QString("1a"));
        QCOMPARE(last.param("member_type"), QString("1"));
        QCOMPARE(backend().requestsFor("memberinfosearch").first().param("phone"), QString("1"));
        backend().release("memberinfosearch");
        QTest::qWait(100);
        QCOMPARE(list->resultData().size(), 1); // the first text's reply came last and was dropped
        // The tap opens the detail of the row shown, member 9 from the latest reply.
        list->searchDisplayController()->searchResultsTableView()->tapRow({0, 0});
        auto* detail = qobject_cast<KeHuTableViewController*>(host->nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->kehuItem()->member_id.toString(), QString("9"));
    }

    void addSheetOffersTheTwoForms() {
        auto* list = host->push<ContactsViewController>("contactsVC");
        // The add button shows the sheet, and its button 1 leads to the add form.
        list->addButton()->trigger();
        ActionSheet* sheet = ActionSheet::lastShown();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString("选择添加种类"));
        // Button 1 opens the add form.
        sheet->clickButton(1);
        auto* form = qobject_cast<AddKehuController*>(host->nav->topViewController());
        QVERIFY(form);
        QCOMPARE(form->title(), QString("添加客户"));
        QVERIFY(!form->isEditMode());
    }

    // ---- the form -------------------------------------------------------------------------------
    void formSendsWhatIsTyped_data() {
        // Each row pushes the same form in one mode.
        QTest::addColumn<bool>("edit");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }
    void formSendsWhatIsTyped() {
        QFETCH(bool, edit);
        QVariantMap values;
        if (edit) {
            // Edit mode starts from member 17, "李娜", with fixType "1"; add mode starts with no
            // values.
            auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
            values = {{"kehuItem", QVariant::fromValue(k)}, {"fixType", "1"}};
        }
        auto* form = host->push<AddKehuController>("addkehuabc", values);
        QCOMPARE(form->title(), edit ? QString("修改客户资料") : QString("添加客户"));
        QCOMPARE(form->form()->name_text->text(), edit ? QString("李娜") : QString());
        const QString action = edit ? "memberinfomodify" : "memberinfoadd";
        // An error reply with code 1, held, so a second submit can be tried while it runs.
        backend().setReply(action, FakeReply::errorEnvelope(1, {}, "请输入正确的11位手机号码").held());
        // In add mode the name is left empty, and the request below still goes out with
        // member_name "".
        form->form()->name_text->setText(edit ? "李娜娜" : "");
        form->shenqingws();
        // The second call adds no request; heldCount stays 1.
        form->shenqingws(); // not sent twice while it runs
        QTRY_COMPARE(backend().heldCount(action), 1);
        const RecordedRequest r = backend().lastRequest(action);
        // The request carries a non-empty sign in its query.
        QVERIFY(!r.queryValue("sign").isEmpty());
        QCOMPARE(r.param("agent_member_id"), QString("7"));
        QCOMPARE(r.param("member_name"), edit ? QString("李娜娜") : QString(""));
        // member_id is a form field only in edit mode, carrying the edited member's "17".
        QCOMPARE(r.hasFormField("member_id"), edit);
        if (edit)
            QCOMPARE(r.param("member_id"), QString("17"));
        // Phone and the address parts are sent even when nothing was typed in them.
        for (const char* key : {"phone", "province", "city", "street", "district"})
            QVERIFY2(r.hasFormField(key), key);
        backend().release(action);
        // The envelope's message shows as an error Hud.
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "请输入正确的11位手机号码"));
        QCOMPARE(host->nav->topViewController(), form); // the form stays as typed
        QCOMPARE(form->form()->name_text->text(), edit ? QString("李娜娜") : QString());

        // A code-0 reply: the success alert's text depends on the mode.
        backend().setReply(action, FakeReply::errorEnvelope(0));
        form->shenqingws();
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->message(), edit ? QString("客户修改成功") : QString("客户保存成功"));
        // Dismissing the alert with button 0 leaves the form.
        Alert::lastShown()->clickButton(0);
        QTRY_VERIFY(host->nav->topViewController() != form);
    }

    void pastedTextFillsTheFormAndEmptiesWhatIsNotFound() {
        auto* form = host->push<AddKehuController>("addkehuabc");
        // A district is set beforehand, so the test sees it emptied when the pasted text names
        // none.
        form->form()->qu_label->setText("旧区");
        // Name, phone and address are parted by full-width commas; the address has a province and
        // a city but no district.
        form->form()->income_text->setPlainText("张三，13812345678，广东省深圳市某某街道 8 号");
        form->form()->zhinengfenxi();
        QCOMPARE(form->form()->name_text->text(), QString("张三"));
        QCOMPARE(form->form()->tele_text->text(), QString("13812345678"));
        // The province shows without "省", while the city keeps "市".
        QCOMPARE(form->form()->sheng_label->text(), QString("广东"));
        QCOMPARE(form->form()->shi_label->text(), QString("深圳市"));
        // A part that was not found empties its field rather than keeping the old "旧区".
        QCOMPARE(form->form()->qu_label->text(), QString(""));
        QVERIFY(!form->form()->address->toPlainText().isEmpty());
        // The address placeholder hides while the address has text and shows again once it is
        // cleared.
        QVERIFY(form->form()->adressPlaceHoner->isHidden());
        form->form()->address->clear();
        QVERIFY(!form->form()->adressPlaceHoner->isHidden());
    }

    // Return, or Enter on the keypad, in either text box ends its editing: the text stays as it
    // was, with no line break, and the box loses the focus.
    void returnEndsEditingInEitherBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        // Two boxes times two keys make four rows.
        for (const char* box : {"paste", "street"}) {
            QTest::addRow("%s, Return", box) << box << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", box) << box << int(Qt::Key_Enter);
        }
    }
    void returnEndsEditingInEitherBox() {
        QFETCH(QString, box);
        QFETCH(int, key);
        auto* form = host->push<AddKehuController>("addkehuabc");
        // "paste" picks income_text; any other value picks the street box, address.
        TextView* text = box == "paste" ? form->form()->income_text : form->form()->address;
        text->setPlainText("科技园 1 号");
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        QSignalSpy ended(text, &TextView::didEndEditing);
        // With the cursor at the end, any line break would be added there and make the text
        // differ.
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key(key));
        QCOMPARE(text->toPlainText(), QString("科技园 1 号"));
        QVERIFY(!text->hasFocus());
        // didEndEditing fires exactly once.
        QCOMPARE(ended.count(), 1);
    }

    // ---- group management ------------------------------------------------------------------------
    void groupChanges_data() {
        QTest::addColumn<int>("kind"); // 0 add, 1 rename, 2 delete
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal"); // "" when sent
        // The name with blanks around it is sent as typed.
        QTest::newRow("add") << 0 << " 新组 " << "membergroupadd" << "";
        // A name of blanks and a line break only is refused with the message, and nothing is sent.
        QTest::newRow("add blanks") << 0 << " \n " << "membergroupadd" << "组名不能为空";
        QTest::newRow("rename") << 1 << "大客户" << "membergroupmodify" << "";
        // An empty new name is refused with its own message.
        QTest::newRow("rename empty") << 1 << "" << "membergroupmodify" << "新组名不能为空";
        // A delete goes out straight from the sheet, with no confirming alert.
        QTest::newRow("delete, no question") << 2 << "" << "membergroupdel" << "";
    }
    void groupChanges() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        auto* groupsVC = host->push<GroupMangerTableViewController>("groupMangerVC", {{"groupType", "1"}});
        // "全部" plus the two default groups.
        QTRY_COMPARE(groupsVC->groupTitle().size(), 3);
        QCOMPARE(groupsVC->tableView()->numberOfRows(0), 3);
        groupsVC->tableView()->tapAccessory({0, 0}); // "全部" has no detail button
        QVERIFY(!ActionSheet::lastShown());
        // clear drops the list's first load, so the single request counted later is the change
        // alone.
        backend().clear();
        backend().setReply(action, FakeReply::errorEnvelope(0).held());
        if (kind == 0) {
            groupsVC->showAddAlert();
            Alert::lastShown()->setTextFieldText(name);
            Alert::lastShown()->clickButton(1);
        } else {
            // Row 2 is "新人", id "2".
            groupsVC->tableView()->tapAccessory({0, 2});
            QVERIFY(ActionSheet::lastShown());
            QCOMPARE(ActionSheet::lastShown()->title(), QString("新人"));
            // The sheet's button index equals the kind: 1 renames and 2 deletes.
            ActionSheet::lastShown()->clickButton(kind);
            if (kind == 1) {
                // The rename alert names the group in its message.
                QCOMPARE(Alert::lastShown()->message(), QString("修改组名<新人>"));
                Alert::lastShown()->setTextFieldText(name);
                Alert::lastShown()->clickButton(1);
            }
        }
        // Refused cases show the error Hud at once, and 50 ms later still no request has gone out.
        if (!refusal.isEmpty()) {
            QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, refusal));
            QTest::qWait(50);
            QCOMPARE(backend().requestsFor(action).size(), 0);
            return;
        }
        QTRY_COMPARE(backend().heldCount(action), 1);
        // Only the change went out while its reply was held.
        QCOMPARE(backend().requests().size(), 1);
        const RecordedRequest r = backend().lastRequest(action);
        QCOMPARE(r.param("agent_member_id"), QString("7"));
        if (kind == 0) {
            QCOMPARE(r.param("group_name"), name); // blanks around it kept
            QCOMPARE(r.param("type"), QString("1"));
        } else {
            // Renames and deletes both name the group by id "2".
            QCOMPARE(r.param("group_id"), QString("2"));
        }
        backend().release(action);
        // Once the change's reply comes, the group list is fetched again, once.
        QTRY_COMPARE(backend().requestsFor("membergroup").size(), 1); // the list again at once
        QTRY_VERIFY(!groupsVC->isBusy());
    }

    // Changes asked for while one runs go out after it, one at a time and in order; a failure
    // in between neither stops the rest nor is hidden by them.
    void groupChangesQueueInOrder() {
        // The fake clock lets the test move time by the 400 ms the success message waits.
        FakeClockScope clock;
        auto* groupsVC = host->push<GroupMangerTableViewController>("groupMangerVC", {{"groupType", "1"}});
        QTRY_COMPARE(groupsVC->groupTitle().size(), 3);
        // first is "核心代理" (id 1) and second is "新人" (id 2).
        const ContactsPtr first = groupsVC->groupTitle().at(1);
        const ContactsPtr second = groupsVC->groupTitle().at(2);
        backend().clear();
        for (const char* action : {"membergroupadd", "membergroupmodify", "membergroupdel"})
            backend().setReply(action, FakeReply::errorEnvelope(0).held());
        // This overrides the held success for renames with a held failure, code 1 "组名重复".
        backend().setReply("membergroupmodify", FakeReply::errorEnvelope(1, QJsonValue(), "组名重复").held());

        groupsVC->addGroup("新组");
        groupsVC->renameGroup(second, "老客户");
        groupsVC->deleteGroup(first);
        groupsVC->addGroup("又一组");
        // Four changes were asked at once, but only the first is out.
        QTRY_COMPARE(backend().heldCount(), 1);
        QTest::qWait(50);
        QCOMPARE(backend().requests().size(), 1); // one at a time
        QVERIFY(groupsVC->isBusy());

        // The group list reloads between changes, so only the changes are kept here.
        auto changes = [this] {
            QList<RecordedRequest> sent;
            for (const RecordedRequest& r : backend().requests())
                if (r.action != "membergroup")
                    sent.append(r);
            return sent;
        };
        const QStringList expected{"membergroupadd", "membergroupmodify", "membergroupdel", "membergroupadd"};
        // Each turn finds exactly one held request, checks it is the next expected action, then
        // lets it go so the next goes out.
        for (int i = 0; i < expected.size(); ++i) {
            QTRY_COMPARE(backend().heldCount(), 1);
            QCOMPARE(changes().size(), i + 1);
            QCOMPARE(changes().last().action, expected[i]);
            // The first two turns show Working. The rename fails when released in turn 1, so from
            // turn 2 on the Error stays up while the delete and the last add run.
            QCOMPARE(Hud::kind(), i == 2 || i == 3 ? Hud::Kind::Error : Hud::Kind::Working);
            backend().releaseNext();
            // The failed rename's message replaces the Working text.
            if (i == 1)
                QTRY_COMPARE(Hud::text(), QString("组名重复"));
        }
        QTRY_VERIFY(!groupsVC->isBusy());
        const QList<RecordedRequest> sent = changes();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent[0].param("group_name"), QString("新组"));
        // The rename carries second's id with the new name.
        QCOMPARE(sent[1].param("group_id"), second->groupId.toString());
        QCOMPARE(sent[1].param("group_name"), QString("老客户"));
        // The delete carries first's id.
        QCOMPARE(sent[2].param("group_id"), first->groupId.toString());
        QCOMPARE(sent[3].param("group_name"), QString("又一组"));
        // No success message covers the failure.
        clock->advance(400);
        QTest::qWait(50);
        QCOMPARE(Hud::text(), QString("组名重复"));
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Success, "添加成功"));

        // A run that goes through says so once, 0.4 s after its last change.
        backend().setReply("membergroupadd", FakeReply::errorEnvelope(0));
        backend().setReply("membergroupdel", FakeReply::errorEnvelope(0));
        groupsVC->addGroup("第三组");
        groupsVC->deleteGroup(second);
        QTRY_VERIFY(!groupsVC->isBusy());
        // Four earlier changes plus two make six.
        QCOMPARE(changes().size(), 6);
        QCOMPARE(changes().last().action, QString("membergroupdel"));
        clock->advance(400);
        // The run ended with a delete, so its one message is "成功删除"; the add inside it shows no
        // "添加成功".
        QTRY_COMPARE(Hud::lastShown().text, QString("成功删除"));
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Success, "添加成功"));
    }

    // "完成" while a change runs: the screen goes, the changes asked for still go out one after
    // another in the order asked, and a failure among them shows nothing over the list now on
    // top, which asked for none of them. A sign-out in between ends them: none goes out under
    // the next session, whose own changes do.
    void groupChangesOutliveTheScreen_data() {
        // One row per case: the screen is closed, with or without a sign-out after.
        QTest::addColumn<bool>("signOut");
        QTest::newRow("closed") << false;
        QTest::newRow("closed, then signed out") << true;
    }
    void groupChangesOutliveTheScreen() {
        QFETCH(bool, signOut);
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        // footviewClick presents group management inside a NavigationController. The lambda
        // returns that navigation's top screen, or null when what is presented is not a
        // navigation.
        auto openGroups = [list]() -> GroupMangerTableViewController* {
            list->footviewClick();
            auto* nav = qobject_cast<NavigationController*>(list->presentedViewController());
            return nav ? qobject_cast<GroupMangerTableViewController*>(nav->topViewController()) : nullptr;
        };
        // A QPointer, so it turns null once the closed screen is deleted.
        QPointer<GroupMangerTableViewController> groupsVC = openGroups();
        QVERIFY(groupsVC);
        QTRY_COMPARE(groupsVC->groupTitle().size(), 3);
        const ContactsPtr first = groupsVC->groupTitle().at(1);
        const ContactsPtr second = groupsVC->groupTitle().at(2);
        backend().clear();
        // Only the add is held; the rename fails and the delete succeeds as soon as each is sent.
        backend().setReply("membergroupadd", FakeReply::errorEnvelope(0).held());
        backend().setReply("membergroupmodify", FakeReply::errorEnvelope(1, QJsonValue(), "组名重复"));
        backend().setReply("membergroupdel", FakeReply::errorEnvelope(0));
        auto changes = [this] { // the list reloads as it shows again: only the changes count
            QList<RecordedRequest> sent;
            for (const RecordedRequest& r : backend().requests())
                if (QStringList{"membergroupadd", "membergroupmodify", "membergroupdel"}.contains(r.action))
                    sent.append(r);
            return sent;
        };
        // Keeps just the action names of the counted changes, for whole-list comparisons.
        auto actions = [&changes] {
            QStringList names;
            for (const RecordedRequest& r : changes())
                names.append(r.action);
            return names;
        };

        // The add goes out and is held; the rename and the delete wait behind it.
        groupsVC->addGroup("新组");
        groupsVC->renameGroup(second, "老客户");
        groupsVC->deleteGroup(first);
        QTRY_COMPARE(backend().heldCount("membergroupadd"), 1);
        groupsVC->rightBarButtonItem()->trigger(); // "完成"
        // The screen is gone once the pointer reads null.
        QTRY_VERIFY(!groupsVC);
        QVERIFY(!list->presentedViewController());
        QVERIFY(!Hud::isVisible()); // "请等待..." went with the screen
        if (signOut) {
            // tuiChu and clearSession end the session, then a new token and user_sid "8" make the
            // next one.
            NetApi::defaultNetApi().tuiChu();
            NetApi::defaultNetApi().clearSession();
            env->setToken("tok2"); // the next seller signs in
            UserDefaults::standardUserDefaults().setObject(QString("8"), "user_sid");
        }
        // Resetting the Hud means hudShowed checks only what happens from here.
        Hud::reset();
        // Releasing the held add ends the first change of the run.
        backend().release("membergroupadd");

        if (signOut) {
            // The new session's add goes through without being held.
            backend().setReply("membergroupadd", FakeReply::errorEnvelope(0));
            groupsVC = openGroups();
            QVERIFY(groupsVC);
            groupsVC->addGroup("新会话");
            // Only the old add and the new one were sent; the queued rename and delete never went
            // out.
            QTRY_COMPARE(actions(), (QStringList{"membergroupadd", "membergroupadd"}));
            QCOMPARE(changes().last().param("group_name"), QString("新会话"));
            // The new change carries the new session's user_sid, "8".
            QCOMPARE(changes().last().param("agent_member_id"), QString("8"));
            QTRY_VERIFY(!GroupChangeQueue::shared().isBusy());
            QCOMPARE(actions().size(), 2);
            QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Error, Envelope::networkError())); // the old session's end
            return;
        }
        // Closed but still signed in, all three go out in the order asked.
        QTRY_COMPARE(actions(), (QStringList{"membergroupadd", "membergroupmodify", "membergroupdel"}));
        QCOMPARE(changes()[1].param("group_id"), second->groupId.toString());
        QCOMPARE(changes()[1].param("group_name"), QString("老客户"));
        QCOMPARE(changes()[2].param("group_id"), first->groupId.toString());
        // The queued delete still carries the first session's "7".
        QCOMPARE(changes()[2].param("agent_member_id"), QString("7"));
        QTRY_VERIFY(!GroupChangeQueue::shared().isBusy());
        // The events are flushed so any late error Hud would already show.
        QCoreApplication::processEvents();
        // The failed rename shows nothing over the list now on top.
        QVERIFY(!ScreenHost::hudShowed(Hud::Kind::Error, "组名重复"));
        QVERIFY(!Hud::isVisible());
    }

    // A rename that goes through after group management closed shows in the list: at once when
    // the list is on screen, as it next appears when another screen covers it.
    void listShowsAQueuedRenameOnceItGoesThrough_data() {
        QTest::addColumn<bool>("covered");
        QTest::newRow("list on screen") << false;
        QTest::newRow("list covered") << true;
    }
    void listShowsAQueuedRenameOnceItGoesThrough() {
        QFETCH(bool, covered);
        auto* list = host->push<ContactsViewController>("contactsVC");
        QTRY_COMPARE(list->contents().value(0).size(), 4);
        list->footviewClick();
        auto* nav = qobject_cast<NavigationController*>(list->presentedViewController());
        QPointer<GroupMangerTableViewController> groupsVC =
            nav ? qobject_cast<GroupMangerTableViewController*>(nav->topViewController()) : nullptr;
        QVERIFY(groupsVC);
        QTRY_COMPARE(groupsVC->groupTitle().size(), 3);
        // The rename is held so the screen can close before it goes through.
        backend().setReply("membergroupmodify", FakeReply::errorEnvelope(0).held());
        // Renames "新人", at index 2, to "老客户".
        groupsVC->renameGroup(groupsVC->groupTitle().at(2), "老客户");
        QTRY_COMPARE(backend().heldCount("membergroupmodify"), 1);
        groupsVC->rightBarButtonItem()->trigger(); // "完成"
        QTRY_VERIFY(!groupsVC);
        // Reads the third title, "全部" counting as the first, or an empty string while the list has
        // fewer than three.
        auto thirdRow = [list] {
            return list->TagTitle().size() > 2 ? list->TagTitle()[2]->groupName.toString() : QString();
        };
        QTRY_COMPARE(list->contents().value(0).size(), 4); // reloaded as it showed, before the rename
        QCOMPARE(thirdRow(), QString("新人"));
        if (covered)
            host->push<KeHuTableViewController>("kehuinfo", {{"kehuItem", QVariant::fromValue(list->contents()[0][1])},
                                                             {"type", "1"}});

        // Counts the group loads so far. In the covered case the count must not rise until the
        // list shows again.
        const int loads = int(backend().requestsFor("membergroup").size());
        // The next group load returns the renamed groups.
        backend().setReply("membergroup", groups({"核心代理", "老客户"}));
        backend().release("membergroupmodify");
        QTRY_VERIFY(!GroupChangeQueue::shared().isBusy());
        if (covered) {
            QTest::qWait(50);
            QCOMPARE(backend().requestsFor("membergroup").size(), loads); // nothing loads behind a screen
            // Popping the detail shows the list again, which then loads the renamed groups.
            host->nav->popViewController(false);
        }
        QTRY_COMPARE(thirdRow(), QString("老客户"));
        QTRY_COMPARE(list->contents().value(0).size(), 4);
    }

    // ---- the import -------------------------------------------------------------------------------
    void importSendsTheTickedIdsInListOrder() {
        // The import lists the default memberinfodist members 17, 5 and 9, for group "4".
        auto* import = host->push<SelectContatcViewController>("selectContatc", {{"contype", "1"}, {"groupID", "4"}});
        QTRY_COMPARE(import->dataSource().size(), 3);
        QVERIFY(import->tableView()->showsTicks());
        import->rightBtnClicked();
        // With nothing ticked, the screen shows an error and sends nothing.
        QVERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "请选择联系人"));
        QCOMPARE(backend().requestsFor("groupmemberadd").size(), 0);

        import->tableView()->tapRow({0, 2});
        import->tableView()->tapRow({0, 1});
        import->tableView()->tapRow({0, 1}); // unticked again
        import->tableView()->tapRow({0, 0});
        // A tick in the search results ticks the same customer in the list.
        backend().setReply("memberinfodist", members({5}));
        import->searchBar()->becomeFirstResponder();
        import->searchBar()->typeText("客");
        // The search reply holds member 5 alone.
        QTRY_COMPARE(import->resultData().size(), 1);
        QCOMPARE(backend().lastRequest("memberinfodist").param("member_name"), QString("客"));
        import->searchDisplayController()->searchResultsTableView()->tapRow({0, 0});
        // Ticking search result 5 ticks dataSource()[1], the same customer in the list. The taps
        // above left 9 and 17 ticked and 5 unticked.
        QVERIFY(import->dataSource()[1]->isSelect);

        backend().setReply("groupmemberadd", FakeReply::errorEnvelope(1, {}, "会员不存在"));
        import->rightBtnClicked();
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "会员不存在"));
        const RecordedRequest r = backend().lastRequest("groupmemberadd");
        // The ids go in list order, joined by ";": 17;5;9, though they were ticked in the order 9,
        // 17, 5.
        QCOMPARE(r.param("member_id"), QString("17;5;9"));
        QCOMPARE(r.param("group_id"), QString("4"));
        // On failure the screen stays, with its ticks.
        QCOMPARE(host->nav->topViewController(), import); // the ticks stay
        QVERIFY(import->dataSource()[0]->isSelect && import->dataSource()[2]->isSelect);

        backend().setReply("groupmemberadd", FakeReply::errorEnvelope(0));
        import->rightBtnClicked();
        // A code-0 reply shows "成功导入" and leaves the import.
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "成功导入"));
        QTRY_VERIFY(host->nav->topViewController() != import);
    }

    // ---- the member detail ------------------------------------------------------------------------
    void remarkIsOfferedOnceFetchedAndSendsTheFetchedValues() {
        // The first fetch of the member fails.
        backend().setReply("memberinfobyid", FakeReply::errorEnvelope(1, {}, "会员不存在"));
        auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
        auto* detail = host->push<KeHuTableViewController>("kehuinfo", {{"kehuItem", QVariant::fromValue(k)}, {"type", "2"}});
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "会员不存在"));
        QCOMPARE(detail->title(), QString("客户详情"));
        // A failed fetch leaves hasFetched false.
        QVERIFY(!detail->hasFetched());
        detail->showRemarkAlert();
        // Before a successful fetch the remark alert is not offered.
        QVERIFY(!Alert::lastShown()); // nothing to send yet

        QJsonObject fetched = memberJson(17, "李娜");
        // province comes back null, to see what the later modify sends for it.
        fetched.insert("province", QJsonValue::Null);
        fetched.insert("nick_name", "老李");
        backend().setReply("memberinfobyid", FakeReply::errorEnvelope(0, fetched));
        detail->fetchMember();
        // A successful fetch copies its values into the list's own record k: province turns null
        // and nick_name becomes "老李".
        QTRY_VERIFY(detail->hasFetched());
        QVERIFY(k->province.isNull()); // the list's own record took the change
        QCOMPARE(k->nick_name.toString(), QString("老李"));
        detail->showRemarkAlert();
        QVERIFY(Alert::lastShown());
        Alert::lastShown()->setTextFieldText("小李");
        // Clearing the requests means the modify and the one fetch after it are all that is
        // counted.
        backend().clear();
        Alert::lastShown()->clickButton(1);
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Success, "设置成功"));
        const RecordedRequest r = backend().lastRequest("memberinfomodify");
        QCOMPARE(r.param("nick_name"), QString("小李"));
        // The null province is sent as an empty string.
        QCOMPARE(r.param("province"), QString(""));
        QCOMPARE(r.param("member_id"), QString("17"));
        // After the remark is set, the member is fetched again, once.
        QTRY_COMPARE(backend().requestsFor("memberinfobyid").size(), 1); // fetched again
    }

    void statusSwitchShowsWhatTheServerHolds() {
        QJsonObject m = memberJson(17, "李娜", "已审核");
        backend().setReply("memberinfobyid", FakeReply::errorEnvelope(0, m));
        auto k = Contacts::fromMember(m, "discount_tpl_level");
        // Group id "0" counts as no group, so no removal button is shown.
        k->groupId = QString("0");
        auto* detail = host->push<KeHuTableViewController>("kehuinfo", {{"kehuItem", QVariant::fromValue(k)}, {"type", "1"}});
        QTRY_VERIFY(detail->hasFetched());
        // With type "1" the title is "合伙人详情"; with type "2" it is "客户详情".
        QCOMPARE(detail->title(), QString("合伙人详情"));
        QVERIFY(!detail->removeButton()); // no group, no removal
        QCOMPARE(detail->tableView()->numberOfRows(3), 2);
        // A held failure for the status change.
        backend().setReply("memberstatusmodify", FakeReply::errorEnvelope(1, {}, "操作失败").held());
        detail->statusChanged(false);
        // The second change waits while the first runs and is not sent beside it.
        detail->statusChanged(true); // waits while the first runs
        QTRY_COMPARE(backend().heldCount("memberstatusmodify"), 1);
        const RecordedRequest r = backend().lastRequest("memberstatusmodify");
        // Switching off sends member_status "2".
        QCOMPARE(r.param("member_status"), QString("2"));
        // "1017" is 1000 + 17, from memberJson.
        QCOMPARE(r.param("sub_agent_member_id"), QString("1017"));
        QVERIFY(!r.hasQueryItem("agent_member_id"));
        // Cleared just before the release, so the fetch that follows the failure is counted alone.
        backend().clear();
        backend().release("memberstatusmodify");
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "操作失败"));
        // A failed change fetches the member again.
        QTRY_COMPARE(backend().requestsFor("memberinfobyid").size(), 1);
        QTRY_VERIFY(!detail->isChangingStatus());
        QTRY_COMPARE(detail->tableView()->numberOfRows(3), 2);
        const auto switchOn = [detail] {
            // The status switch sits in section 1, row 2.
            auto* cell = qobject_cast<KeHuInfoCell*>(detail->tableView()->cellForRow({1, 2}));
            return cell && cell->statusSwitch && cell->statusSwitch->isEnabled() && cell->statusSwitch->isChecked();
        };
        QTRY_VERIFY(switchOn()); // back to what the server holds
    }

    // A long name and remark end in "…" before the call button in the header; the address row's
    // "name   phone" ends in "…" at the row's edge, and the address shows whole lines only.
    void detailFitsALongNameAndAddress() {
        const QString name(50, QChar(0x6B27)); // 欧 × 50
        QJsonObject m = memberJson(17, name);
        // A long remark and a long street push both labels past their room.
        m["nick_name"] = "这是一位非常重要的老客户";
        m["street"] = "科技园南区高新南七道深圳湾科技生态园十栋B座二十三楼两千三百零八室靠近电梯口右手边第三间";
        backend().setReply("memberinfobyid", FakeReply::errorEnvelope(0, m));
        auto k = Contacts::fromMember(m, "discount_tpl_level");
        auto* detail = host->push<KeHuTableViewController>("kehuinfo", {{"kehuItem", QVariant::fromValue(k)}, {"type", "2"}});
        QTRY_VERIFY(detail->hasFetched());
        auto* header = qobject_cast<KeHuInfoCell*>(detail->tableView()->cellForRow({0, 0}));
        QVERIFY(header && header->memberName);
        // Waits for layout to give the header a real width before measuring anything.
        QTRY_VERIFY(header->width() > 300);
        // The shown name ends in U+2026.
        QVERIFY(header->memberName->shownText().endsWith(QChar(0x2026)));
        QVERIFY(header->memberName->shownTextRect().right() < header->memberName->width());
        // The name ends left of the call button.
        QVERIFY(header->memberName->geometry().right() < header->callButton->geometry().left());

        auto* address = qobject_cast<KeHuInfoCell*>(detail->tableView()->cellForRow({2, 0}));
        QVERIFY(address);
        // The address row's name is the member name, three spaces, then the phone 13700000017.
        QCOMPARE(address->name->text(), name + "   13700000017");
        for (QLabel* l : {address->name, address->value}) {
            auto* label = qobject_cast<Label*>(l);
            QVERIFY(label);
            // Neither label shrinks its font to fit.
            QCOMPARE(label->fittedFont(), label->font());
            // Each label keeps more than 10 points clear of the row's right edge.
            QVERIFY(label->geometry().right() < address->width() - 10);
            QVERIFY(label->geometry().bottom() < address->height());
            const QStringList lines = label->shownLines();
            QVERIFY(lines.last().endsWith(QChar(0x2026)));
            // Whole lines only: the lines shown times the line spacing fit within the label's
            // content height.
            QVERIFY(lines.size() * label->fontMetrics().lineSpacing() <= label->contentsRect().height());
        }
        // The name part keeps to a single line.
        QCOMPARE(qobject_cast<Label*>(address->name)->shownLines().size(), 1);
    }

    void removeFromGroupLeavesAfterTheAlert() {
        auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
        // Group "3", so the removal button is shown.
        k->groupId = QString("3");
        backend().setReply("memberinfobyid", FakeReply::errorEnvelope(0, memberJson(17, "李娜")));
        auto* detail = host->push<KeHuTableViewController>("kehuinfo", {{"kehuItem", QVariant::fromValue(k)}, {"type", "2"}});
        QVERIFY(detail->removeButton());
        // The click sends groupmemberdel and, on its success reply, shows the "删除成功" alert.
        detail->removeButton()->click();
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->message(), QString("删除成功"));
        const RecordedRequest r = backend().lastRequest("groupmemberdel");
        // The request names group "3" and member "17".
        QCOMPARE(r.param("group_id"), QString("3"));
        QCOMPARE(r.param("member_id"), QString("17"));
        Alert::lastShown()->clickButton(0);
        // Dismissing the alert leaves the detail.
        QTRY_VERIFY(host->nav->topViewController() != detail);
    }

    // ---- the cards' top insets --------------------------------------------------------------------
    // The detail tables keep the top of their content above the view: the partner's and the
    // supplier's by 20 points, the member detail's by 30, below the table's own 20-point band.
    void cardsLeaveThePhonesTopGap_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("cardTop");
        // The phone's grouped band above the first section less the screen's inset: nothing of
        // the card is above the view.
        QTest::newRow("partner") << "parterdetail" << 15;
        QTest::newRow("supplier") << "gongyingxq" << 15;
        QTest::newRow("member") << "kehuinfo" << 5;
    }
    void cardsLeaveThePhonesTopGap() {
        QFETCH(QString, scene);
        QFETCH(int, cardTop);
        auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
        // One parameter set serves all three scenes; each takes the keys it uses.
        auto* screen = host->push<TableViewController>(scene, {{"kehuItem", QVariant::fromValue(k)}, {"name", "张三"}});
        TableView* table = screen->tableView();
        QTRY_VERIFY(table->cellForRow({0, 0}) && table->cellForRow({0, 0})->isVisible());
        // The first cell's top is compared with the expected cardTop.
        QCOMPARE(table->cellForRow({0, 0})->geometry().top(), cardTop);
        // A pull springs back to the same place.
        table->dragBy(80);
        table->endDragging();
        // After springing back, the card is where it started.
        QCOMPARE(table->cellForRow({0, 0})->geometry().top(), cardTop);
    }

    // ---- a member's orders ---------------------------------------------------------------------
    void ordersPageByTotal_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        // 20 orders fill exactly one page of 20, so no second page is asked for.
        QTest::newRow("20: one page") << 20 << 1;
        // 21 orders need a second page holding MB20.
        QTest::newRow("21: a second page") << 21 << 2;
        // No orders: still one request, which finds nothing.
        QTest::newRow("none") << 0 << 1;
    }
    void ordersPageByTotal() {
        QFETCH(int, total);
        QFETCH(int, pages);
        // Pages are cut from the total by orderPage for every request the screen makes.
        backend().setResponder("memberinfoorder", [total](const RecordedRequest& r) { return orderPage(r, total); });
        auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
        auto* orders = host->push<KeHuDetailController>("sporder", {{"kehuItem", QVariant::fromValue(k)}});
        // The title is built from the member's name.
        QCOMPARE(orders->title(), QString("李娜的订单"));
        // The first page holds min(total, 20): 20 for both 20 and 21, and 0 for none.
        QTRY_COMPARE(orders->dataSource().size(), std::min(total, 20));
        QTRY_VERIFY(!orders->isLoadingMore());
        // With total 21 this asks for page 2. With 20 or none, everything is already shown and no
        // request goes out.
        orders->loadMore();
        QTRY_COMPARE(orders->dataSource().size(), total);
        QTRY_VERIFY(!orders->isLoadingMore());
        // Once everything is loaded, a further loadMore sends nothing; the request count stays at
        // pages.
        orders->loadMore();
        QTest::qWait(50);
        QCOMPARE(backend().requestsFor("memberinfoorder").size(), pages);
        const RecordedRequest r = backend().lastRequest("memberinfoorder");
        QCOMPARE(r.param("member_id"), QString("17"));
        QCOMPARE(r.param("per_num"), QString("20"));
        // The empty view shows only when there are no orders.
        QCOMPARE(orders->tianView()->isVisible(), total == 0);
        if (total == 0) {
            QCOMPARE(orders->label_bg()->text(), QString("现在还没有订单？快去给Ta下单吧!"));
            QCOMPARE(orders->emptyPicture(), QString("nodingdan.png"));
        } else {
            // An unpaid order's right button opens the payment with its number.
            orders->rowButton(2, {0, 0});
            QCOMPARE(host->nav->topViewController()->title(), QString("订单确认"));
            QCOMPARE(host->nav->topViewController()->property("order_id").toString(), QString("MB0"));
        }
    }

    void ordersWithoutNetworkShowTheNetworkView() {
        // A dropped reply reaches the screen as a network failure.
        backend().setReply("memberinfoorder", FakeReply::dropped());
        auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
        auto* orders = host->push<KeHuDetailController>("sporder", {{"kehuItem", QVariant::fromValue(k)}});
        QTRY_VERIFY(ScreenHost::hudShowed(Hud::Kind::Error, "网络错误"));
        // The network picture and text replace the no-orders ones in the same empty view.
        QCOMPARE(orders->emptyPicture(), QString("nonet.png"));
        QCOMPARE(orders->label_bg()->text(), QString("请检查网络连接"));
        QVERIFY(orders->tianView()->isVisible());
    }

    // The empty view covers the table below its top 200 points; its picture stands 190 points
    // and its text 100 points above that area's middle, the text across the whole width. On a
    // screen this short the picture rises above the area, and shows whole there.
    void emptyOrdersStandAboveTheMiddle() {
        // No orders, so the empty view shows.
        backend().setResponder("memberinfoorder", [](const RecordedRequest& r) { return orderPage(r, 0); });
        auto k = Contacts::fromMember(memberJson(17, "李娜"), "discount_tpl_level");
        auto* orders = host->push<KeHuDetailController>("sporder", {{"kehuItem", QVariant::fromValue(k)}});
        QTRY_VERIFY(orders->tianView()->isVisible());
        const int w = orders->width();
        const QRect area = orders->tianView()->geometry();
        // The area runs from y 200 to the bottom, across the full width.
        QCOMPARE(area, QRect(0, 200, w, orders->height() - 200));
        // For a view 480 high, the area spans 200 to 480, 280 high, so mid is 340. The picture's
        // top is then 150, above the area.
        const int mid = area.top() + area.height() / 2;
        const auto onScreen = [orders](const QWidget* v) { return QRect(v->mapTo(orders, QPoint()), v->size()); };
        // The picture is 80 by 80, centred across, with its top 190 above the middle.
        QCOMPARE(onScreen(orders->view_bg()), QRect((w - 80) / 2, mid - 190, 80, 80));
        // The text spans the full width, 100 high, with its top 100 above the middle.
        QCOMPARE(onScreen(orders->label_bg()), QRect(0, mid - 100, w, 100));
        QVERIFY(onScreen(orders->view_bg()).top() < area.top());
        for (const QWidget* v : std::initializer_list<const QWidget*>{orders->view_bg(), orders->label_bg()}) {
            QVERIFY(v->isVisible());
            // The whole of each is visible, not clipped by the area.
            QCOMPARE(v->visibleRegion().boundingRect(), v->rect());
        }
    }

    // ---- the picker and the card -------------------------------------------------------------------
    void pickerPagesAndHandsBackTheSearchResult_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        // 20 addresses fill the first page of 20; 21 need a second.
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("21") << 21 << 2;
    }
    void pickerPagesAndHandsBackTheSearchResult() {
        QFETCH(int, total);
        QFETCH(int, pages);
        // Every picker request is paged, and narrowed by consignee when one is sent, by
        // addressPage.
        backend().setResponder("myaddress", [total](const RecordedRequest& r) { return addressPage(r, total); });
        auto* picker = host->push<SelectKehuViewController>("selectcontact");
        Picked picked;
        picker->setDelegate(&picked);
        // The first page holds 20 in both cases.
        QTRY_COMPARE(picker->dataSouce().size(), 20);
        QTRY_VERIFY(!picker->pager().isLoading());
        // With total 21 this fetches page 2's one entry. With 20 nothing more is asked for, so the
        // request count stays at pages.
        picker->loadMore();
        QTRY_COMPARE(picker->dataSouce().size(), total);
        QTRY_VERIFY(!picker->pager().isLoading());
        QCOMPARE(backend().requestsFor("myaddress").size(), pages);
        // Plain paging sends no consignee.
        QVERIFY(!backend().lastRequest("myaddress").hasFormField("consignee"));

        picker->searchBar()->becomeFirstResponder();
        picker->searchBar()->typeText("客1");
        QTRY_VERIFY(!picker->searchContactsResult().isEmpty());
        const RecordedRequest s = backend().lastRequest("myaddress");
        // The search asks for up to 100 at once.
        QCOMPARE(s.param("per_page"), QString("100"));
        QCOMPARE(s.param("consignee"), QString("客1"));
        picker->searchDisplayController()->searchResultsTableView()->tapRow({0, 0});
        QCOMPARE(picked.chosen.size(), 1);
        // What is handed back is the first search result.
        QCOMPARE(picked.chosen[0].name.toString(), picker->searchContactsResult().value(0).name.toString());
        // It differs from the list's first row, 客0, so the search row was passed back, not the
        // list row at that index.
        QVERIFY(picked.chosen[0].name.toString() != picker->dataSouce()[0].name.toString());
    }

    // Searching from a list scrolled a little brings the whole bar back into view, so what is
    // typed shows above the results instead of being cut off with the bar.
    void pickerSearchShowsTheWholeBar() {
        // 40 addresses, so the list can scroll.
        backend().setResponder("myaddress", [](const RecordedRequest& r) { return addressPage(r, 40); });
        auto* picker = host->push<SelectKehuViewController>("selectcontact");
        QTRY_COMPARE(picker->dataSouce().size(), 20);
        QTRY_VERIFY(!picker->pager().isLoading());
        // Scrolling 30 points puts part of the search bar above the view.
        picker->tableView()->setContentOffset(30);
        QLineEdit* field = picker->searchBar()->findChild<QLineEdit*>();
        QVERIFY(field->mapTo(picker, QPoint(0, 0)).y() < 0); // cut off at the top
        // The click lands near the field's bottom, on the part still in view.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(60, field->height() - 3));
        QTRY_VERIFY(picker->searchDisplayController()->isActive());
        // Activating the search scrolls the list back to the top.
        QCOMPARE(picker->tableView()->contentOffset(), 0.0);
        const QRect shown(field->mapTo(picker, QPoint(0, 0)), field->size());
        QVERIFY(picker->rect().contains(shown));
        // The results table starts at or below the field's bottom edge.
        QVERIFY(picker->searchDisplayController()->searchResultsTableView()->geometry().top() >= shown.bottom());
    }

    void cardWithoutANumberCallsNothing() {
        // A holder with a name and a province but no phone.
        KehuHolder k;
        k.name = QString("张三");
        k.sheng = QString("广东省");
        auto* card = host->push<KeHuDetailTableViewController>("kehudetail", {{"kehu", QVariant::fromValue(k)}});
        QCOMPARE(card->title(), QString("客户详情"));
        // Cleared first, so anything call() opens would be the only entry.
        Application::sharedApplication().clearOpenedInSystem();
        card->call();
        QVERIFY(Application::sharedApplication().openedInSystem().isEmpty());
        auto* address = qobject_cast<KeHuInfoCell*>(card->tableView()->cellForRow({1, 0}));
        QVERIFY(address);
        // With no phone, the name is followed by three spaces and nothing after them.
        QCOMPARE(address->name->text(), QString("张三   "));
        QCOMPARE(address->value->text(), QString("广东省"));
    }
};

// QTEST_MAIN runs each private slot in turn, with init before it and cleanup after it.
QTEST_MAIN(TestCustomerScreens)
#include "tst_customerscreens.moc"
