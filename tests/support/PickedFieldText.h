#pragma once
// For tests of fields whose input is a picker: says what is wrong with how such a field draws a
// text that may not fit. Sound is its text whole, or its start ending in "…", and that is what
// its paint event draws, nothing of it past the text area (where the field's edge would cut a
// glyph through).
#include <QString>

class QLineEdit;

namespace PickedFieldText {

// Empty when `field` (a TextField) draws its text as it should; `cut` says whether the text is
// expected not to fit whole.
QString problem(QLineEdit* field, bool cut);

} // namespace PickedFieldText
