/*
 * Registers the dashboard and money scenes of "Main", the kind picker of "Second", and every push
 * segue between them. The fixed scenes are registered first, then each entry of kWays in turn.
 * When a way's target scene is still missing and the entry names a title, that scene gets a titled
 * empty screen first. After that the segue is registered. The hasScene check therefore sees every
 * scene registered directly here or by any subsystem before this call.
 */
#include "finance/FinanceScenes.h"

#include "finance/AccountViewController.h"
#include "finance/BaoBiaoTypeVC.h"
#include "finance/BindCardViewController.h"
#include "finance/ChongZhiViewController.h"
#include "finance/CollectionController.h"
#include "finance/CustomFindController.h"
#include "finance/HmoeViewController.h"
#include "finance/MyInComeViewController.h"
#include "finance/MycardViewController.h"
#include "finance/ReviseCodeViewController.h"
#include "finance/SettingCodeViewController.h"
#include "finance/SpAccountController.h"
#include "finance/SpapplyCashController.h"
#include "finance/TiXianDViewController.h"
#include "platform/uikit/Storyboard.h"

namespace FinanceScenes {
namespace {

// A titled empty screen for a way on whose screen no subsystem has registered yet.
class PendingScreen : public ViewController {
public:
    // Shows only its title and has no content of its own.
    explicit PendingScreen(const QString& title) { setTitle(title); }
};

// One push segue, from a source scene to a target scene under a segue name.
struct Way {
    const char* source;
    const char* segue;
    const char* scene;
    // The title is used only when no factory for the scene exists by the time its way is
    // registered.
    const char* standInTitle; // nullptr: the scene is registered here or elsewhere
};

// Two ways both lead to kBindCard and two to kRecords, each from a different source. Registration
// handles them independently.
const Way kWays[] = {
    {kHome, "shouyi", kIncome, nullptr},
    {kHome, "yaoqingma", "jiaruGongying", "使用邀请码"},
    {kHome, "fabu", "fabupro", "发布商品"},
    {kHome, "baobiao", kStatistics, nullptr},
    {kHome, "wsshenqing", "weishangYaoqing", "微商邀请"},
    {kHome, "xiaoxi", "message", "消息"},
    {kStatistics, "custom", kCustomFind, nullptr},
    {kIncome, "shourujilu", kRecords, nullptr},
    {kIncome, "chongzhi", kRecharge, nullptr},
    {kIncome, "spapply", kWithdraw, nullptr},
    {kIncome, "tixianjilu", kDetails, nullptr},
    {kAccount, "bindCard", kBindCard, nullptr},
    {kAccount, "myCard", kCardList, nullptr},
    {kAccount, "setPayPassWord", kSetPayPassword, nullptr},
    {kAccount, "fixPayPassWord", kFixPayPassword, nullptr},
    {kCardList, "changeCard", kBindCard, nullptr},
    {kFixPayPassword, "setPass", kSetPayPassword, nullptr},
    {kWithdraw, "tixianLishi", kRecords, nullptr},
};

} // namespace

void registerScenes() {
    // Every scene and segue below except the kind picker goes into this "Main" storyboard.
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    sb->registerScene(QLatin1String(kHome), [] { return new HmoeViewController; });
    sb->registerScene(QLatin1String(kStatistics), [] { return new CollectionController; });
    sb->registerScene(QLatin1String(kCustomFind), [] { return new CustomFindController; });
    sb->registerScene(QLatin1String(kIncome), [] { return new MyInComeViewController; });
    sb->registerScene(QLatin1String(kRecords), [] { return new SpAccountController; });
    sb->registerScene(QLatin1String(kDetails), [] { return new TiXianDViewController; });
    // Replaces the My page's stand-in for "tixian".
    sb->registerScene(QLatin1String(kAccount), [] { return new AccountViewController; });
    sb->registerScene(QLatin1String(kCardList), [] { return new MycardViewController; });
    sb->registerScene(QLatin1String(kBindCard), [] { return new BindCardViewController; });
    sb->registerScene(QLatin1String(kSetPayPassword), [] { return new SettingCodeViewController; });
    sb->registerScene(QLatin1String(kWithdraw), [] { return new SpapplyCashController; });
    sb->registerScene(QLatin1String(kRecharge), [] { return new ChongZhiViewController; });
    sb->registerScene(QLatin1String(kFixPayPassword), [] { return new ReviseCodeViewController; });
    // The kind picker lives in "Second" and has no way here. Reaching it does not use these
    // segues.
    Storyboard::storyboardWithName(QStringLiteral("Second"))
        ->registerScene(QLatin1String(kKindPicker), [] { return new BaoBiaoTypeVC; });

    // The order matters: a scene registered inside this loop exists for any later entry that
    // shares it.
    for (const Way& w : kWays) {
        const QString scene = QLatin1String(w.scene);
        // A scene that already exists is never replaced, whether it was registered above or
        // elsewhere.
        if (w.standInTitle && !sb->hasScene(scene)) {
            const QString title = QString::fromUtf8(w.standInTitle);
            sb->registerScene(scene, [title] { return new PendingScreen(title); });
        }
        // The segue is registered whether or not an empty screen was just added.
        sb->registerSegue(QLatin1String(w.source), QLatin1String(w.segue), StoryboardSegue::Kind::Push, scene);
    }
}

} // namespace FinanceScenes
