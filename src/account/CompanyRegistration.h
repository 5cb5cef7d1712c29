#pragma once
// What the two company screens share: their bar buttons, the back and confirm alerts, the
// "register" request of a WeChat user under a chosen channel and its reply, and the upload of
// the WeChat head picture as the seller's head picture.
#include "core/ScreenHud.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class ViewController;

class CompanyRegistration : public QObject {
    Q_OBJECT
public:
    // screen: the company screen this serves (also the parent).
    explicit CompanyRegistration(ViewController* screen);

    QVariantMap wxDict;
    bool isWxresgister = false;
    QString userID;
    QString passWord;

    void createNavigationBar();
    void viewDidLoad();
    void viewWillAppear(bool animated);
    void viewWillDisappear(bool animated);

    void clickBack();
    // channelName empty: asks to choose one; otherwise asks to confirm, then registers with
    // the parameters that params() gives at that moment.
    void tijiao(const QString& channelName, std::function<QVariantMap()> params);
    void registerWith(const QVariantMap& params);
    bool isRegistering() const { return m_running; }
    void popview();

    // Downloads the picture at url and uploads it as the head picture; runs on by itself
    // after the screen has gone.
    static void downloadAanUpHeadImage(const QString& url);

private:
    QPointer<ViewController> m_screen;
    ScreenHud m_hud; // the registration's
    bool m_running = false;
    QString m_barStyle;
};
