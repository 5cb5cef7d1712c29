// Process entry: options, configuration, data folder, then the application loop.
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("merivo");
    QApplication::setApplicationVersion("1.0.0");

    QCommandLineParser parser;
    parser.setApplicationDescription("Merivo seller app");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption configOpt("config", "JSON configuration file (back-end endpoint, keys).",
                                 "FILE");
    QCommandLineOption dataOpt("data-dir", "Data folder (settings, archives, caches).", "DIR");
    parser.addOption(configOpt);
    parser.addOption(dataOpt);
    parser.process(app);

    QString dataDir = parser.value(dataOpt);
    if (dataDir.isEmpty())
        dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    Paths::setDataDir(dataDir);
    UserDefaults::standardUserDefaults().load(Paths::filePath("defaults.json"));

    if (parser.isSet(configOpt)) {
        QString error;
        if (!AppConfig::instance().load(parser.value(configOpt), &error)) {
            std::fprintf(stderr, "merivo: %s\n", qPrintable(error));
            return 2;
        }
    }

    Style::apply(app);
    Application::sharedApplication().followApplicationState(&app);
    Window window;
    window.setWindowTitle("Merivo");
    window.makeKeyAndVisible();
    return app.exec();
}
