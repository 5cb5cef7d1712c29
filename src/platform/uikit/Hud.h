#pragma once
// The one HUD of the application, over the key window: a working message (until the next HUD
// call), or a success or error message that hides itself after a moment (read from Clock).
// Touches either pass through or are blocked on the whole window. Records what it was asked.
//
// Ownership: every show returns a Token; dismiss(token) hides the HUD only while it is still
// the one that token showed, so a later show by anyone else is left alone. A reply of a screen
// that is gone or no longer on top shows nothing (mayShowFor).
//
// The show functions are private: a screen shows through its ScreenHud (core), which keeps its
// tokens and ends its working message when the screen goes (a reply that returns early for a
// screen that is gone, or never comes, would leave it over every screen); a message of no
// screen goes through AppHud (core). The two pickers, screens of this layer, show their own
// unreadable-file error. Tests of the HUD itself reach them through HudTestAccess.
#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;
class ViewController;

class Hud {
public:
    enum class Kind { None, Working, Success, Error };
    enum class Touches { Pass, Block };
    struct Record {
        Kind kind;
        QString text;
        bool blocksTouches;
    };

    // Names one show; a default token names none.
    class Token {
    public:
        Token() = default;
        bool isNull() const { return m_id == 0; }
        friend bool operator==(const Token&, const Token&) = default;

    private:
        friend class Hud;
        explicit Token(quint64 id) : m_id(id) {}
        quint64 m_id = 0;
    };

    // The text of a HUD that waits for a list or a detail to load.
    static QString loadingText() { return QStringLiteral("加载中..."); }
    // Hides the HUD only while it is still the one `token` showed.
    static void dismiss(Token token);
    // Whether the HUD on screen is the one `token` showed.
    static bool isShowing(Token token);
    // Whether a screen may use the HUD now: it still exists and is the one on screen (not
    // popped, covered by a push or a presentation, or in a tab that is not selected).
    static bool mayShowFor(const ViewController* screen);

    static bool isVisible();
    static Kind kind();
    static QString text();
    static bool blocksTouches();
    // How long a success or error message of that text stays (longer texts stay longer).
    static int displayDurationMs(const QString& text);

    // Every show since the last reset, oldest first (dismissals are not listed).
    static QList<Record> shown();
    static Record lastShown(); // kind None when nothing was shown
    // Tests and the shot tools: hides at once and forgets the records.
    static void reset();

    // The widget drawn over the window (nullptr when none); for tests of the look.
    static QWidget* overlay();

private:
    friend class ScreenHud;
    friend class AppHud;
    friend class ImagePickerController;
    friend class AssetPickerController;
    friend struct HudTestAccess; // tests of the HUD itself (tests/support)

    static Token showWorking(const QString& text = {}, Touches touches = Touches::Pass);
    static Token showSuccess(const QString& text, Touches touches = Touches::Pass);
    static Token showError(const QString& text, Touches touches = Touches::Pass);
    // Hides whatever shows, whoever showed it.
    static void dismiss();
};
