#include "platform/uikit/WebEngine.h"

#include "platform/uikit/WebEngineSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QStandardPaths>

namespace {
struct LoaderState {
    QStringList paths;
    WebEngineFactory* factory = nullptr;
    QString error;
};

LoaderState& loaderState() {
    static LoaderState s;
    return s;
}

// The engine writes its set-up (GL type, surface, every switch it starts with) to the console
// as information each time it starts; a seller who started the app from a terminal reads it
// as something gone wrong. Its warnings and errors stay, and rules of the person's own win.
void quietStartReport() {
    if (!WebEngine::ownLoggingRules())
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
} // namespace

namespace WebEngine {

QStringList searchPaths() {
    if (!loaderState().paths.isEmpty())
        return loaderState().paths;
    QStringList dirs;
    if (QCoreApplication::instance())
        dirs << QCoreApplication::applicationDirPath();
#ifdef MERIVO_WEBENGINE_BUILD_DIR
    // Test and tool executables of the build tree live elsewhere; the module is built here.
    dirs << QStringLiteral(MERIVO_WEBENGINE_BUILD_DIR);
#endif
    return dirs;
}

void setSearchPaths(const QStringList& dirs) {
    loaderState().paths = dirs;
    loaderState().factory = nullptr; // the next page view searches again
}

void setFactory(WebEngineFactory* factory) { loaderState().factory = factory; }

bool ownLoggingRules() {
    const QString ini = QStringLiteral("qtlogging.ini");
    return !QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                   QStringLiteral("QtProject/") + ini)
                .isEmpty()
           || QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::DataPath)).filePath(ini));
}

WebEngineFactory* factory() {
    LoaderState& s = loaderState();
    if (s.factory)
        return s.factory;
    // The engine renders through OpenGL contexts shared from the start; loading it into an
    // application made without them crashes inside the engine instead of failing.
    if (QCoreApplication::instance()
        && !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        s.error = QStringLiteral("the application was started without shared OpenGL contexts");
        return nullptr;
    }
    // Whether the engine keeps its sandbox is settled before it is mapped: it reads that once.
    WebEngineSandbox::prepare();
    quietStartReport();
    s.error = QStringLiteral("%1 not found").arg(QLatin1String(kModuleName));
    for (const QString& dir : searchPaths()) {
        const QString path = QDir(dir).filePath(QLatin1String(kModuleName));
        if (!QFileInfo::exists(path))
            continue;
        // The loader stays loaded for the rest of the run: the engine cannot be unloaded.
        auto* loader = new QPluginLoader(path, QCoreApplication::instance());
        s.factory = qobject_cast<WebEngineFactory*>(loader->instance());
        if (s.factory)
            return s.factory;
        s.error = loader->errorString();
        qWarning("browser engine module %s: %s", qUtf8Printable(path), qUtf8Printable(s.error));
        break;
    }
    return nullptr;
}

QString errorString() { return loaderState().error; }

} // namespace WebEngine
