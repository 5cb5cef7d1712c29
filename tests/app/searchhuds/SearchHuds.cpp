/*
 * Backs the search rows' helpers. push() makes a scene through the main host and pushes it without
 * animation. It hands the screen back only once settle() finds the shared request queue empty;
 * otherwise it warns with the scene's identifier and returns nullptr.
 */
#include "app/searchhuds/SearchHuds.h"

#include "platform/net/HttpManager.h"
#include "platform/uikit/SearchBar.h"

#include <QTest>

namespace SearchHuds {

SearchBar* searchBarOf(ViewController* screen) {
    const QList<SearchBar*> bars = screen->findChildren<SearchBar*>();
    // Zero bars or several both give nullptr, so the caller cannot tell the two cases apart.
    return bars.size() == 1 ? bars.first() : nullptr;
}

ViewController* push(ScreenHost& host, const QString& scene, const QVariantMap& values) {
    ViewController* screen = ScreenHost::main()->instantiateViewControllerWithIdentifier(scene, values);
    if (!screen) {
        QWARN(qPrintable(QStringLiteral("no scene %1").arg(scene)));
        return nullptr;
    }
    host.nav->pushViewController(screen, false);
    if (!settle()) {
        QWARN(qPrintable(QStringLiteral("%1 still loads").arg(scene)));
        return nullptr;
    }
    return screen;
}

bool settle() {
    if (!QTest::qWaitFor([] { return HttpManager::defaultManager().queuedOperationCount() == 0; }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace SearchHuds
