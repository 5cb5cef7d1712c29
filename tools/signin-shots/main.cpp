// signin-shots OUTDIR: saves start.png, signin.png, register.png, reset.png and help.png of the
// sign-in screen in a phone-sized window.
#include "ShotFile.h"
#include "account/PavolinController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

namespace {

} // namespace

// Walks one sign-in screen through its states in a single window and saves a shot after each.
// Every button press is followed by finishAnimations, so each grab shows the finished layout
// rather than a frame mid-transition.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString out = shots::outDir("signin-shots");
    // Exit code 2 for a missing OUTDIR, 1 when any shot failed, 0 otherwise.
    if (out.isEmpty())
        return 2;
    Style::apply(app);

    Window window;
    auto* screen = PavolinController::createStandard(false);
    auto* nav = new NavigationController(screen);
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    // A window that never shows is only reported; the shots are still attempted.
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "signin-shots: the window did not show\n");

    bool ok = shots::save(&window, out, "start.png");

    screen->didClickOnButton2();
    screen->finishAnimations();
    screen->userTextField()->setText(QStringLiteral("seller.with.a.long.name@example.com"));
    screen->keytextField()->setText("secret");
    ok &= shots::save(&window, out, "signin.png");

    // The close button brings the screen back to its start state before the next button is
    // pressed, so each state begins from the same screen.
    screen->didClickOnColosedButton();
    screen->finishAnimations();
    screen->didClickOnButton1();
    screen->finishAnimations();
    ok &= shots::save(&window, out, "register.png");

    screen->didClickOnColosedButton();
    screen->finishAnimations();
    screen->didClickOnButton2();
    screen->finishAnimations();
    screen->findButtonClicked();
    screen->finishAnimations();
    ok &= shots::save(&window, out, "reset.png");

    // The help shot uses a second screen made with createStandard(true), which replaces the
    // window's root.
    auto* help = PavolinController::createStandard(true);
    help->setTitle("用户帮助");
    auto* helpNav = new NavigationController(help);
    window.setRootViewController(helpNav);
    ok &= shots::save(&window, out, "help.png");
    return ok ? 0 : 1;
}
