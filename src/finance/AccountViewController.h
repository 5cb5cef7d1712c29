#pragma once
// The payout-account and pay-password status ("银行卡/支付密码"): two rows that show what the
// cached user info says and lead to binding or the account list, and to setting or changing
// the pay password. Read again on every appearance and when new user info arrives.
#include "platform/uikit/ViewController.h"

#include <QPushButton>

class AccountViewController : public ViewController {
    Q_OBJECT
public:
    explicit AccountViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void bindCardAction();
    void tixiaCodeAction();
    void backAction();
    // Reads both states from the cached user info into the buttons.
    void refreshStates();

    QPushButton* bindCard() const { return m_bindCard; }
    QPushButton* tixianCode() const { return m_tixianCode; }
    bool isBindCard() const { return m_isBindCard; }
    bool isSettingCode() const { return m_isSettingCode; }

private:
    QPushButton* m_bindCard = nullptr;
    QPushButton* m_tixianCode = nullptr;
    bool m_isBindCard = false;
    bool m_isSettingCode = false;
};
