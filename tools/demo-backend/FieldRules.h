#pragma once
// What the demo back-end takes in a field, the same rule wherever the field comes.
#include <QString>

namespace fieldrules {

// A mobile number as the app itself takes one: eleven digits, beginning 13 to 19.
bool isMobile(const QString& text);

} // namespace fieldrules
