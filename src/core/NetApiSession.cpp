// The session side of NetApi: who is signed in, the cached profile, the local sign-out and
// the shared day texts. Declared in NetApi.h.
#include "core/NetApi.h"

#include "core/AppDelegate.h"
#include "core/ContactApi.h"
#include "core/Envelope.h"
#include "core/SessionHooks.h"
#include "core/ShopCar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"

namespace {

// A fresh Profile holds undefined in every field except bank, which starts as the empty text;
// clearProfileCache restores exactly this state by assigning a new default Profile.
struct Profile {
    QJsonValue user_name = QJsonValue(QJsonValue::Undefined);
    QJsonValue email = QJsonValue(QJsonValue::Undefined);
    QJsonValue mobile = QJsonValue(QJsonValue::Undefined);
    QJsonValue real_name = QJsonValue(QJsonValue::Undefined);
    QJsonValue user_head = QJsonValue(QJsonValue::Undefined);
    QJsonValue bank = QJsonValue(QStringLiteral(""));
    QJsonValue tixianCode = QJsonValue(QJsonValue::Undefined);
};

// A function-local static, created on first use, so every NetApi accessor and setter reads and
// writes the same single cache for the whole process.
Profile& profile() {
    static Profile p;
    return p;
}

UserDefaults& sessionDefaults() { return UserDefaults::standardUserDefaults(); }

} // namespace

// Built once on first call; clearSession removes each of these keys, and any key not listed here
// survives a sign-out.
const QStringList& NetApi::sessionKeys() {
    static const QStringList keys{QStringLiteral("user_sid"),   QStringLiteral("user_shopid"),
                                  QStringLiteral("user_mob"),   QStringLiteral("token"),
                                  QStringLiteral("user_openid"), QStringLiteral("username"),
                                  QStringLiteral("real_name")};
    return keys;
}

// All three registrations call back into this instance through the captured this, so it must
// outlive them: the "user_info_cd" notification and the profile-refresh hook both refetch the
// profile, and the sign-out hook runs the local sign-out.
void NetApi::startSession() {
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("user_info_cd"), [this](const Notification&) { createUserInfo123(); });
    SessionHooks::setProfileRefreshHandler([this] { createUserInfo123(); });
    SessionHooks::setSignOutHandler([this] { signOutLocally(); });
}

QJsonValue NetApi::getUserSid() const { return sessionDefaults().objectForKey(QStringLiteral("user_sid")); }

// A stored null counts as signed out, like an absent key; any other stored value, including an
// empty text or 0, counts as signed in.
bool NetApi::isLogined() const {
    const QJsonValue sid = getUserSid();
    return !sid.isUndefined() && !sid.isNull();
}

QJsonValue NetApi::getWxOpenid() const {
    return sessionDefaults().objectForKey(QStringLiteral("user_openid"));
}

// Sends "userinfo" with empty params, so the body carries only the token. On failure or a
// non-success envelope nothing changes and no "image_resh" is posted. A key missing from data
// reads as undefined, so it resets that field. The notification comes after every field is
// written, so observers see the new values.
void NetApi::createUserInfo123() {
    postUserinfo({}, [](bool ok, const QJsonObject& reply) {
        if (!ok || !Envelope::isSuccess(reply, Envelope::Code))
            return;
        const QJsonObject data = Envelope::data(reply).toObject();
        Profile& p = profile();
        p.user_name = data.value(QStringLiteral("user_name"));
        p.email = data.value(QStringLiteral("email"));
        p.mobile = data.value(QStringLiteral("mobile"));
        p.real_name = data.value(QStringLiteral("real_name"));
        p.tixianCode = data.value(QStringLiteral("is_set_pay"));
        p.bank = data.value(QStringLiteral("bank"));
        p.user_head = ns::text(data, QStringLiteral("portrait"));
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("image_resh"));
    });
}

QJsonValue NetApi::user_name() const { return profile().user_name; }
QJsonValue NetApi::email() const { return profile().email; }
QJsonValue NetApi::mobile() const { return profile().mobile; }
QJsonValue NetApi::real_name() const { return profile().real_name; }
QJsonValue NetApi::user_head() const { return profile().user_head; }
QJsonValue NetApi::bank() const { return profile().bank; }
QJsonValue NetApi::tixianCode() const { return profile().tixianCode; }
void NetApi::setUser_name(const QJsonValue& v) { profile().user_name = v; }
void NetApi::setEmail(const QJsonValue& v) { profile().email = v; }
void NetApi::setMobile(const QJsonValue& v) { profile().mobile = v; }
void NetApi::setReal_name(const QJsonValue& v) { profile().real_name = v; }
void NetApi::setUser_head(const QJsonValue& v) { profile().user_head = v; }
void NetApi::setBank(const QJsonValue& v) { profile().bank = v; }
void NetApi::setTixianCode(const QJsonValue& v) { profile().tixianCode = v; }

// Assigning a default Profile puts bank back to "" and every other field back to undefined.
void NetApi::clearProfileCache() { profile() = Profile(); }

void NetApi::clearSession() {
    // Replies still on their way belong to the ended session: they must not refill anything.
    SessionHooks::endSessionGeneration();
    // An upload still running would let the server act for a session the user has left.
    http().cancelAllTransfers();
    // Only the session keys go; the stored switches, "user_head" and the tab remain in the
    // defaults.
    UserDefaults& d = sessionDefaults();
    for (const QString& key : sessionKeys())
        d.removeObjectForKey(key);
    ShopCar::defaultShopCar().clearForSignOut();
    ContactApi::shareInstance().clearForSignOut();
    clearProfileCache();
    http().removeAllCachedResponses();
    // Saving comes last, so that one write persists all the removals made above.
    d.synchronize();
}

// Each step that needs the app delegate is skipped when it is null, but clearSession always runs.
void NetApi::signOutLocally() {
    AppDelegate* app = AppDelegate::shared();
    if (app)
        app->setIsFromOut(true);
    // The sign-in root is swapped in before the session data is cleared, and only when both the
    // window and the root controller exist.
    if (app && app->window() && app->viewCont())
        setCustomAnimation(app->window(), app->viewCont());
    clearSession();
    // The old session's screens go with it; the emptied cart shows no badge.
    if (app) {
        app->popTabsToRoots();
        app->closeWindowOverlays();
        app->applyCartBadge();
    }
}

void NetApi::setCustomAnimation(Window* window, ViewController* newRoot,
                                const QString& transitionType) {
    // Without a window nothing is swapped.
    if (!window)
        return;
    // "moveIn" from the right over 0.8 s is the only transition the app uses.
    window->setRootViewController(newRoot, transitionType == u"moveIn");
}

// The day comes from the app's Clock converted to local time, so whatever that clock reports
// decides the text.
QString NetApi::getToday() {
    return Clock::instance().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString NetApi::getyesterDay() {
    // The calendar day before today: 86400 s back names the wrong day after a clock change.
    const QDate today = Clock::instance().now().toLocalTime().date();
    return today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

// Keeps the current year and month and sets the day to 1; any day in month 3 gives "<year>-03-01".
QString NetApi::getfristDay() {
    const QDate today = Clock::instance().now().toLocalTime().date();
    return QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
}
