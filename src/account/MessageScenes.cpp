#include "account/MessageScenes.h"

#include "account/KeFuViewController.h"
#include "account/MessageViewController.h"
#include "account/MsgKeHuViewController.h"
#include "account/MsgWeiShangViewController.h"
#include "account/OpinionViewController.h"
#include "account/PendingScenes.h"
#include "platform/uikit/Storyboard.h"

namespace MessageScenes {

void registerScenes(Storyboard* sb) {
    // With no storyboard given, the one named "Main" is used.
    if (!sb)
        sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    const QString message = QLatin1String(kMessage);
    const QString kehu = QLatin1String(kMsgKeHu);
    // Each factory builds a new controller every time it is called.
    sb->registerScene(message, [] { return new MessageViewController; });
    sb->registerScene(kehu, [] { return new MsgKeHuViewController; });
    sb->registerScene(QLatin1String(kMsgWeiShang), [] { return new MsgWeiShangViewController; });
    sb->registerScene(QLatin1String(kOpinion), [] { return new OpinionViewController; });
    sb->registerScene(QLatin1String(kKeFu), [] { return new KeFuViewController; });

    using Kind = StoryboardSegue::Kind;
    sb->registerSegue(message, QStringLiteral("toliebiao"), Kind::Push,
                      QLatin1String(kOrderListScene));
    sb->registerSegue(message, QStringLiteral("toaccount"), Kind::Push,
                      QLatin1String(kAccountScene));
    sb->registerSegue(kehu, QStringLiteral("kehudetail"), Kind::Push, QStringLiteral("kehudetail"));
    sb->registerSegue(kehu, QStringLiteral("sporderdetail"), Kind::Push,
                      QStringLiteral("sporderdetail"));
    // The way in from a customer row of the relations hub.
    sb->registerSegue(QLatin1String(kContactsScene), QStringLiteral("khmsgVC"), Kind::Push, kehu);
    // This runs last, after this function's own scenes are registered.
    registerPendingScenes(sb);
}

} // namespace MessageScenes
