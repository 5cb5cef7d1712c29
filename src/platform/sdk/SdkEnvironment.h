#pragma once
// What the outside-service stand-ins share: which outside applications count as installed,
// the road back into the app (the URL an outside app would open us with), and the small
// dialog that plays the outside app's part in the running program.
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>

namespace sdk {

// "wechat", "qq", "alipay": installed only when the configuration's "installed_apps"
// (comma-separated) names it or a test says so.
bool isAppInstalled(const QString& app);
void setAppInstalled(const QString& app, bool installed); // test override
void clearInstalledOverrides();

// The application's URL entry (source application, URL). The stand-ins answer through it as
// a real outside app would, by reopening this app with a URL.
using ReturnHandler = std::function<bool(const QUrl& url, const QString& sourceApplication)>;
void setReturnHandler(ReturnHandler handler);
bool returnToApp(const QUrl& url, const QString& sourceApplication);

// Interactive mode (the running app): a payment request shows a dialog where the person
// chooses paid or failed. Off by default: tests answer through the stand-ins instead.
void setInteractive(bool on);
bool isInteractive();
// Shows the paid/failed choice without blocking; done(true) for paid.
void askPaymentOutcome(const QString& service, const QString& summary,
                       std::function<void(bool paid)> done);

} // namespace sdk
