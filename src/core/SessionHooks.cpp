#include "core/SessionHooks.h"

namespace {
struct Hooks {
    std::function<void()> signOut;
    std::function<void()> refreshProfile;
    std::function<void(const QString&)> showError;
    bool postPartners = false;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}
} // namespace

void SessionHooks::setSignOutHandler(std::function<void()> handler) {
    hooks().signOut = std::move(handler);
}
void SessionHooks::signOut() {
    if (hooks().signOut)
        hooks().signOut();
}
void SessionHooks::setProfileRefreshHandler(std::function<void()> handler) {
    hooks().refreshProfile = std::move(handler);
}
void SessionHooks::refreshProfile() {
    if (hooks().refreshProfile)
        hooks().refreshProfile();
}
void SessionHooks::setErrorPresenter(std::function<void(const QString&)> presenter) {
    hooks().showError = std::move(presenter);
}
void SessionHooks::showError(const QString& message) {
    if (hooks().showError)
        hooks().showError(message);
}
bool SessionHooks::isPostPartners() { return hooks().postPartners; }
void SessionHooks::setPostPartners(bool on) { hooks().postPartners = on; }
