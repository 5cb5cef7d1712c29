#include "ShotFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace shots {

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
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace shots
