#pragma once
// A text field's clear button shown only while the field is being edited (while it has the
// focus), as the phone's "while editing" clear-button mode; a field at rest shows none.
class QLineEdit;

namespace ClearWhileEditing {
void apply(QLineEdit* field);
} // namespace ClearWhileEditing
