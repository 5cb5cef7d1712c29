/*
 * Registers a factory for each sign-in and company scene name in the storyboard "Main", so
 * instantiating one of these names builds a fresh controller of the matching type.
 */
#include "account/SignInScenes.h"

#include "account/CompanyListViewController.h"
#include "account/PavolinController.h"
#include "account/SelectCompanyController.h"
#include "core/AppDelegate.h"
#include "platform/uikit/Storyboard.h"

void registerSignInScenes() {
    Storyboard* main = Storyboard::storyboardWithName("Main");
    // The sign-in scene is built by PavolinController::createStandard with false rather than by a
    // plain constructor.
    main->registerScene(AppDelegate::kLoginScene, [] { return PavolinController::createStandard(false); });
    main->registerScene("selectCompany", [] { return new CompanyListViewController; });
    main->registerScene("SelectCompanyController", [] { return new SelectCompanyController; });
}
