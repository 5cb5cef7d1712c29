/*
 * Keeps one process-wide set of callbacks and flags in a function-local static, so every static
 * method of SessionHooks shares the same state. Each trigger calls its handler only when one is
 * set, so calls made before start-up do nothing. guardReply ties a reply to the session it was
 * sent in by comparing generation numbers.
 */
#include "core/SessionHooks.h"

namespace {
struct Hooks {
    std::function<void()> signOut;
    std::function<void()> refreshProfile;
    std::function<void(const QString&)> showError;
    bool postPartners = false;
    quint64 generation = 0;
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

quint64 SessionHooks::sessionGeneration() { return hooks().generation; }
void SessionHooks::endSessionGeneration() { ++hooks().generation; }

SessionHooks::Complete SessionHooks::guardReply(Complete complete) {
    if (!complete)
        return complete;
    // The number is read when the completion is wrapped, not when the reply comes. For example, a
    // completion wrapped at generation 3 that runs after one endSessionGeneration sees 4 and gets
    // (false, empty object).
    const quint64 sentIn = hooks().generation;
    return [sentIn, complete = std::move(complete)](bool ok, const QJsonObject& reply) {
        if (sentIn == hooks().generation)
            complete(ok, reply);
        else
            complete(false, QJsonObject()); // as if it had been cancelled with the session
    };
}
