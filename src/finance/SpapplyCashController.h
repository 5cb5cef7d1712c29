#pragma once
// The withdrawal ("提现"): an amount of the balance to one of the payout accounts, picked on
// the account list, with an SMS code and the pay password. The amount goes as typed; the code
// goes with the request for the back-end to check and spend. A request leaves every field
// filled.
#include "core/ScreenHud.h"
#include "finance/BankInfo.h"
#include "finance/MycardViewController.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class SmsCodeSender;

class SpapplyCashController : public ViewController, public MycardViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(QString moneyMax READ moneyMax WRITE setMoneyMax)
    Q_PROPERTY(QString yueMoney READ yueMoney WRITE setYueMoney)
public:
    explicit SpapplyCashController(QWidget* parent = nullptr);

    QString moneyMax() const { return m_moneyMax; }
    void setMoneyMax(const QString& v);
    QString yueMoney() const { return m_yueMoney; }
    void setYueMoney(const QString& v) { m_yueMoney = v; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void chooseAccount();
    void selectBank(const BankInfo& bank) override;
    void doneToDo();
    void history();

    // What the account row reads for a chosen account.
    static QString accountText(const BankInfo& bank);

    Label* money_max() const { return m_moneyMaxLabel; }
    QLineEdit* moneyField() const { return m_moneyField; }
    QPushButton* card_id() const { return m_cardId; }
    QLineEdit* passWord() const { return m_passWord; }
    QLineEdit* checkF() const { return m_checkF; }
    QPushButton* check_B() const { return m_checkB; }
    QPushButton* submitButton() const { return m_submit; }
    SmsCodeSender* codeSender() const { return m_sender; }
    const BankInfo& bankinfo() const { return m_bankinfo; }

private:
    void setBusy(bool busy);
    void applied();

    QString m_moneyMax;
    QString m_yueMoney;
    BankInfo m_bankinfo;
    Label* m_moneyMaxLabel = nullptr;
    QLineEdit* m_moneyField = nullptr;
    QPushButton* m_cardId = nullptr;
    QLineEdit* m_passWord = nullptr;
    QLineEdit* m_checkF = nullptr;
    QPushButton* m_checkB = nullptr;
    QPushButton* m_submit = nullptr;
    SmsCodeSender* m_sender = nullptr;
    ScreenHud m_hud{this};
    bool m_busy = false;
};
