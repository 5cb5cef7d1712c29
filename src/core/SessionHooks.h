#pragma once
// What the back-end client needs from the session without depending on it: the local
// sign-out, the profile re-read, the error message on the HUD, and the partner-list flag
// that lengthens request timeouts. The session (AppDelegate and its helpers) fills these in
// at start-up; until then they do nothing.
#include <QJsonObject>
#include <QString>
#include <functional>

class SessionHooks {
public:
    // The local part of NetApi::tuiChu() (everything after cancelling the queued requests).
    static void setSignOutHandler(std::function<void()> handler);
    static void signOut();

    // NetApi::createUserInfo123(): fetch the profile again (after the picture upload).
    static void setProfileRefreshHandler(std::function<void()> handler);
    static void refreshProfile();

    // Shows an error message on the HUD.
    static void setErrorPresenter(std::function<void(const QString&)> presenter);
    static void showError(const QString& message);

    // AppDelegate.isPostPartners: set while the whole partner list loads; every GET and form
    // POST started while it is set waits 100 s instead of 30 s. AppDelegate owns it and
    // exposes it through these two.
    // Sessions are numbered; signing out starts the next one. A request sent in an ended
    // session reports failure whatever its reply held: no data of the old session reaches
    // a screen or a cache.
    using Complete = std::function<void(bool ok, const QJsonObject& reply)>;
    static quint64 sessionGeneration();
    static void endSessionGeneration();
    static Complete guardReply(Complete complete);

    static bool isPostPartners();
    static void setPostPartners(bool on);
};
