#pragma once
// What a seller does in a picture picker's file dialog, for the shots that show its answer.
class QString;
class QWidget;

namespace shots {

// Chooses, in the file dialog of `picker`, a file named bad.png that holds text, written into
// `folder`; false, said on stderr, when the picker has no file dialog.
bool chooseFileNotAPicture(QWidget* picker, const QString& folder);

} // namespace shots
