#pragma once
// Pastes into every multi-line field of a screen from a clipboard that no program owns (the
// desktop then hands over data of no format at all) and answers what went wrong: a field that
// is not the app's TextView, or whose text the paste changed. A crash fails the test anyway.
#include "platform/uikit/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

inline QStringList pasteNothingInto(QWidget* screen) {
    QStringList faults;
    QList<QWidget*> fields;
    for (QPlainTextEdit* f : screen->findChildren<QPlainTextEdit*>())
        fields << f;
    for (QTextEdit* f : screen->findChildren<QTextEdit*>())
        fields << f;
    if (fields.isEmpty())
        faults << QStringLiteral("no multi-line field");
    QApplication::clipboard()->setMimeData(new QMimeData);
    for (QWidget* f : fields) {
        const QString name = QStringLiteral("%1 %2").arg(f->metaObject()->className(), f->objectName());
        auto* view = qobject_cast<TextView*>(f);
        if (!view) {
            faults << name + QStringLiteral(": not a TextView");
            continue;
        }
        const QString before = view->text();
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        if (view->text() != before)
            faults << name + QStringLiteral(": changed to ") + view->text();
    }
    QApplication::clipboard()->clear();
    return faults;
}
