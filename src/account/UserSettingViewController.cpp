/*
 * Shows a grouped settings table. Section 0 holds the version row and the cache-size row, section
 * 1 two switches and section 2 one switch. Each switch writes "1" or "0" to its defaults key and
 * posts "fixstate". The footer button posts the logout request; on success it sets m_isout and
 * pops to the root, and viewDidDisappear then calls signOut. Without a navigation controller,
 * signOut runs at once.
 */
#include "account/UserSettingViewController.h"

#include "core/AppDelegate.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpManager.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TabBarController.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>

namespace {

// Pairs a switch's defaults key with its row title.
struct SwitchRow {
    const char* key;
    const char* title;
};
// Section 1 rows 0 and 1, then section 2 row 0.
const SwitchRow kSwitches[3] = {
    {"user_NOT", "接收推送消息"}, {"user_login", "保持登录"}, {"user_baocun", "保存退出状态"}};

// Only the exact text "1" reads as on, so a missing key shows the switch off.
bool isOn(const char* key) {
    return UserDefaults::standardUserDefaults().stringForKey(QLatin1String(key)) == u"1";
}

// Stores text rather than booleans so that isOn and the sign-in flags agree. "fixstate" is posted
// after the defaults are synchronised.
void writeSwitch(const char* key, bool on) {
    UserDefaults& d = UserDefaults::standardUserDefaults();
    d.setObject(on ? QStringLiteral("1") : QStringLiteral("0"), QLatin1String(key));
    d.synchronize();
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("fixstate"));
}

// Section 1 row r maps to switch r, section 2 to switch 2, and section 0 to -1, which marks the
// version and cache rows.
int switchIndex(const IndexPath& ip) {
    if (ip.section == 1)
        return ip.row;
    return ip.section == 2 ? 2 : -1;
}

} // namespace

SettingCell::SettingCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    setSelectionHighlight(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    m_label = new Label(this);
    m_switch = new Switch(this);
    row->addWidget(m_label, 1);
    row->addWidget(m_switch);
}

UserSettingViewController::UserSettingViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    // All five reuse identifiers share SettingCell; the id only separates the rows' reuse pools.
    for (const char* id : {"cell1", "cell2", "cell3", "cell4", "cell5"})
        tableView()->registerClass<SettingCell>(QLatin1String(id));
    setTitle(QStringLiteral("设置"));
}

void UserSettingViewController::viewDidLoad() {
    auto* footer = new QWidget;
    footer->setFixedHeight(44);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(15, 0, 15, 0);
    m_signOut = new Button(QStringLiteral("退出登录"), footer);
    m_signOut->setFixedHeight(44);
    m_signOut->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(255,41,104); border-radius: 5px; }"));
    layout->addWidget(m_signOut);
    connect(m_signOut, &QPushButton::clicked, this, [this] { checkOut(); });
    tableView()->setTableFooterView(footer);
    m_isout = false;
}

// Sections 0 and 1 have two rows, section 2 has one, and any other section has none.
int UserSettingViewController::numberOfRows(TableView*, int section) {
    return section == 2 ? 1 : (section >= 0 && section < 2 ? 2 : 0);
}

// Adds the image loader's disk size to the URL cache size in bytes and converts to MiB. For
// example, 3,145,728 bytes gives 3.0.
double UserSettingViewController::cacheSizeMB() {
    const qint64 bytes = ImageLoader::shared().diskSize() +
                         HttpManager::defaultManager().urlCache().size();
    return double(bytes) / 1024.0 / 1024.0;
}

QString UserSettingViewController::versionText() {
    return QStringLiteral("V%1").arg(QCoreApplication::applicationVersion());
}

TableViewCell* UserSettingViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    static const char* ids[3][2] = {{"cell1", "cell2"}, {"cell3", "cell4"}, {"cell5", nullptr}};
    // Indices are clamped into the table, and the nullptr at [2][1] falls back to "cell5".
    const char* id = ids[qBound(0, ip.section, 2)][qBound(0, ip.row, 1)];
    auto* cell = static_cast<SettingCell*>(tv->dequeueReusableCell(QLatin1String(id ? id : "cell5")));
    // A reused cell still carries the handler of the row it showed before. Dropping it keeps one
    // toggle from writing another row's key.
    cell->toggle()->disconnect(this);
    const int s = switchIndex(ip);
    if (s < 0) {
        cell->toggle()->hide();
        // Row 0 shows the version and row 1 the cache size with one decimal.
        cell->label()->setText(ip.row == 0 ? versionText()
                                           : QStringLiteral("缓存%1M").arg(cacheSizeMB(), 0, 'f', 1));
        return cell;
    }
    cell->toggle()->show();
    cell->label()->setText(QString::fromUtf8(kSwitches[s].title));
    // The state is set before the handler is connected, so showing a row never writes the defaults
    // or posts "fixstate".
    cell->toggle()->setChecked(isOn(kSwitches[s].key));
    connect(cell->toggle(), &QCheckBox::toggled, this, [this, s](bool on) {
        if (s == 0) tongzhi(on);
        else if (s == 1) zidongdeng(on);
        else zhuangtai(on);
    });
    return cell;
}

// Each switch handler writes only its own row's key.
void UserSettingViewController::tongzhi(bool on) { writeSwitch(kSwitches[0].key, on); }
void UserSettingViewController::zidongdeng(bool on) { writeSwitch(kSwitches[1].key, on); }
void UserSettingViewController::zhuangtai(bool on) { writeSwitch(kSwitches[2].key, on); }

// Only the cache row responds to selection; the switch rows act through their toggles.
void UserSettingViewController::didSelectRow(TableView*, const IndexPath& ip) {
    if (ip.section == 0 && ip.row == 1)
        clearCaches();
}

void UserSettingViewController::clearCaches() {
    // The size is taken before clearing so the alert reports how much was freed. The reload then
    // shows the new, smaller size.
    const double before = cacheSizeMB();
    HttpManager::defaultManager().removeAllCachedResponses();
    ImageLoader::shared().clearMemory();
    ImageLoader::shared().clearDisk();
    Alert::showAlert(QStringLiteral("提示"), QStringLiteral("已清除%1M").arg(before, 0, 'f', 1),
                     QStringLiteral("确定"));
    tableView()->reloadData();
}

void UserSettingViewController::checkOut() {
    setFocus(); // ends editing
    QPointer<UserSettingViewController> self(this);
    // The hud is captured by value, and the QPointer lets a reply arriving after the screen is
    // gone do nothing beyond the hud's error handling.
    NetApi::defaultNetApi().postLogout({}, [self, hud = m_hud](bool ok, const QJsonObject& reply) {
        if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()) || !self)
            return;
        // The flag must be set before popping, because viewDidDisappear is what performs the
        // sign-out in that path.
        self->m_isout = true;
        if (NavigationController* nav = self->navigationController())
            nav->popToRootViewController(false); // the screen disappears and signs out
        else
            self->signOut();
    });
}

void UserSettingViewController::viewDidDisappear(bool animated) {
    TableViewController::viewDidDisappear(animated);
    if (m_isout)
        signOut();
}

void UserSettingViewController::signOut() {
    // Clearing the flag first means a later disappearance will not run the sign-out a second time.
    m_isout = false; // once
    // The tab bar is moved back to its first tab before the session ends.
    if (AppDelegate* app = AppDelegate::shared(); app && app->tabBar())
        app->tabBar()->setSelectedIndex(0);
    // The full session end: queued requests cancelled, late replies ignored, keys, cart,
    // partner, profile and URL caches cleared, the sign-in screen shown, the badge removed.
    NetApi::defaultNetApi().tuiChu();
}
