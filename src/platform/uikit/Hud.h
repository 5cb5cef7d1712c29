#pragma once
// The one HUD of the application, over the key window: a working message (until the next HUD
// call), or a success or error message that hides itself after a moment (read from Clock).
// Touches either pass through or are blocked on the whole window. Records what it was asked.
#include <QList>
#include <QString>

class QWidget;

class Hud {
public:
    enum class Kind { None, Working, Success, Error };
    enum class Touches { Pass, Block };
    struct Record {
        Kind kind;
        QString text;
        bool blocksTouches;
    };

    static void showWorking(const QString& text = {}, Touches touches = Touches::Pass);
    static void showSuccess(const QString& text, Touches touches = Touches::Pass);
    static void showError(const QString& text, Touches touches = Touches::Pass);
    static void dismiss();

    static bool isVisible();
    static Kind kind();
    static QString text();
    static bool blocksTouches();
    // How long a success or error message of that text stays (longer texts stay longer).
    static int displayDurationMs(const QString& text);

    // Every show since the last reset, oldest first (dismissals are not listed).
    static QList<Record> shown();
    static Record lastShown(); // kind None when nothing was shown
    // Tests: hides at once and forgets the records.
    static void reset();

    // The widget drawn over the window (nullptr when none); for tests of the look.
    static QWidget* overlay();
};
