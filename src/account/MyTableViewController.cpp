/*
 * Runs the My page as a grouped table of four sections. Section 0 holds the header cell and the
 * figures cell, and the other sections hold plain rows from kRows. Each appearance sends merchant
 * info and stats requests. A successful stats reply leads on to the account-pool request in
 * createacc. Each reply writes into m_accoutDic or m_picUrl and reloads the table, and cellForRow
 * draws only from those fields and the NetApi profile. Every callback holds a QPointer to the
 * page, so a reply that arrives after the page is gone changes nothing.
 */
#include "account/MyTableViewController.h"

#include "account/AccountMarker.h"
#include "account/MyListTableViewCell.h"
#include "core/AppDelegate.h"
#include "core/DravikWebViewController.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QColor kNameColor(43, 47, 69);

// Absent, null or nothing but white space.
bool isBlank(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull())
        return true;
    return ns::text(v).trimmed().isEmpty();
}

// Only the first kRowCounts[s] entries of section s are read, through rowAt; the remaining slots
// are zero-filled. An empty segue means the row is handled in code or does nothing.
const MyTableViewController::Row kRows[4][5] = {
    {{"", "", "myinfo"}, {"", "", ""}},
    {{"shouHou", "退款/售后", "returnlist"}, {"Allorders", "全部订单", "dingdan"}},
    {{"Myincome", "我的账户", "shouru"}, {"myCash", "银行卡/支付密码", "tixian"}},
    {{"Rookiehelp", "新手帮助", ""},
     {"kefu", "联系客服", "tokefu"},
     {"feedback", "意见反馈", "yijian"},
     {"Set", "设       置", "setting"},
     {"lishiDingdan", "历史订单", ""}},
};
// These counts must match the filled entries of kRows. numberOfRows and rowAt both rely on them.
const int kRowCounts[4] = {2, 2, 2, 5};

} // namespace

// ---- cells --------------------------------------------------------------------------------

MyHeaderCell::MyHeaderCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    auto* row = new QHBoxLayout(this);
    // Clear of the ">" as the other rows are.
    row->setContentsMargins(15, 12, 30, 12);
    row->setSpacing(12);
    m_logo = new RoundedImageView(6, this);
    m_logo->setFixedSize(64, 64);
    auto* texts = new QVBoxLayout;
    // A name too long for the row ends in "…"; its length does not widen the row's layout.
    m_name = new Label(this);
    m_name->setFont(::Style::pixelFont(16));
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* mobileLine = new QHBoxLayout;
    m_mobile = new Label(this);
    m_mobile->setStyleSheet(QStringLiteral("color: rgb(102,102,102); font-size: 13px;"));
    m_marker = new Label(this);
    // An 8×8 box with a 4px radius draws a round dot.
    m_marker->setFixedSize(8, 8);
    m_marker->setStyleSheet(QStringLiteral("background: rgb(255,59,48); border-radius: 4px;"));
    mobileLine->addWidget(m_mobile);
    mobileLine->addWidget(m_marker);
    mobileLine->addStretch(1);
    texts->addStretch(1);
    texts->addWidget(m_name);
    texts->addLayout(mobileLine);
    texts->addStretch(1);
    row->addWidget(m_logo);
    row->addLayout(texts, 1);
    setAccessoryType(Accessory::DisclosureIndicator);
}

MyRowCell::MyRowCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    auto* row = new QHBoxLayout(this);
    // The 30px right margin matches the header cell's margin, which leaves room for the disclosure
    // indicator.
    row->setContentsMargins(15, 0, 30, 0);
    row->setSpacing(12);
    m_icon = new Label(this);
    m_icon->setFixedSize(22, 22);
    m_icon->setScaledContents(true);
    m_title = new Label(this);
    m_title->setStyleSheet(QStringLiteral("font-size: 15px;"));
    m_extra = new Label(this);
    m_extra->setStyleSheet(QStringLiteral("color: gray;"));
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    row->addWidget(m_extra);
    setAccessoryType(Accessory::DisclosureIndicator);
}

// ---- page ---------------------------------------------------------------------------------

MyTableViewController::MyTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    // cellForRow dequeues with these same identifiers and static_casts the result, so each
    // identifier must stay paired with its class.
    tableView()->registerClass<MyHeaderCell>(QStringLiteral("mycell01"));
    tableView()->registerClass<MyListTableViewCell>(QStringLiteral("mylist"));
    tableView()->registerClass<MyRowCell>(QStringLiteral("mycell02"));
}

void MyTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("我的"));
    m_accoutDic = QJsonObject();
    // The generation is recorded at load, so the first viewWillAppear does not clear the
    // still-empty state.
    m_session = SessionHooks::sessionGeneration();
    // The profile read afresh (after a sign-in, say) shows in the header at once.
    QPointer<MyTableViewController> self(this);
    // The observer is keyed on this page. The QPointer check covers a notification that arrives
    // after the page is destroyed.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("image_resh"), [self](const Notification&) {
        if (self)
            self->tableView()->reloadData();
    });
}

void MyTableViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // A changed generation means a different session since the last appearance, for example a
    // sign-out followed by another sign-in.
    if (m_session != SessionHooks::sessionGeneration()) {
        // Another seller's (or a signed-out) session: the last one's logo and figures go, and
        // the header shows who is signed in now.
        m_session = SessionHooks::sessionGeneration();
        m_accoutDic = QJsonObject();
        m_picUrl.clear();
        tableView()->reloadData();
    }
    // The two requests are independent, so their replies may come back in either order, and each
    // reply reloads the table by itself.
    requestMerchantinfo();
    requestStat();
}

void MyTableViewController::requestMerchantinfo() {
    QPointer<MyTableViewController> self(this);
    NetApi::defaultNetApi().postMerchantinfo({}, [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // If the reply is refused, the logo URL already held is kept.
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        // A shop without a logo keeps the placeholder rather than loading "(null)".
        const QJsonValue logo = Envelope::data(reply).toObject().value(QStringLiteral("shop_logo"));
        self->m_picUrl = logo.isUndefined() || logo.isNull() ? QString() : ns::text(logo);
        self->tableView()->reloadData();
    });
}

void MyTableViewController::requestStat() {
    QPointer<MyTableViewController> self(this);
    NetApi::defaultNetApi().postStat({}, [self](bool ok, const QJsonObject& reply) {
        // A failed stats request never reaches createacc, so the money figure keeps its earlier
        // value.
        if (!self || !ok)
            return; // a failed request is silent and skips the account pool
        if (!Envelope::isSuccess(reply)) {
            self->m_hud.showError(Envelope::message(reply));
            return;
        }
        const QJsonObject data = Envelope::data(reply).toObject();
        // The stats reply's keys are renamed to the ones MyListTableViewCell reads. A key missing
        // from the reply arrives as an undefined value, and inserting that into a QJsonObject
        // removes the key.
        self->m_accoutDic.insert(QStringLiteral("total_order"), data.value(QStringLiteral("order")));
        self->m_accoutDic.insert(QStringLiteral("kehu_weishang"),
                                 data.value(QStringLiteral("distributor")));
        // createacc runs only after a successful stats reply, so the account pool is never asked
        // on its own from viewWillAppear.
        self->createacc();
        self->m_hud.dismiss();
    });
}

void MyTableViewController::createacc() {
    // Reloading before the request shows the new counts while the money figure is still on its
    // way.
    tableView()->reloadData();
    QPointer<MyTableViewController> self(this);
    NetApi::defaultNetApi().postAccountpool({}, [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        if (!self->m_hud.acceptOrShowError(ok, reply, QStringLiteral("获取信息失败,请检查网络连接")))
            return;
        // "all_money" is stored under "total_money", the key the figures cell reads.
        self->m_accoutDic.insert(QStringLiteral("total_money"),
                                 Envelope::data(reply).toObject().value(QStringLiteral("all_money")));
        self->tableView()->reloadData();
        self->m_hud.dismiss();
    });
}

const MyTableViewController::Row* MyTableViewController::rowAt(const IndexPath& ip) {
    // Any out-of-range section or row gives null, and callers treat null as an empty row. For
    // example, section 3 row 5 fails because kRowCounts[3] is 5.
    if (ip.section < 0 || ip.section >= 4 || ip.row < 0 || ip.row >= kRowCounts[ip.section])
        return nullptr;
    return &kRows[ip.section][ip.row];
}

int MyTableViewController::numberOfRows(TableView*, int section) {
    return section >= 0 && section < 4 ? kRowCounts[section] : 0;
}

double MyTableViewController::heightForRow(TableView*, const IndexPath& ip) {
    // The header row is 88 high, the figures row 55, and every other row 44.
    if (ip.section == 0)
        return ip.row == 0 ? 88 : 55;
    return 44;
}

TableViewCell* MyTableViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    if (ip.section == 0 && ip.row == 0) {
        auto* cell = static_cast<MyHeaderCell*>(tv->dequeueReusableCell(QStringLiteral("mycell01")));
        tv->setSeparatorColor(QColor(216, 216, 216));
        // While m_picUrl is empty, for instance right after a session change, the "zhanwei"
        // placeholder is shown.
        ImageLoader::shared().setImage(cell->logo(), m_picUrl, ::Style::picture("zhanwei"));
        NetApi& api = NetApi::defaultNetApi();
        // The name and mobile come from the NetApi profile, not from the replies this page stores.
        const QJsonValue name = api.real_name();
        const QJsonValue mobile = api.mobile();
        if (isBlank(name)) {
            cell->name()->setText(QStringLiteral("姓名未设置"));
            // Both branches set a style because cells are reused. Without that, a name shown after
            // "姓名未设置" would stay light gray.
            cell->name()->setStyleSheet(QStringLiteral("color: lightgray;"));
        } else {
            cell->name()->setText(ns::text(name));
            cell->name()->setStyleSheet(QStringLiteral("color: %1;").arg(kNameColor.name()));
        }
        if (isBlank(mobile)) {
            cell->mobile()->setText(QStringLiteral("电话未设置"));
            cell->mobile()->setStyleSheet(QStringLiteral("font-size: 13px; color: lightgray;"));
        } else {
            cell->mobile()->setText(ns::text(mobile));
            cell->mobile()->setStyleSheet(QStringLiteral("font-size: 13px; color: rgb(102,102,102);"));
        }
        cell->marker()->setVisible(accountMarkerShown());
        return cell;
    }
    if (ip.section == 0 && ip.row == 1) {
        auto* cell = static_cast<MyListTableViewCell*>(tv->dequeueReusableCell(QStringLiteral("mylist")));
        // Until a stats reply has stored "total_order", setData is not called. The dequeued cell
        // then keeps its reset, untappable state.
        if (m_accoutDic.contains(QStringLiteral("total_order"))) {
            QPointer<MyTableViewController> self(this);
            // The block holds only a QPointer, so a tap after the page is gone does nothing.
            cell->setData(m_accoutDic, [self](int number) {
                if (self)
                    self->figureTapped(number);
            });
        }
        return cell;
    }
    auto* cell = static_cast<MyRowCell*>(tv->dequeueReusableCell(QStringLiteral("mycell02")));
    const Row* row = rowAt(ip);
    // A null row gives an empty icon and title rather than dereferencing null.
    cell->icon()->setPixmap(row ? ::Style::picture(row->icon) : QPixmap());
    cell->title()->setText(row ? QString::fromUtf8(row->title) : QString());
    cell->extra()->setHidden(true);
    return cell;
}

// The numbers are 1 for money, 2 for orders and 3 for the tab switch; any other number is ignored.
void MyTableViewController::figureTapped(int number) {
    switch (number) {
    case 1: performSegue(QStringLiteral("shouru")); break;
    case 2: performSegue(QStringLiteral("dingdan")); break;
    case 3:
        if (TabBarController* tabs = tabBarController())
            tabs->setSelectedIndex(3);
        break;
    default: break;
    }
}

void MyTableViewController::pushHidingTabBar(ViewController* vc) {
    NavigationController* nav = navigationController();
    if (!vc || !nav)
        return;
    // The pushed screen hides the bottom bar, which the page's own tab bar would otherwise keep
    // showing.
    vc->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(vc, true);
}

void MyTableViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    tv->deselectRow(ip);
    const Row* row = rowAt(ip);
    if (!row)
        return;
    // Section 3 rows 0 and 4 have empty segues, so code handles them here before the generic segue
    // step.
    if (ip.section == 3 && ip.row == 0) {
        AppDelegate* app = AppDelegate::shared();
        if (app && app->novice() && navigationController()) {
            // The help screen is kept by the application delegate and shown again later.
            app->novice()->setAutoDelete(false);
            pushHidingTabBar(app->novice());
        }
        return;
    }
    if (ip.section == 3 && ip.row == 4) {
        auto* web = new DravikWebViewController;
        web->setURL(NetApi::defaultNetApi().loadUrl());
        // The web screen is created before the navigation check, so it is deleted here when there
        // is no navigation controller to take it.
        if (!navigationController()) {
            delete web;
            return;
        }
        pushHidingTabBar(web);
        return;
    }
    // Rows with an empty segue, such as the figures row, do nothing when tapped.
    if (*row->segue)
        performSegue(QString::fromLatin1(row->segue));
}
