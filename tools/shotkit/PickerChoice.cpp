#include "PickerChoice.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace shots {

bool chooseFileNotAPicture(QWidget* picker, const QString& folder) {
    auto* dialog = picker ? picker->findChild<QFileDialog*>() : nullptr;
    if (!dialog) {
        std::fprintf(stderr, "no file dialog in the picker\n");
        return false;
    }
    QFile bad(QDir(folder).filePath(QStringLiteral("bad.png")));
    if (bad.open(QIODevice::WriteOnly))
        bad.write("text, not a picture");
    bad.close();
    // As a person does: once the picker is up and the folder listed.
    if (!QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 5000)) {
        std::fprintf(stderr, "the picker's file dialog did not show\n");
        return false;
    }
    dialog->setDirectory(folder);
    QTest::qWait(300);
    // Typed into the name field, which the dialog does not fill while it has the focus.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QStringLiteral("bad.png"));
    else
        dialog->selectFile(bad.fileName());
    QMetaObject::invokeMethod(dialog, "accept"); // "选取"
    return true;
}

} // namespace shots
