#pragma once
// The app's own style sheet over every widget, as the app runs, for the life of the returned
// guard: what a screen sets on its widgets is then tested against what the sheet sets on all.
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

inline auto appStyleSheet() {
    const QString source = qEnvironmentVariable("MERIVO_SOURCE_DIR"); // set by CTest
    if (source.isEmpty())
        qFatal("run through ctest, or set MERIVO_SOURCE_DIR");
    QFile sheet(source + QStringLiteral("/resources/style/merivo.qss"));
    if (!sheet.open(QIODevice::ReadOnly))
        qFatal("no style sheet at %s", qPrintable(sheet.fileName()));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return qScopeGuard([] { qApp->setStyleSheet({}); });
}
