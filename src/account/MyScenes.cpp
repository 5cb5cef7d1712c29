#include "account/MyScenes.h"

#include "account/FixPassWordViewController.h"
#include "account/MobileBindViewController.h"
#include "account/MyInfoViewController.h"
#include "account/MyTableViewController.h"
#include "account/UserSettingViewController.h"
#include "platform/uikit/Storyboard.h"

namespace {

// A titled empty screen standing in for one whose subsystem has not registered it.
class PendingScreen : public ViewController {
public:
    explicit PendingScreen(const QString& title) { setTitle(title); }
};

struct Target {
    const char* segue;
    const char* scene;
    const char* title;
};

// Segue names need not match scene names: "dingdan" pushes "orderList" and "tokefu" pushes "kefu".
const Target kTargets[] = {
    {"myinfo", "myinfo", "个人信息"},
    {"returnlist", "returnList", "退货列表"},
    {"dingdan", "orderList", "订单列表"},
    {"shouru", "myincome", "我的账户"},
    {"tixian", "account", "银行卡/支付密码"},
    {"tokefu", "kefu", "联系客服"},
    {"yijian", "opinion", "意见反馈"},
    {"setting", "setting", "设置"},
};

const Target kInfoTargets[] = {
    {"mobile_bind", "mobile_bind", "手机号/登陆名"},
    {"fixmi", "fixmi", "修改密码"},
};

// Segues from source to each target's scene; a scene nobody has registered gets its stand-in.
template <std::size_t N>
void link(Storyboard* sb, const QString& source, const Target (&targets)[N]) {
    for (const Target& t : targets) {
        const QString scene = QLatin1String(t.scene);
        // An existing scene such as "setting" is kept, so only scenes missing at this moment get a
        // PendingScreen.
        if (!sb->hasScene(scene)) {
            const QString title = QString::fromUtf8(t.title);
            // The factory keeps its own copy of the title, because the lambda captures the QString
            // by value.
            sb->registerScene(scene, [title] { return new PendingScreen(title); });
        }
        sb->registerSegue(source, QLatin1String(t.segue), StoryboardSegue::Kind::Push, scene);
    }
}

} // namespace

void MyScenes::registerScenes(Storyboard* sb) {
    // A null argument falls back to the storyboard named "Main".
    if (!sb)
        sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    const QString page = QLatin1String(kMyPage);
    sb->registerScene(page, [] { return new MyTableViewController; });
    sb->registerScene(QStringLiteral("setting"), [] { return new UserSettingViewController; });
    sb->registerScene(QStringLiteral("myinfo"), [] { return new MyInfoViewController; });
    sb->registerScene(QStringLiteral("mobile_bind"), [] { return new MobileBindViewController; });
    sb->registerScene(QStringLiteral("fixmi"), [] { return new FixPassWordViewController; });
    link(sb, page, kTargets);
    link(sb, QStringLiteral("myinfo"), kInfoTargets); // the personal-info screen's ways on
}
