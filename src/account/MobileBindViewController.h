#pragma once
// The mobile-binding screen: shows whether a mobile number is bound to the account and sets the
// login name the seller can then sign in with. While no number is bound it checks a typed
// number against the server. The resend countdown of the code button reads the time of the last
// code request stored under "last_send_reg_key" (nothing in the app writes it); its timer
// belongs to this screen and ends with it.
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class ScreenTimer;

class MobileBindViewController : public ViewController {
    Q_OBJECT
public:
    explicit MobileBindViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The scene's parts.
    QLineEdit* mobile() const { return m_mobile; }
    QLineEdit* checkCode() const { return m_checkCode; }
    QLineEdit* code() const { return m_code; }
    QPushButton* checkBtn() const { return m_checkBtn; }
    QPushButton* tijiaoBtn() const { return m_tijiaoBtn; }
    QLineEdit* lognName() const { return m_lognName; }
    Label* lognNameAlert() const { return m_lognNameAlert; }
    Label* alertLable() const { return m_alertLable; }
    Label* alert2() const { return m_alert2; }
    QWidget* codeBackView() const { return m_codeBackView; }
    QWidget* checkCodeBack() const { return m_checkCodeBack; }
    qint64 lastSendTime() const { return m_lastSendTime; }
    bool isTimerActive() const;

    // Shows the bound state when the profile holds a mobile number.
    void refreshData();
    void handleTimer();
    // Sets the login name.
    void tijiaoAction();
    // The get-code button: binding a new number from here is not offered, so it sends nothing.
    void checkBtnAction() {}
    // The mobile field lost focus: a mobile number is checked against the server.
    void textFieldDidEndEditing(QLineEdit* field);

    // At least two characters (not UTF-16 units) make a login name.
    static bool isLoginNameLongEnough(const QString& name);

private:
    void startTimer();

    QLineEdit* m_mobile = nullptr;
    QLineEdit* m_checkCode = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_checkBtn = nullptr;
    QPushButton* m_tijiaoBtn = nullptr;
    QLineEdit* m_lognName = nullptr;
    Label* m_lognNameAlert = nullptr;
    Label* m_alertLable = nullptr;
    Label* m_alert2 = nullptr;
    QWidget* m_codeBackView = nullptr;
    QWidget* m_checkCodeBack = nullptr;
    qint64 m_lastSendTime = 0;
    ScreenTimer* m_timer = nullptr;
    bool m_submitting = false;
    ScreenHud m_hud{this};       // the login name's
    ScreenHud m_mobileHud{this}; // the check of a typed number
};
