// The money screens against a scripted back-end: the card and pay-password status and where
// it leads, the payout accounts in both modes, binding in add, change and Alipay modes, the
// withdrawal's checks, body and countdown, and both pay-password screens.
#include "support/ReadText.h"
#include "account/ScreenHost.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "finance/AccountViewController.h"
#include "finance/BankTableViewCell.h"
#include "finance/BindCardViewController.h"
#include "finance/FinanceScenes.h"
#include "finance/MycardViewController.h"
#include "finance/ReviseCodeViewController.h"
#include "finance/SettingCodeViewController.h"
#include "finance/SpapplyCashController.h"
#include "finance/ZhiFuBaoTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpManager.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/SegmentedControl.h"
#include "support/AppStyleSheet.h"
#include "support/FakeClock.h"
#include "support/HeldReplies.h"
#include "support/PickedFieldText.h"
#include "support/TestEnv.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Builds one account as the account list reply carries it: id as text, the given type and number,
// a bank id and name, and a fixed holder; the default bank id "5" is also one of the banks that
// banks() offers.
QJsonObject account(int id, const QString& type, const QString& number, const QString& bankId = "5",
                    const QString& bankName = "招商银行") {
    return QJsonObject{{"id", QString::number(id)}, {"bank_type", type}, {"bank_id", bankId},
                       {"bank_name", bankName}, {"card_name", "王小明"}, {"card_no", number}};
}

// Wraps the accounts in a reply with code 0, which the screens treat as success.
FakeReply accounts(const QJsonArray& list) { return FakeReply::codeEnvelope(0, list); }

// The bank picker's rows in order: ids "1", "5" and "8"; the binding tests turn the picker by row
// index, so row 1 means id "5" and row 2 means id "8".
FakeReply banks() {
    return FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{{"id", "1"}, {"bank_name", "中国工商银行"}},
                                                 QJsonObject{{"id", "5"}, {"bank_name", "招商银行"}},
                                                 QJsonObject{{"id", "8"}, {"bank_name", "兴业银行"}}});
}

// Records what the account list hands to its delegate.
class Picker : public QObject, public MycardViewControllerDelegate {
public:
    // Every account handed over, in order, so a test can count the hand-overs and read the last
    // one.
    QList<BankInfo> picked;
    void selectBank(const BankInfo& bank) override { picked << bank; }
};

} // namespace

// Each test function and data row gets a fresh TestEnv and ScreenHost from init, and both are
// dropped again in cleanup.
class TestMoneyScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owns the navigation stack that every screen under test is pushed onto.
    std::unique_ptr<ScreenHost> host;

    FakeBackend& backend() { return env->backend(); }
    // Counts every recorded request for action c so far, so callers compare against a count taken
    // before they act.
    int requests(const QString& c) const { return int(env->backend().requestsFor(c).size()); }
    ViewController* top() const { return host->nav->topViewController(); }
    // True when a HUD of this kind with exactly this text has been shown since the host was made.
    static bool hud(Hud::Kind kind, const QString& text) { return ScreenHost::hudShowed(kind, text); }

    // A code asked for and answered with `code` (undefined: the reply carries none).
    void sendCode(QPushButton* button, const QJsonValue& code) {
        // With an undefined code the reply's data stays an empty object, which the withdrawal
        // tests treat as the back-end keeping the code itself.
        QJsonObject data;
        if (!code.isUndefined())
            data.insert("code", code);
        // The reply has to be set before the click, because the click sends the "msg" request with
        // sub-action "index".
        backend().setReply("msg", "index", FakeReply::codeEnvelope(0, data));
        const int before = requests("msg");
        button->click();
        // Waits for exactly one request more than before, so an earlier send cannot satisfy the
        // wait.
        QTRY_COMPARE(requests("msg"), before + 1);
        // The success HUD shows the reply was handled, so callers can rely on the code being known
        // to the screen.
        QTRY_VERIFY(hud(Hud::Kind::Success, "验证码已成功发送"));
    }

    // A withdrawal of `amount` with every other field filled in, the code asked for.
    SpapplyCashController* filledWithdrawal(const QString& amount) {
        // "moneyMax" is handed to the screen as a scene value; the withdrawal shows it as its
        // maximum.
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw, {{"moneyMax", "100.00"}});
        // The code sent back, "0123", matches what is typed into the code field below, so the code
        // checks pass.
        sendCode(cash->check_B(), QJsonValue("0123"));
        // Hands the account in as the account list would, without going through the list screen.
        cash->selectBank(BankInfo::setDataSource(QJsonObject{{"data", QJsonArray{::account(4, "1", "6225880112346688")}}}).first());
        cash->checkF()->setText("0123");
        cash->passWord()->setText("pw");
        cash->moneyField()->setText(amount);
        return cash;
    }

private slots:
    // Runs before each test function and each data row: a new environment with a session token, a
    // profile with mobile and login name, the main host cleared and the finance scenes registered
    // before a new host is made.
    void init() {
        env = std::make_unique<TestEnv>();
        env->setToken("tok");
        NetApi& api = NetApi::defaultNetApi();
        api.setMobile("13800138000");
        api.setUser_name("merivo_demo");
        ScreenHost::main()->clear();
        FinanceScenes::registerScenes();
        host = std::make_unique<ScreenHost>();
        // Clears the record of alerts so lastShown only sees those raised by this test.
        Alert::clearShown();
    }
    // Pending requests are cancelled while the screens that sent them still exist; the host, then
    // the cached profile, then the environment that owns the back-end go in that order.
    void cleanup() {
        Alert::clearShown();
        HttpManager::defaultManager().cancelAllOperationHttp();
        host.reset();
        NetApi::defaultNetApi().clearProfileCache();
        env.reset();
    }

    // ---- status -------------------------------------------------------------------------------
    void statusFollowsTheUserInfo_data() {
        QTest::addColumn<QJsonValue>("bank");
        QTest::addColumn<QJsonValue>("isSetPay");
        QTest::addColumn<QString>("bankTitle");
        QTest::addColumn<QString>("payTitle");
        QTest::addColumn<QString>("bankScreen");
        QTest::addColumn<QString>("payScreen");
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("empty, 0") << QJsonValue("") << QJsonValue("0") << "未绑定" << "未设置" << "绑定银行卡" << "设置支付密码";
        QTest::newRow("0, 1") << QJsonValue("0") << QJsonValue("1") << "未绑定" << "已设置" << "绑定银行卡" << "修改支付密码";
        QTest::newRow("2, 2") << QJsonValue("2") << QJsonValue("2") << "已绑定" << "未设置" << "银行卡列表" << "设置支付密码";
        QTest::newRow("null, 1") << null << QJsonValue("1") << "未绑定" << "已设置" << "绑定银行卡" << "修改支付密码";
        QTest::newRow("1, null") << QJsonValue("1") << null << "已绑定" << "未设置" << "银行卡列表" << "设置支付密码";
    }
    void statusFollowsTheUserInfo() {
        QFETCH(QJsonValue, bank);
        QFETCH(QJsonValue, isSetPay);
        QFETCH(QString, bankTitle);
        QFETCH(QString, payTitle);
        QFETCH(QString, bankScreen);
        QFETCH(QString, payScreen);
        // Whichever screen the button opens gets its reply: the card list loads accounts, the
        // binding form loads banks.
        backend().setReply("accountlist", accounts({}));
        backend().setReply("banklist", banks());
        // Set before the push, since the status texts are read when the screen is made.
        NetApi::defaultNetApi().setBank(bank);
        NetApi::defaultNetApi().setTixianCode(isSetPay);
        auto* status = host->push<AccountViewController>(FinanceScenes::kAccount);
        QCOMPARE(status->title(), QString("银行卡/支付密码"));
        QCOMPARE(status->bindCard()->text(), bankTitle);
        QCOMPARE(status->tixianCode()->text(), payTitle);
        status->bindCard()->click();
        QCOMPARE(top()->title(), bankScreen);
        // Pops without animation so the status screen is on top again before its second button is
        // clicked.
        host->nav->popViewController(false);
        status->tixianCode()->click();
        QCOMPARE(top()->title(), payScreen);
    }

    // Once shown, the status screen rereads both states from NetApi when "image_resh" is posted,
    // without being pushed again.
    void statusRereadsNewUserInfoWhileShown() {
        NetApi::defaultNetApi().setBank("0");
        NetApi::defaultNetApi().setTixianCode("0");
        auto* status = host->push<AccountViewController>(FinanceScenes::kAccount);
        QCOMPARE(status->tixianCode()->text(), QString("未设置"));
        NetApi::defaultNetApi().setBank("1");
        NetApi::defaultNetApi().setTixianCode("1");
        NotificationCenter::defaultCenter().postNotificationName("image_resh");
        QCOMPARE(status->bindCard()->text(), QString("已绑定"));
        QCOMPARE(status->tixianCode()->text(), QString("已设置"));
    }

    // The whole row acts as its button: a click on the caption, on the arrow or on a blank spot of
    // the row opens the same screen as the button itself.
    void wholeStatusRowLeadsOn() {
        backend().setReply("banklist", banks());
        NetApi::defaultNetApi().setBank("0");
        NetApi::defaultNetApi().setTixianCode("1");
        auto* status = host->push<AccountViewController>(FinanceScenes::kAccount);
        const QList<QPair<QPushButton*, QString>> rows{{status->bindCard(), "绑定银行卡"},
                                                       {status->tixianCode(), "修改支付密码"}};
        for (const auto& [button, screen] : rows) {
            QWidget* row = button->parentWidget();
            const QList<QLabel*> labels = row->findChildren<QLabel*>(); // the caption and the arrow
            QCOMPARE(labels.size(), 2);
            // 20 px left of the button at half the row's height; the next line checks no child
            // covers it, so the click lands on the row itself.
            const QPoint blank(button->x() - 20, row->height() / 2); // between caption and state
            QVERIFY(!row->childAt(blank));
            const QList<QPair<QWidget*, QPoint>> spots{{labels.first(), QPoint()}, {labels.last(), QPoint()},
                                                       {row, blank}};
            for (const auto& [spot, at] : spots) {
                // A default QPoint makes QTest click the widget's centre.
                QTest::mouseClick(spot, Qt::LeftButton, {}, at);
                QCOMPARE(top()->title(), screen);
                // Each spot starts again from the status screen.
                host->nav->popViewController(false);
            }
        }
        // A press that is dragged off the row before its release is no tap.
        QWidget* row = status->bindCard()->parentWidget();
        // Press at (5, 5) inside the row, release 30 px below its bottom edge.
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(5, row->height() + 30));
        QCOMPARE(top(), status);
    }

    // ---- payout accounts ------------------------------------------------------------------------
    void listShowsTheKindAskedFor() {
        // The back-end masks the number; the row shows it as sent.
        backend().setReply("accountlist", accounts({account(1, "1", "**** 6688")}));
        auto* list = host->push<MycardViewController>(FinanceScenes::kCardList);
        // The reply is handled asynchronously, hence the polling compare.
        QTRY_COMPARE(list->dataSource().size(), 1);
        QCOMPARE(backend().lastRequest("accountlist").param("bank_type"), QString("1"));
        // Index {0, 0} is section 0, row 0; card rows are BankTableViewCell instances.
        auto* cell = qobject_cast<BankTableViewCell*>(list->tableView()->cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->bankNum->text(), QString("**** 6688"));
        QCOMPARE(cell->bankName->text(), QString("招商银行"));

        // A card list still on its way when the kind changes never shows under Alipay.
        backend().setReply("accountlist", accounts({account(2, "1", "6222021001123456789")}).held());
        list->changeState(0);
        QTRY_COMPARE(backend().heldCount("accountlist"), 1);
        backend().setReply("accountlist", accounts({account(3, "2", "138****8000", "0", "")}));
        // Selecting segment 1 sets the type to "2" and sends a new request, answered at once with
        // the Alipay account with id "3".
        list->segment()->selectSegment(1);
        QCOMPARE(list->type(), QString("2"));
        QTRY_COMPARE(list->dataSource().size(), 1);
        QCOMPARE(list->dataSource().first().card_id, QJsonValue("3"));
        // The held card reply now arrives last; the list must keep the Alipay rows it already
        // shows.
        backend().release("accountlist");
        QTRY_COMPARE(backend().heldCount("accountlist"), 0);
        // Leaves time for the late reply to be handled before checking that nothing changed.
        QTest::qWait(100);
        QCOMPARE(list->dataSource().size(), 1);
        QCOMPARE(list->dataSource().first().card_id, QJsonValue("3"));
        // Alipay rows use ZhiFuBaoTableViewCell, whose number label is nun.
        auto* alipayCell = qobject_cast<ZhiFuBaoTableViewCell*>(list->tableView()->cellForRow({0, 0}));
        QVERIFY(alipayCell);
        QCOMPARE(alipayCell->nun->text(), QString("138****8000"));

        // A refusal on the next appearance keeps the rows and says why.
        backend().setReply("accountlist", FakeReply::codeEnvelope(1, QJsonValue(), "账户异常"));
        // Covering and uncovering the list makes it appear again, and it reloads on appearing.
        host->nav->pushViewController(new ViewController, false);
        host->nav->popViewController(false);
        QTRY_VERIFY(hud(Hud::Kind::Error, "账户异常"));
        QCOMPARE(list->dataSource().size(), 1);
    }

    // Every text of an account's card keeps its size and ends in "…" at a glyph's edge when it
    // is too long for the card: nothing is cut through at the card's edge.
    void longAccountTextsEndInAnEllipsis_data() {
        // The type picks the cell class; shortened says whether every label of the row must end in
        // an ellipsis.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("shortened");
        const QString longName = QStringLiteral("欧阳诸葛上官司马东方西门南宫令狐长孙慕容宇文皇甫尉迟公孙轩辕端木");
        // Alipay rows carry no bank name, so the bank is left empty.
        QTest::newRow("Alipay, long") << "2" << longName
                                      << "lisi.very.long.alipay.account.name.for.testing@example.com" << "" << true;
        QTest::newRow("card, long") << "1" << longName << "6222 0210 0112 3456 7890 1234 5678 9012 3456"
                                    << "中国农业发展银行股份有限公司北京市分行营业部支行" << true;
        QTest::newRow("Alipay, short") << "2" << "王小明" << "138****8000" << "" << false;
        QTest::newRow("card, short") << "1" << "王小明" << "**** 6688" << "招商银行" << false;
    }
    void longAccountTextsEndInAnEllipsis() {
        QFETCH(QString, type);
        QFETCH(QString, holder);
        QFETCH(QString, number);
        QFETCH(QString, bank);
        QFETCH(bool, shortened);
        BankInfo info;
        info.bank_type = type;
        info.card_name = holder;
        info.card_no = number;
        info.bank_name = bank;
        // The cell is owned here so it is deleted after each row; the labels are collected before
        // ownership passes.
        std::unique_ptr<TableViewCell> cell;
        QList<QLabel*> labels;
        if (type == "1") {
            auto* c = new BankTableViewCell;
            c->setDataSource(info);
            labels = {c->name, c->bankNum, c->bankName};
            cell.reset(c);
        } else {
            auto* c = new ZhiFuBaoTableViewCell;
            c->setDataSource(info);
            labels = {c->name, c->nun};
            cell.reset(c);
        }
        // A fixed 375 by 130 cell, so the long texts are too wide and the short ones fit.
        cell->resize(375, 130);
        // With Qt::WA_DontShowOnScreen, show() lays the cell out without a window appearing.
        cell->setAttribute(Qt::WA_DontShowOnScreen);
        cell->show(); // lays the cell out at its size
        for (QLabel* l : labels) {
            auto* label = qobject_cast<Label*>(l);
            QVERIFY(label);
            // Each label keeps a margin of more than 12 px from both edges of the cell.
            QVERIFY(label->geometry().left() >= 12 && label->geometry().right() < cell->width() - 12);
            // The text is never shrunk to fit: the font used is the label's own, and only eliding
            // shortens it.
            QCOMPARE(label->fittedFont(), label->font());
            // One line only; it ends in U+2026 exactly when shortened, equals the full text
            // exactly when not, and its measured width never exceeds the label's contents rect.
            const QStringList lines = label->shownLines();
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().endsWith(QChar(0x2026)), shortened);
            QCOMPARE(lines.first() == label->text(), !shortened);
            QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(lines.first()) <= label->contentsRect().width());
        }
    }

    // Without pick mode, tapping an Alipay row opens the binding form to change that account: type
    // "2", its number filled in, and the kind switch hidden because the kind cannot change.
    void listModeOpensTheBindingForm() {
        backend().setReply("accountlist", accounts({account(1, "2", "13800138000", "0", "")}));
        backend().setReply("banklist", banks());
        auto* list = host->push<MycardViewController>(FinanceScenes::kCardList);
        list->segment()->selectSegment(1);
        QTRY_COMPARE(list->dataSource().size(), 1);
        list->tableView()->tapRow({0, 0});
        auto* change = qobject_cast<BindCardViewController*>(top());
        QVERIFY(change);
        QCOMPARE(change->type(), QString("2"));
        QCOMPARE(change->card_num()->text(), QString("13800138000"));
        QVERIFY(!change->seg()->isVisibleTo(change));
        host->nav->popViewController(false);
        // The add button spans the list less 15 px on each side, 19 px from the top and 40 px
        // high.
        QCOMPARE(list->addButton()->geometry(), QRect(15, 19, list->width() - 30, 40));
        // The add button hands no account: the form starts on bank cards with the switch shown.
        list->addButton()->click();
        // The add form starts on bank cards, with an empty number and the kind switch visible.
        auto* add = qobject_cast<BindCardViewController*>(top());
        QVERIFY(add);
        QCOMPARE(add->type(), QString("1"));
        QVERIFY(add->card_num()->text().isEmpty());
        QVERIFY(add->seg()->isVisibleTo(add));
    }

    void pickModeHandsTheAccountOverOnTap() {
        backend().setReply("accountlist", accounts({account(1, "1", "**** 6688"), account(2, "1", "**** 1234")}));
        Picker picker;
        auto* list = host->push<MycardViewController>(FinanceScenes::kCardList);
        // isSelect "1" puts the list in pick mode; the delegate is set after the push but before
        // the rows arrive.
        list->setIsSelect("1");
        list->setDelegate(&picker);
        QTRY_COMPARE(list->dataSource().size(), 2);
        // The tap itself hands the account over; "取消" keeps that choice and stays on the list.
        list->tableView()->tapRow({0, 0});
        // The tap alone hands over exactly one account, before any alert button is pressed.
        QCOMPARE(picker.picked.size(), 1);
        QCOMPARE(picker.picked.last().card_id, QJsonValue("1"));
        QVERIFY(Alert::lastShown());
        // The alert's title names the chosen holder.
        QCOMPARE(Alert::lastShown()->title(), QString("已选择王小明"));
        Alert::lastShown()->clickButton(0); // 取消
        QCOMPARE(picker.picked.size(), 1);
        // Cancelling the alert leaves the list on top.
        QCOMPARE(top(), list);
        // Another tap changes the choice; "确定" goes back with it.
        list->tableView()->tapRow({0, 1});
        QCOMPARE(picker.picked.size(), 2);
        QCOMPARE(picker.picked.last().card_id, QJsonValue("2"));
        Alert::lastShown()->clickButton(1); // 确定
        QCOMPARE(picker.picked.size(), 2);
        // Confirming leaves the list.
        QVERIFY(top() != list);
    }

    // chooseAccount pushes the account list; a tap there updates the withdrawal's account row at
    // once, before the alert is answered.
    void pickedAccountShowsOnTheWithdrawal() {
        backend().setReply("accountlist", accounts({account(4, "1", "**** 6688")}));
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw, {{"moneyMax", "100.00"}});
        cash->chooseAccount();
        auto* list = qobject_cast<MycardViewController*>(top());
        QVERIFY(list);
        QTRY_COMPARE(list->dataSource().size(), 1);
        list->tableView()->tapRow({0, 0});
        QCOMPARE(ReadText::of(cash->card_id()->text()), QString("招商银行/王小明"));
        Alert::lastShown()->clickButton(0); // 取消: the choice stays
        // Cancelling left the list on top, so the test pops it itself.
        host->nav->popViewController(false);
        QCOMPARE(top(), cash);
        // The withdrawal keeps the picked account, id "4".
        QCOMPARE(cash->bankinfo().card_id, QJsonValue("4"));
        QCOMPARE(ReadText::of(cash->card_id()->text()), QString("招商银行/王小明"));
    }

    // A long bank name or Alipay account leaves the withdrawal's row whole: the caption and the
    // "›" keep their width and the account ends in "…" in its middle, its start and end in sight.
    void longAccountLeavesTheWithdrawalRowWhole_data() {
        // Rows: a long Latin bank name, a long Chinese one, and an Alipay account whose holder
        // text is the long part.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("holder");
        QTest::newRow("long latin bank") << "1" << "Industrial and Commercial Bank of China Shenzhen Futian Branch"
                                         << "王小明";
        QTest::newRow("long chinese bank") << "1" << "中国工商银行股份有限公司深圳市福田区车公庙支行营业部" << "欧阳长名字";
        QTest::newRow("long alipay account") << "2" << "" << "seller.with.a.very.long.name.for.alipay@example.com";
    }
    void longAccountLeavesTheWithdrawalRowWhole() {
        QFETCH(QString, type);
        QFETCH(QString, bank);
        QFETCH(QString, holder);
        const auto sheet = appStyleSheet();
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw, {{"moneyMax", "100.00"}});
        // Bank id "1" and the row's bank name; the holder is replaced by the row's holder below.
        QJsonObject chosen = account(4, type, "6225880112346688", "1", bank);
        chosen["card_name"] = holder;
        cash->selectBank(BankInfo::setDataSource(QJsonObject{{"data", QJsonArray{chosen}}}).first());
        // Lets pending layout run so the row's geometry is final before it is measured.
        QCoreApplication::processEvents();
        auto* card = qobject_cast<Button*>(cash->card_id());
        QVERIFY(card);
        QWidget* row = card->parentWidget();
        Label* arrow = nullptr;
        Label* caption = nullptr;
        // The caption and the arrow are found among the row's labels by their texts.
        for (Label* l : row->findChildren<Label*>()) {
            if (l->text() == QStringLiteral("›"))
                arrow = l;
            if (l->text() == QStringLiteral("提现到"))
                caption = l;
        }
        QVERIFY(arrow && caption);
        QCOMPARE(arrow->shownText(), QStringLiteral("›"));
        // The arrow is at least as wide as its glyph, so it shows whole.
        QVERIFY(arrow->width() >= QFontMetricsF(arrow->font()).horizontalAdvance(QStringLiteral("›")));
        QVERIFY(arrow->geometry().right() < row->width());
        QCOMPARE(caption->shownText(), caption->text());
        // Left to right without overlap: caption, account button, arrow.
        QVERIFY(caption->geometry().right() < card->geometry().left());
        QVERIFY(card->geometry().right() < arrow->geometry().left());
        const QString title = card->text();
        const QString shown = card->shownTitle();
        // shownTitle is what the button draws; its measured width fits the button's title area.
        QVERIFY(QFontMetricsF(card->font()).horizontalAdvance(shown) <= card->titleArea().width());
        // The ellipsis must be neither the first nor the last character: the part before it must
        // start the full title and the part after it must end it, so e.g. "ABCDEFGH" could show as
        // "ABC…GH".
        const qsizetype at = shown.indexOf(QChar(0x2026));
        QVERIFY2(at > 0 && at < shown.size() - 1, qPrintable(shown));
        QVERIFY(title.startsWith(shown.left(at)));
        QVERIFY(title.endsWith(shown.mid(at + 1)));
    }

    // ---- binding --------------------------------------------------------------------------------
    void bindingParameters_data() {
        QTest::addColumn<QString>("mode"); // add, alipay, change, changeAlipay
        QTest::addColumn<int>("turnTo");   // picker row turned to, -1 none
        QTest::addColumn<QStringList>("expected"); // bank_type, card_no, card_name, bank_id, id
        // Rows keep spaces around the holder and the number, which must be sent unchanged; the
        // bank id is "1" with the picker untouched, "8" when turned to row 2, "0" for Alipay, a
        // change keeps its own "9" though no longer offered, and only changes send id "7".
        QTest::newRow("add, first bank") << "add" << -1 << QStringList{"1", "6222000011112222 ", "  李四 ", "1", ""};
        QTest::newRow("add, turned") << "add" << 2 << QStringList{"1", "6222000011112222 ", "  李四 ", "8", ""};
        QTest::newRow("add alipay") << "alipay" << -1 << QStringList{"2", " lisi@example.com", "  李四 ", "0", ""};
        QTest::newRow("change keeps bank") << "change" << -1 << QStringList{"1", "6222000011112222 ", "  李四 ", "9", "7"};
        QTest::newRow("change turned") << "change" << 1 << QStringList{"1", "6222000011112222 ", "  李四 ", "5", "7"};
        QTest::newRow("change alipay") << "changeAlipay" << -1 << QStringList{"2", " lisi@example.com", "  李四 ", "0", "7"};
    }
    void bindingParameters() {
        QFETCH(QString, mode);
        QFETCH(int, turnTo);
        QFETCH(QStringList, expected);
        backend().setReply("banklist", banks());
        // The bind reply is held so that the second trigger happens while the first request is
        // still pending.
        backend().setReply("bindingcard", FakeReply::codeEnvelope(0).held());
        QVariantMap values;
        if (mode.startsWith("change")) {
            // Its bank (id 9) is no longer offered.
            const bool alipay = mode == "changeAlipay";
            // Change modes hand the form the account to change and its type as scene values.
            BankInfo bank = BankInfo::setDataSource(QJsonObject{
                {"data", QJsonArray{account(7, alipay ? "2" : "1", "1", "9", "旧银行")}}}).first();
            values = {{"bank", QVariant::fromValue(bank)}, {"bank_type", alipay ? "2" : "1"}};
        }
        auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard, values);
        // Waits for the bank picker, which appears once the bank list reply has been handled.
        QTRY_VERIFY(form->bankPicker());
        if (mode == "alipay")
            form->seg()->selectSegment(1);
        if (turnTo >= 0)
            form->bankPicker()->picker()->userSelectRow(turnTo, 0);
        form->card_host()->setText(expected[2]); // sent as typed
        form->card_num()->setText(expected[1]);
        form->submitItem()->trigger();
        form->submitItem()->trigger(); // a second tap while the first runs sends nothing
        QTRY_COMPARE(backend().heldCount("bindingcard"), 1);
        const RecordedRequest r = backend().lastRequest("bindingcard");
        // Every parameter is read from the recorded request and compared in the order of the row's
        // list.
        QCOMPARE((QStringList{r.param("bank_type"), r.param("card_no"), r.param("card_name"), r.param("bank_id"),
                              r.param("id")}),
                 expected);
        // The id field is in the body only when changing; in add modes it is absent, not empty.
        QCOMPARE(r.bodyFields().contains("id"), mode.startsWith("change"));
        // A short wait, after which the second trigger must still have sent nothing.
        QTest::qWait(20);
        QCOMPARE(requests("bindingcard"), 1);
    }

    void bindingChecksInOrder_data() {
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // Rows whose message is empty expect the request to go out.
        QTest::newRow("no holder") << true << "" << "6222000011112222" << "请填写户主姓名";
        QTest::newRow("no number") << true << "李四" << "" << "请填写银行卡号或支付宝账号";
        // An Alipay form with no number fails on the number; no bank is asked for.
        QTest::newRow("alipay needs no bank") << false << "李四" << "" << "请填写银行卡号或支付宝账号";
        // Only the lengths are checked: blanks are text.
        QTest::newRow("holder of spaces") << true << "   " << "6222000011112222" << "";
        QTest::newRow("number of a space") << true << "李四" << " " << "";
    }
    void bindingChecksInOrder() {
        QFETCH(bool, card);
        QFETCH(QString, holder);
        QFETCH(QString, number);
        QFETCH(QString, message);
        backend().setReply("banklist", banks());
        auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard);
        QTRY_VERIFY(form->bankPicker());
        if (!card)
            form->seg()->selectSegment(1);
        form->card_host()->setText(holder);
        form->card_num()->setText(number);
        // submit() runs the same checks as the navigation item.
        form->submit();
        if (message.isEmpty()) {
            QTRY_COMPARE(requests("bindingcard"), 1);
            // The holder is sent exactly as typed, spaces included.
            QCOMPARE(backend().lastRequest("bindingcard").param("card_name"), holder);
            return;
        }
        // The check fails before anything is sent, so the HUD is already shown without waiting.
        QVERIFY(hud(Hud::Kind::Error, message));
        QCOMPARE(requests("bindingcard"), 0);
    }

    // A long bank's name, chosen on the picker, shows its start and ends in "…".
    void aLongBankShowsItsStartAndEndsInAnEllipsis_data() {
        QTest::addColumn<QString>("bank");
        QTest::newRow("Latin") << "Industrial and Commercial Bank of China Shenzhen Futian Branch";
        QTest::newRow("Chinese") << "中国工商银行股份有限公司深圳市南山区科技园支行营业部";
    }
    void aLongBankShowsItsStartAndEndsInAnEllipsis() {
        QFETCH(QString, bank);
        backend().setReply("banklist",
                           FakeReply::codeEnvelope(0, QJsonArray{QJsonObject{{"id", "1"}, {"bank_name", "招商银行"}},
                                                                 QJsonObject{{"id", "3"}, {"bank_name", bank}}}));
        auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard);
        QTRY_VERIFY(form->bankPicker());
        form->bankPicker()->picker()->userSelectRow(1, 0);
        QCOMPARE(form->card_from()->text(), bank);
        const QString problem = PickedFieldText::problem(form->card_from(), true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // With the bank list lost, the form shows the network error, disables the bank field and
    // refuses to submit, asking for a bank; nothing is sent.
    void bindingWithoutBanksNeedsABank() {
        backend().setReply("banklist", FakeReply::dropped());
        auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard);
        QTRY_VERIFY(hud(Hud::Kind::Error, "网络错误"));
        QVERIFY(!form->card_from()->isEnabled());
        form->card_host()->setText("李四");
        form->card_num()->setText("6222000011112222");
        form->submit();
        QVERIFY(hud(Hud::Kind::Error, "请填写所属银行"));
        QCOMPARE(requests("bindingcard"), 0);
    }

    void boundAccountRefreshesTheUserInfoAndCloses() {
        // The fake clock drives the screen's timers, so the delayed close happens only when the
        // test advances it.
        FakeClockScope clock;
        backend().setReply("banklist", banks());
        backend().setReply("bindingcard", FakeReply::codeEnvelope(0));
        int posted = 0;
        QObject observer;
        // The observer object scopes the subscription; posted counts each "user_info_cd".
        NotificationCenter::defaultCenter().addObserver(&observer, "user_info_cd", [&](const Notification&) { ++posted; });
        auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard);
        QTRY_VERIFY(form->bankPicker());
        form->card_host()->setText("李四");
        form->card_num()->setText("6222000011112222");
        form->submit();
        QTRY_VERIFY(hud(Hud::Kind::Success, "绑定成功"));
        QCOMPARE(posted, 1);
        // After success the submit item is disabled, and another submit sends nothing more.
        QVERIFY(!form->submitItem()->isEnabled());
        form->submit();
        QCOMPARE(requests("bindingcard"), 1);
        QCOMPARE(top(), form);
        // The form closes one second after the success.
        clock->advance(1000);
        QVERIFY(top() != form);
    }

    // A lost bind reply shows the error with "!", unlike the bank list's message; the submit item
    // is enabled again and the typed fields stay.
    void refusedBindingKeepsTheForm() {
        backend().setReply("banklist", banks());
        backend().setReply("bindingcard", FakeReply::dropped());
        auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard);
        QTRY_VERIFY(form->bankPicker());
        form->card_host()->setText("李四");
        form->card_num()->setText("6222000011112222");
        form->submit();
        QTRY_VERIFY(hud(Hud::Kind::Error, "网络错误!"));
        QVERIFY(form->submitItem()->isEnabled());
        QCOMPARE(form->card_num()->text(), QString("6222000011112222"));
    }

    // ---- withdrawal -----------------------------------------------------------------------------
    void withdrawalChecksInOrder_data() {
        QTest::addColumn<QJsonValue>("sentCode"); // null: no code asked for
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("message");
        // none: no code is asked for; carried: the reply sent "0123"; kept: the reply carried no
        // code.
        const QJsonValue none(QJsonValue::Null);
        const QJsonValue carried("0123");
        const QJsonValue kept(QJsonValue::Undefined);
        // A code asked for comes first, then its length, the pay password, the amount.
        QTest::newRow("all empty") << none << "" << "" << "" << false << "请先发送验证码";
        QTest::newRow("no code") << none << "0123" << "pw" << "12" << true << "请先发送验证码";
        QTest::newRow("short code") << carried << "123" << "pw" << "12" << true << "请填写正确的验证码";
        QTest::newRow("short code, nothing else") << carried << "123" << "" << "" << false << "请填写正确的验证码";
        QTest::newRow("no password") << carried << "0123" << "" << "12" << true << "支付密码不能为空";
        QTest::newRow("no password, no amount") << carried << "0123" << "" << "" << false << "支付密码不能为空";
        QTest::newRow("no amount") << carried << "0123" << "pw" << "" << true << "提现金额不能少于0元";
        QTest::newRow("zero") << carried << "0123" << "pw" << "0" << true << "提现金额不能少于0元";
        QTest::newRow("negative") << carried << "0123" << "pw" << "-3" << true << "提现金额不能少于0元";
        QTest::newRow("no number") << carried << "0123" << "pw" << "abc" << true << "提现金额不能少于0元";
        QTest::newRow("no amount, no account") << carried << "0123" << "pw" << "abc" << false << "提现金额不能少于0元";
        // The account is checked last: with every other field valid and none chosen, its message
        // shows.
        QTest::newRow("no account") << carried << "0123" << "pw" << "12" << false << "请选择银行卡或支付宝";
        // The typed code is compared with the carried one on the screen, so a wrong code sends
        // nothing.
        QTest::newRow("wrong code") << carried << "0124" << "pw" << "12" << true << "验证码无效，请重新获取";
        // When the back-end kept the code only the length is checked, and empty text fails it.
        QTest::newRow("code kept by server, none typed") << kept << "" << "pw" << "12" << true << "请填写正确的验证码";
    }
    void withdrawalChecksInOrder() {
        QFETCH(QJsonValue, sentCode);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, amount);
        QFETCH(bool, account);
        QFETCH(QString, message);
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw, {{"moneyMax", "100.00"}});
        // A null sentCode means no code is asked for; an undefined one asks for a code whose reply
        // carries none.
        if (!sentCode.isNull())
            sendCode(cash->check_B(), sentCode);
        // The bool column named account hides the helper, hence ::account.
        if (account)
            cash->selectBank(BankInfo::setDataSource(QJsonObject{{"data", QJsonArray{::account(4, "1", "6225880112346688")}}}).first());
        cash->checkF()->setText(typed);
        cash->passWord()->setText(password);
        cash->moneyField()->setText(amount);
        // Resets the HUD record so lastShown reflects only this doneToDo call.
        Hud::reset();
        cash->doneToDo();
        // Only the first failing check's message shows, not those of later checks.
        QCOMPARE(Hud::lastShown().text, message);
        QCOMPARE(requests("cashapply"), 0);
        // A failed amount or pay-password check moves focus to that field.
        if (message.contains("金额"))
            QCOMPARE(cash->focusWidget(), cash->moneyField());
        if (message.contains("支付密码"))
            QCOMPARE(cash->focusWidget(), cash->passWord());
    }

    // Past the amount's one check, what was typed is sent as it stands.
    void withdrawalSendsTheAmountAsTyped_data() {
        QTest::addColumn<QString>("amount");
        // Text MoneyText refuses, such as "12abc" and "0.001", still passes the withdrawal's own
        // amount check.
        QTest::newRow("letters after a number") << "12abc";
        QTest::newRow("a third decimal") << "0.001";
        QTest::newRow("one decimal") << "12.5";
    }
    void withdrawalSendsTheAmountAsTyped() {
        QFETCH(QString, amount);
        // The back-end refuses with code 1; the test checks its message is shown as an error.
        backend().setReply("cashapply", FakeReply::codeEnvelope(1, {}, "金额格式不正确"));
        SpapplyCashController* cash = filledWithdrawal(amount);
        cash->doneToDo();
        QTRY_COMPARE(requests("cashapply"), 1);
        // The money parameter is the typed text unchanged.
        QCOMPARE(backend().lastRequest("cashapply").param("money"), amount);
        QTRY_COMPARE(Hud::lastShown().text, QString("金额格式不正确"));
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
    }

    // Only a code of 0 is a success: a code that merely starts like 0, or is no number, is
    // the refusal it says, never "恭喜".
    void withdrawalRefusedByAnyOtherCode_data() {
        QTest::addColumn<QJsonValue>("code");
        // A text code and the fraction 0.4, neither of which is the number 0.
        QTest::newRow("text") << QJsonValue("ERR");
        QTest::newRow("fraction") << QJsonValue(0.4);
    }
    void withdrawalRefusedByAnyOtherCode() {
        QFETCH(QJsonValue, code);
        // Raw JSON, so the code can be text or a fraction.
        backend().setReply("cashapply", FakeReply::json(QJsonObject{{"code", code}, {"msg", "提现失败"}}));
        SpapplyCashController* cash = filledWithdrawal("12");
        cash->doneToDo();
        QTRY_COMPARE(Hud::lastShown().text, QString("提现失败"));
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        // No alert, so no success alert; the submit button is enabled again.
        QVERIFY(!Alert::lastShown());
        QVERIFY(cash->submitButton()->isEnabled());
    }

    void withdrawalSendsItsBodyAndKeepsItsFields() {
        FakeClockScope clock;
        backend().setReply("cashapply", FakeReply::codeEnvelope(0).held());
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw, {{"moneyMax", "100.00"}});
        QCOMPARE(cash->money_max()->text(), QString("100.00"));
        // msg_type "11" is the withdrawal code's type; the mobile comes from NetApi, the query is
        // signed and the body carries the token.
        sendCode(cash->check_B(), QJsonValue(QJsonValue::Undefined)); // the back-end keeps the code
        QCOMPARE(backend().lastRequest("msg").param("msg_type"), QString("11"));
        QCOMPARE(backend().lastRequest("msg").param("mobile"), QString("13800138000"));
        QVERIFY(backend().lastRequest("msg").hasQueryItem("sign"));
        QVERIFY(backend().lastRequest("msg").bodyFields().contains("token"));
        cash->selectBank(BankInfo::setDataSource(QJsonObject{{"data", QJsonArray{account(4, "1", "6225880112346688")}}}).first());
        QCOMPARE(ReadText::of(cash->card_id()->text()), QString("招商银行/王小明"));
        cash->checkF()->setText("654321");
        cash->passWord()->setText("secret-pay");
        cash->moneyField()->setText("12.5");
        // A second call while the first request is held must send nothing.
        cash->doneToDo();
        cash->doneToDo();
        QTRY_COMPARE(backend().heldCount("cashapply"), 1);
        const RecordedRequest r = backend().lastRequest("cashapply");
        QMap<QString, QString> body = r.bodyFields();
        // The token is dropped so the body compares against only the fields the form supplies.
        body.remove("token");
        // Money as typed, a fixed merchant message, the pay password, the account id and the typed
        // code.
        const QMap<QString, QString> expected{{"money", "12.5"}, {"merchant_message", "Merivo提现申请"},
                                              {"pay_pwd", "secret-pay"}, {"id", "4"}, {"sms_code", "654321"}};
        QCOMPARE(body, expected);
        backend().release("cashapply");
        // The success alert appears once the held reply is released.
        QTRY_VERIFY(Alert::lastShown());
        QCOMPARE(Alert::lastShown()->title(), QString("恭喜"));
        QCOMPARE(requests("cashapply"), 1);
        // Every field stays filled and the maximum stays what was handed in.
        QCOMPARE(cash->checkF()->text(), QString("654321"));
        QCOMPARE(cash->passWord()->text(), QString("secret-pay"));
        QCOMPARE(cash->moneyField()->text(), QString("12.5"));
        QCOMPARE(cash->money_max()->text(), QString("100.00"));
        // No "accountpool" request is sent after the withdrawal.
        QCOMPARE(requests("accountpool"), 0);

        // "继续" asks again with the same code; the back-end's refusal of it is shown.
        Alert::lastShown()->clickButton(0);
        QCOMPARE(top(), cash);
        // The second try is refused with code 1 and the back-end's message.
        backend().setReply("cashapply", FakeReply::codeEnvelope(1, {}, "验证码已使用"));
        Hud::reset();
        cash->doneToDo();
        QTRY_COMPARE(requests("cashapply"), 2);
        body = backend().lastRequest("cashapply").bodyFields();
        body.remove("token");
        QCOMPARE(body, expected);
        QTRY_COMPARE(Hud::lastShown().text, QString("验证码已使用"));
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        // The submit button is enabled again after the refusal.
        QCOMPARE(cash->submitButton()->isEnabled(), true);
    }

    // Advancing the fake clock by 1000 ms moves the countdown one second: 60 right after sending,
    // 59 after one second, 1 after 59, and at 60 the button is enabled with its idle title.
    void codeButtonCountsDown() {
        FakeClockScope clock;
        auto* cash = host->push<SpapplyCashController>(FinanceScenes::kWithdraw);
        QPushButton* button = cash->check_B();
        QCOMPARE(button->text(), QString("获取验证码"));
        sendCode(button, QJsonValue("1234"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QString("60秒后可重发"));
        clock->advance(1000);
        QCOMPARE(button->text(), QString("59秒后可重发"));
        clock->advance(58'000);
        QCOMPARE(button->text(), QString("1秒后可重发"));
        clock->advance(1000);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QString("获取验证码"));
        // Gone with its screen: nothing ticks any more.
        host->nav->popViewController(false);
        // Runs deferred deletions so the popped screen is destroyed; no pending timers means its
        // countdown stopped with it.
        ScreenHost::flushDeletes();
        QCOMPARE(clock->pendingCount(), 0);
    }

    // ---- pay password -------------------------------------------------------------------------
    void settingChecksAndRequest_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message"); // empty: sent
        QTest::newRow("no code") << false << "1234" << "abcdef" << "abcdef" << "请先发送验证码";
        // A five-digit code is refused while the four-digit one is accepted.
        QTest::newRow("code length") << true << "12345" << "abcdef" << "abcdef" << "请填写正确的验证码";
        QTest::newRow("short") << true << "1234" << "abcde" << "abcde" << "新密码不能少于6位";
        QTest::newRow("differ") << true << "1234" << "abcdef" << "abcdeg" << "两次输入的密码不一致";
        QTest::newRow("wrong code") << true << "4321" << "abcdef" << "abcdef" << "验证码无效，请重新获取";
        // Six characters including spaces pass: only the length is checked, and the two entries
        // must match.
        QTest::newRow("any six") << true << "1234" << "a b c " << "a b c " << "";
    }
    void settingChecksAndRequest() {
        QFETCH(bool, sent);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        // Held so the second trigger below happens while the request is pending.
        backend().setReply("repass", FakeReply::codeEnvelope(0).held());
        auto* set = host->push<SettingCodeViewController>(FinanceScenes::kSetPayPassword);
        // The setting screen's idle title differs from the withdrawal's.
        QCOMPARE(set->check_button()->text(), QString("手机验证号码"));
        QCOMPARE(set->theNew_pass()->echoMode(), QLineEdit::Password);
        if (sent) {
            sendCode(set->check_button(), QJsonValue("1234"));
            // msg_type "2" is the setting screen's code type.
            QCOMPARE(backend().lastRequest("msg").param("msg_type"), QString("2"));
        }
        set->check_f()->setText(typed);
        set->theNew_pass()->setText(password);
        set->queren_pass()->setText(again);
        Hud::reset();
        set->submitItem()->trigger();
        if (!message.isEmpty()) {
            // A failing check shows its message at once, and nothing is sent.
            QCOMPARE(Hud::lastShown().text, message);
            QCOMPARE(requests("repass"), 0);
            return;
        }
        set->submitItem()->trigger();
        QTRY_COMPARE(backend().heldCount("repass"), 1);
        const RecordedRequest r = backend().lastRequest("repass");
        QVERIFY(r.bodyFields().contains("token")); // signed: the session names the user
        // The login name is NetApi's user name, and the code is the one the back-end sent back.
        QCOMPARE(r.param("login_name"), QString("merivo_demo"));
        QCOMPARE(r.param("new_pay_password"), password);
        QCOMPARE(r.param("sms_code"), QString("1234"));
        // Only the pay password is sent, never a login password.
        QVERIFY(!r.bodyFields().contains("new_password"));
    }

    // With neither name nor mobile, the code is still asked for and typed correctly, so it is the
    // name check that stops the submit.
    void settingWithoutANameSendsNothing() {
        NetApi::defaultNetApi().setUser_name("");
        NetApi::defaultNetApi().setMobile(QJsonValue(QJsonValue::Null));
        auto* set = host->push<SettingCodeViewController>(FinanceScenes::kSetPayPassword);
        sendCode(set->check_button(), QJsonValue("1234"));
        set->check_f()->setText("1234");
        set->theNew_pass()->setText("abcdef");
        set->queren_pass()->setText("abcdef");
        set->submit();
        QCOMPARE(Hud::lastShown().text, QString("必须绑定手机或登陆名才能设置支付密码"));
        QCOMPARE(requests("repass"), 0);
    }

    void passwordSetRefreshesAndCloses() {
        FakeClockScope clock;
        backend().setReply("repass", FakeReply::codeEnvelope(0));
        backend().setReply("userinfo", FakeReply::dropped()); // its "image_resh" would mix in
        QStringList posted;
        QObject observer;
        // One observer records both names in the order they are posted.
        for (const char* name : {"user_info_cd", "image_resh"})
            NotificationCenter::defaultCenter().addObserver(&observer, name, [&posted, name](const Notification&) {
                posted << name;
            });
        auto* set = host->push<SettingCodeViewController>(FinanceScenes::kSetPayPassword);
        sendCode(set->check_button(), QJsonValue("1234"));
        set->check_f()->setText("1234");
        set->theNew_pass()->setText("abcdef");
        set->queren_pass()->setText("abcdef");
        set->submit();
        QTRY_VERIFY(hud(Hud::Kind::Success, "密码设置成功"));
        // Only "user_info_cd" is posted at success.
        QCOMPARE(posted, QStringList{"user_info_cd"});
        // A second submit after success sends nothing.
        set->submit();
        QCOMPARE(requests("repass"), 1);
        clock->advance(1000);
        // One second later "image_resh" follows and the screen closes.
        QCOMPARE(posted, (QStringList{"user_info_cd", "image_resh"}));
        QVERIFY(top() != set);
    }

    void changeChecksAndBody_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message"); // empty: sent
        // An old password of three characters is refused; a new one of five is refused too.
        QTest::newRow("old of 3") << "abc" << "abcdef" << "abcdef" << "请输入原支付密码";
        QTest::newRow("new of 5") << "abcd" << "abcde" << "abcde" << "新支付密码不能少于6位";
        QTest::newRow("differ") << "abcd" << "abcdef" << "abcdeF" << "两次输入的密码不一致";
        // An old password equal to the new one is accepted.
        QTest::newRow("old of 4, same as new") << "abcdef" << "abcdef" << "abcdef" << "";
    }
    void changeChecksAndBody() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, again);
        QFETCH(QString, message);
        backend().setReply("useredit", FakeReply::codeEnvelope(0));
        auto* change = host->push<ReviseCodeViewController>(FinanceScenes::kFixPayPassword);
        change->theOld_passWord()->setText(oldPassword);
        change->theNew_passWord()->setText(newPassword);
        change->quren_passWord()->setText(again);
        // Checks run synchronously, so a refusal's message is already shown.
        change->submit();
        if (!message.isEmpty()) {
            QCOMPARE(Hud::lastShown().text, message);
            QCOMPARE(requests("useredit"), 0);
            return;
        }
        QTRY_VERIFY(hud(Hud::Kind::Success, "密码修改成功"));
        QMap<QString, QString> body = backend().lastRequest("useredit").bodyFields();
        body.remove("token");
        // Besides the token the body has exactly the old and new pay passwords.
        QCOMPARE(body, (QMap<QString, QString>{{"old_pay_password", oldPassword}, {"new_pay_password", newPassword}}));
        // After success the change screen is no longer on top.
        QVERIFY(top() != change);
    }

    // ---- leaving while a request runs -----------------------------------------------------------
    // The working message goes with the screen, or with its reply when the screen is only
    // covered; the late reply shows nothing over the screen now on top.
    void leavingWhileSendingEndsTheWorkingMessage_data() {
        // Thirty rows: five actions, three kinds of reply, each with the screen left or covered.
        QTest::addColumn<QString>("action"); // what the screen sends
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("covered"); // by a presented screen instead of left
        const struct {
            const char* name;
            FakeReply reply;
        } replies[] = {
            {"success", FakeReply::codeEnvelope(0)},
            {"HTTP error", FakeReply::httpStatus(502)},
            {"refused", FakeReply::codeEnvelope(7, {}, "无权限")},
        };
        for (const char* action : {"bindingcard", "useredit", "cashapply", "repass", "msg"})
            for (const auto& reply : replies)
                for (const bool covered : {false, true})
                    QTest::addRow("%s, %s%s", action, reply.name, covered ? ", covered" : "")
                        << action << reply.reply << covered;
    }
    void leavingWhileSendingEndsTheWorkingMessage() {
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        QFETCH(bool, covered);
        // Each branch fills its form so every check passes, and holds the reply just before
        // sending.
        if (action == u"bindingcard") {
            backend().setReply("banklist", banks());
            auto* form = host->push<BindCardViewController>(FinanceScenes::kBindCard);
            QTRY_VERIFY(form->bankPicker());
            form->card_host()->setText("李四");
            form->card_num()->setText("6222000011112222");
            backend().setReply(action, reply.held());
            form->submit();
        } else if (action == u"useredit") {
            auto* change = host->push<ReviseCodeViewController>(FinanceScenes::kFixPayPassword);
            change->theOld_passWord()->setText("abcd");
            change->theNew_passWord()->setText("abcdef");
            change->quren_passWord()->setText("abcdef");
            backend().setReply(action, reply.held());
            change->submit();
        } else if (action == u"cashapply") {
            SpapplyCashController* cash = filledWithdrawal("12");
            backend().setReply(action, reply.held());
            cash->doneToDo();
        } else if (action == u"repass") {
            auto* set = host->push<SettingCodeViewController>(FinanceScenes::kSetPayPassword);
            sendCode(set->check_button(), QJsonValue("1234"));
            set->check_f()->setText("1234");
            set->theNew_pass()->setText("abcdef");
            set->queren_pass()->setText("abcdef");
            backend().setReply(action, reply.held());
            set->submitItem()->trigger();
        } else {
            auto* set = host->push<SettingCodeViewController>(FinanceScenes::kSetPayPassword);
            // The code request uses the "msg" action with sub-action "index".
            backend().setReply(action, "index", reply.held());
            set->check_button()->click();
        }
        // The one held request shows the working HUD.
        QTRY_COMPARE(backend().heldCount(action), 1);
        QCOMPARE(Hud::kind(), Hud::Kind::Working);

        // QPointer becomes null once the popped screen is deleted, which the last check relies on.
        QPointer<ViewController> screen = top();
        if (covered) {
            // Covering keeps the sending screen alive underneath a presented one.
            screen->presentViewController(new ViewController, false);
        } else {
            // Leaving hides the working HUD at once, and the screen is deleted before its reply
            // arrives.
            host->nav->popViewController(false);
            QVERIFY(!Hud::isVisible());
            ScreenHost::flushDeletes();
        }
        // Counts HUDs shown so far, so any shown by the late reply would raise the count.
        const int before = int(Hud::shown().size());
        // Answers every held reply with its scripted content.
        answerHeldReplies(backend());
        QVERIFY(!Hud::isVisible());
        QCOMPARE(int(Hud::shown().size()), before); // nothing over the screen on top
        // Dismisses the presented screen if the sending screen still exists.
        if (covered && screen && screen->presentedViewController())
            screen->dismissViewController(false);
    }

    // The forgot button opens the setting screen.
    void forgotLeadsToSetting() {
        auto* change = host->push<ReviseCodeViewController>(FinanceScenes::kFixPayPassword);
        change->forgotButton()->click();
        QVERIFY(qobject_cast<SettingCodeViewController*>(top()));
    }
};

// Provides main(), which builds the application object and runs every private slot, with init and
// cleanup around each.
QTEST_MAIN(TestMoneyScreens)
#include "tst_moneyscreens.moc"
