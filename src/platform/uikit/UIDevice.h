#pragma once
// The device's model identifier and a readable model name ("device" of sign-in,
// registration and the WeChat check).
#include <QString>

class UIDevice {
public:
    // The machine identifier (uname's machine field here, e.g. "x86_64").
    static QString platform();
    static QString platformString();
    // The readable name of a model identifier; unknown identifiers come back unchanged.
    static QString platformString(const QString& identifier);
};
