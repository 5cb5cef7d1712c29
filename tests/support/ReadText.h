#pragma once
// A shown text as its reader reads it: without the invisible marks that isolate a datum from the
// text beside it (U+2066 to U+2069). For checks of what a label says, not of how it is laid out.
#include <QString>

namespace ReadText {

inline QString of(QString shown) {
    shown.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return shown;
}

} // namespace ReadText
