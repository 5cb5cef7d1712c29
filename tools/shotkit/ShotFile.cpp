/*
 * Reads the OUTDIR argument, saves widget grabs as PNG files and waits for conditions, reporting
 * each failure on stderr.
 */
#include "ShotFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace shots {

QString outDir(const char* tool) {
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", tool);
        return {};
    }
    // mkpath also makes missing parent folders; its result is not checked, so a folder that cannot
    // be made shows up later as a failed save.
    QDir().mkpath(args.at(1));
    return args.at(1);
}

bool save(QWidget* widget, const QString& dir, const QString& name, int settleMs) {
    if (settleMs > 0)
        QTest::qWait(settleMs);
    else
        QCoreApplication::processEvents();
    const QString path = QDir(dir).filePath(name);
    if (!widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(path));
        return false;
    }
    // Each saved path goes to stdout on its own line.
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool waitFor(const std::function<bool()>& done, const char* what, int timeoutMs) {
    if (QTest::qWaitFor(done, timeoutMs))
        return true;
    std::fprintf(stderr, "%s: %s did not happen\n", qPrintable(QCoreApplication::applicationName()), what);
    return false;
}

} // namespace shots
