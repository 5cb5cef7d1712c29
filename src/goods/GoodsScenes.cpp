#include "goods/GoodsScenes.h"

#include "account/ShopScenes.h"
#include "goods/GoodsManageViewController.h"
#include "platform/uikit/Storyboard.h"

namespace {

// Titled stand-ins for screens whose subsystems register them later (or not yet); a later
// registration of the same scene replaces them.
class PendingGoodsEditor : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString product_id READ product_id WRITE setProduct_id)
public:
    PendingGoodsEditor() { setTitle(QStringLiteral("发布商品")); }
    QString product_id() const { return m_productId; }
    void setProduct_id(const QString& id) { m_productId = id; }

private:
    QString m_productId;
};

class PendingInviteCode : public ViewController {
public:
    PendingInviteCode() { setTitle(QStringLiteral("使用邀请码")); }
};

} // namespace

namespace GoodsScenes {

void registerScenes() {
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    const QString tab = QLatin1String(GoodsManageViewController::kScene);
    sb->registerScene(tab, [] { return new GoodsManageViewController; });
    if (!sb->hasScene(QStringLiteral("fabupro")))
        sb->registerScene(QStringLiteral("fabupro"), [] { return new PendingGoodsEditor; });
    if (!sb->hasScene(QStringLiteral("jiaruGongying")))
        sb->registerScene(QStringLiteral("jiaruGongying"), [] { return new PendingInviteCode; });
    using Kind = StoryboardSegue::Kind;
    sb->registerSegue(tab, QStringLiteral("shopset"), Kind::Push, QLatin1String(ShopScenes::kShopSetting));
    sb->registerSegue(tab, QStringLiteral("fabu"), Kind::Push, QStringLiteral("fabupro"));
    sb->registerSegue(tab, QStringLiteral("yaoqingma"), Kind::Push, QStringLiteral("jiaruGongying"));
}

} // namespace GoodsScenes

#include "GoodsScenes.moc"
