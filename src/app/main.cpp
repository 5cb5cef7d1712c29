// Process entry: options, configuration, data folder, then the application loop.
#include "finance/AppScenes.h"
#include "core/AppDelegate.h"
#include "core/alipay/RSADataSigner.h"
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SdkEnvironment.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

struct Options {
    QCommandLineOption config{"config",
                              "JSON configuration file (back-end endpoint, addresses, "
                              "service keys).",
                              "FILE"};
    QCommandLineOption dataDir{"data-dir",
                               "Data folder for settings, archives and caches "
                               "(default: the user's application data folder).",
                               "DIR"};

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription("Merivo: the seller app for social micro-commerce.");
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(config);
        parser.addOption(dataDir);
    }
};

// Options Qt's GUI application takes for itself (it removes them from the arguments).
bool isQtOption(const QString& name) {
    static const QStringList names{
        "platform",  "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry",
        "qwindowicon", "qwindowtitle",     "reverse",       "session",  "display",
        "geometry",  "style",              "stylesheet",    "widgetcount", "qmljsdebugger",
        "nograb",    "dograb",             "sync",          "name",     "title",
        "visual"};
    return names.contains(name);
}

// The options are judged before any GUI exists, so that help, version and mistakes answer
// without a display. Returns the exit code when the process should end here.
std::optional<int> parseOptions(int argc, char* argv[], QCommandLineParser& parser,
                                const Options& options) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    options.addTo(parser);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const bool parsed = parser.parse(args);
    QStringList unknown;
    for (const QString& name : parser.unknownOptionNames())
        if (!isQtOption(name))
            unknown << name;
    if (parsed && unknown.isEmpty()) {
        const bool help = parser.isSet("help") || parser.isSet("help-all");
        if (!help && !parser.isSet("version"))
            return std::nullopt;
        QCoreApplication core(argc, argv);
        if (help)
            parser.showHelp(0);
        parser.showVersion();
    }
    const QString error = !parsed ? parser.errorText()
                                  : QStringLiteral("Unknown option '%1'.").arg(unknown.first());
    std::fprintf(stderr, "merivo: %s\nTry 'merivo --help' for the options.\n",
                 qPrintable(error));
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName("merivo");
    QCoreApplication::setApplicationVersion("1.0.0");
    const Options options;
    QCommandLineParser parser;
    if (const std::optional<int> code = parseOptions(argc, argv, parser, options))
        return *code;

    if (parser.isSet(options.config)) {
        QString error;
        if (!AppConfig::instance().load(parser.value(options.config), &error)) {
            std::fprintf(stderr, "merivo: %s\n", qPrintable(error));
            return 2;
        }
    }

    // The browser engine, loaded when a page is first shown, shares the GUI's GL contexts;
    // Qt wants that said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QString dataDir = parser.value(options.dataDir);
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!Paths::setDataDir(dataDir)) {
        std::fprintf(stderr, "merivo: cannot use %s as the data folder\n", qPrintable(dataDir));
        return 2;
    }
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));

    Style::apply(app);
    Application::sharedApplication().followApplicationState(&app);
    Application::sharedApplication().quitOnTerminationSignals();

    // Scenes of "Main": the stand-ins first, so each subsystem's own replace them.
    registerAppScenes();

    // Outside apps are played by small dialogs; a configured stand-in key signs Alipay's
    // answers so that a demo payment can verify.
    sdk::setInteractive(true);
    // No push server stands behind the push client here: it accepts every alias request.
    PushService::shared().setAutoAnswer(0);
    const QString standInKey = AppConfig::instance().string(AppConfig::kAlipayStandInSignKey);
    if (!standInKey.isEmpty()) {
        AlipaySDK::defaultService().setResultSigner([standInKey](const QString& content) {
            const QString escaped = RSADataSignerWithPrivateKey(standInKey).signString(content);
            return QUrl::fromPercentEncoding(escaped.toLatin1());
        });
    }

    AppDelegate delegate;
    // The start-up benchmark's probe: report the first painted frame, then quit (or, with
    // "idle", stay for the benchmark to look at the idle process).
    if (qEnvironmentVariableIsSet("MERIVO_BENCH_FIRST_FRAME")) {
        const bool stay = qgetenv("MERIVO_BENCH_FIRST_FRAME") == "idle";
        QObject::connect(&delegate, &AppDelegate::firstFramePainted, &app, [&app, stay] {
            std::printf("first-frame\n");
            std::fflush(stdout);
            if (!stay)
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
        });
    }
    delegate.applicationDidFinishLaunchingWithOptions(
        Application::sharedApplication().launchOptions());
    QTimer::singleShot(0, &app, [] {
        std::fprintf(stderr, "merivo: running, data folder %s\n", qPrintable(Paths::dataDir()));
    });
    return app.exec();
}
