// Process entry: options, configuration, data folder, then the application loop.
#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>
#include <QWidget>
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

    QWidget window;
    window.setWindowTitle("Merivo");
    window.resize(375, 667);
    window.show();
    return app.exec();
}
