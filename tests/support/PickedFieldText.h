#pragma once
// For tests of fields whose input is a picker: says what is wrong with how such a field draws a
// text that may not fit. Sound is its text whole, or its start ending in "…": drawn, the last
// marks inside the text area are the three dots, and nothing is drawn past that area (a glyph
// cut by the field's edge leaves a part of a letter as its last mark).
#include <QString>

class QLineEdit;

namespace PickedFieldText {

// Empty when `field` (a TextField) draws its text as it should; `cut` says whether the text is
// expected not to fit whole.
QString problem(QLineEdit* field, bool cut);

} // namespace PickedFieldText
