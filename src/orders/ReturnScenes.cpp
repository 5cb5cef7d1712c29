#include "orders/ReturnScenes.h"

#include "orders/FaHuoTableViewController.h"
#include "orders/KuaiDiTableViewController.h"
#include "orders/RejectedViewController.h"
#include "orders/ReturnListViewController.h"
#include "orders/TuiHuoViewController.h"
#include "orders/TuihuoDetailTableViewController.h"
#include "platform/uikit/Storyboard.h"

namespace ReturnScenes {

void registerScenes(Storyboard* sb) {
    if (!sb)
        sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    using Kind = StoryboardSegue::Kind;
    sb->registerScene(QStringLiteral("returnList"), [] { return new ReturnListViewController; });
    sb->registerScene(QStringLiteral("tuihuoDetail"), [] { return new TuihuoDetailTableViewController; });
    sb->registerSegue(QStringLiteral("returnList"), QStringLiteral("tuihuoDetail"), Kind::Push,
                      QStringLiteral("tuihuoDetail"));
    sb->registerSegue(QStringLiteral("tuihuoDetail"), QStringLiteral("sporderdetail"), Kind::Push,
                      QStringLiteral("sporderdetail"));
    sb->registerScene(QStringLiteral("FaHuo"), [] { return new FaHuoTableViewController; });
    sb->registerScene(QStringLiteral("KuaiDi"), [] { return new KuaiDiTableViewController; });
    sb->registerScene(QStringLiteral("tuihuo"), [] { return new TuiHuoViewController; });
    sb->registerScene(QStringLiteral("rejected"), [] { return new RejectedViewController; });
}

} // namespace ReturnScenes
