#pragma once
// Setting the pay password ("设置支付密码"): an SMS code to the user's mobile, the new
// password twice. Sent signed, for the signed-in user's login name (or mobile), with the code
// for the back-end to check. Success fetches the user info again and closes a second later.
#include "core/ScreenHud.h"
#include "finance/SubmitOnce.h"
#include "platform/uikit/ViewController.h"

#include <QLineEdit>
#include <QPushButton>

class BarButtonItem;
class SmsCodeSender;

class SettingCodeViewController : public ViewController {
    Q_OBJECT
public:
    explicit SettingCodeViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void submit();
    // The name the password is set for: the login name, else the mobile, else empty.
    static QString loginName(const QJsonValue& userName, const QJsonValue& mobile);

    QPushButton* check_button() const { return m_checkButton; }
    QLineEdit* check_f() const { return m_checkF; }
    QLineEdit* theNew_pass() const { return m_newPass; }
    QLineEdit* queren_pass() const { return m_querenPass; }
    BarButtonItem* submitItem() const { return m_submit->item(); }
    SmsCodeSender* codeSender() const { return m_sender; }

private:

    QPushButton* m_checkButton = nullptr;
    QLineEdit* m_checkF = nullptr;
    QLineEdit* m_newPass = nullptr;
    QLineEdit* m_querenPass = nullptr;
    SubmitOnce* m_submit = nullptr;
    SmsCodeSender* m_sender = nullptr;
    ScreenHud m_hud{this};
};
