#include "finance/FinanceScenes.h"

#include "finance/BaoBiaoTypeVC.h"
#include "finance/CollectionController.h"
#include "finance/CustomFindController.h"
#include "finance/HmoeViewController.h"
#include "finance/MyInComeViewController.h"
#include "finance/SpAccountController.h"
#include "finance/TiXianDViewController.h"
#include "platform/uikit/Storyboard.h"

namespace FinanceScenes {
namespace {

// A titled empty screen for a way on whose screen no subsystem has registered yet.
class PendingScreen : public ViewController {
public:
    explicit PendingScreen(const QString& title) { setTitle(title); }
};

struct Way {
    const char* source;
    const char* segue;
    const char* scene;
    const char* standInTitle; // nullptr: the scene is registered here or elsewhere
};

const Way kWays[] = {
    {kHome, "shouyi", kIncome, nullptr},
    {kHome, "yaoqingma", "jiaruGongying", "使用邀请码"},
    {kHome, "fabu", "fabupro", "发布商品"},
    {kHome, "baobiao", kStatistics, nullptr},
    {kHome, "wsshenqing", "weishangYaoqing", "微商邀请"},
    {kHome, "xiaoxi", "message", "消息"},
    {kStatistics, "custom", kCustomFind, nullptr},
    {kIncome, "shourujilu", kRecords, nullptr},
    {kIncome, "chongzhi", "chongzhi", "充值"},
    {kIncome, "spapply", "spapply", "提现"},
    {kIncome, "tixianjilu", kDetails, nullptr},
};

} // namespace

void registerScenes() {
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    sb->registerScene(QLatin1String(kHome), [] { return new HmoeViewController; });
    sb->registerScene(QLatin1String(kStatistics), [] { return new CollectionController; });
    sb->registerScene(QLatin1String(kCustomFind), [] { return new CustomFindController; });
    sb->registerScene(QLatin1String(kIncome), [] { return new MyInComeViewController; });
    sb->registerScene(QLatin1String(kRecords), [] { return new SpAccountController; });
    sb->registerScene(QLatin1String(kDetails), [] { return new TiXianDViewController; });
    Storyboard::storyboardWithName(QStringLiteral("Second"))
        ->registerScene(QLatin1String(kKindPicker), [] { return new BaoBiaoTypeVC; });

    for (const Way& w : kWays) {
        const QString scene = QLatin1String(w.scene);
        if (w.standInTitle && !sb->hasScene(scene)) {
            const QString title = QString::fromUtf8(w.standInTitle);
            sb->registerScene(scene, [title] { return new PendingScreen(title); });
        }
        sb->registerSegue(QLatin1String(w.source), QLatin1String(w.segue), StoryboardSegue::Kind::Push, scene);
    }
}

} // namespace FinanceScenes
