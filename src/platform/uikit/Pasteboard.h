#pragma once
// The general pasteboard: the text the user copied. Backed by the desktop clipboard, so a copy
// in the app can be pasted elsewhere; tests read it back through string().
#include <QString>

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    QString string() const;
    void setString(const QString& text);

private:
    Pasteboard() = default;
};
