#pragma once
// Changing the pay password ("修改支付密码"): the old one and the new one twice; the back-end
// checks the old one. "忘记支付密码" leads to setting it anew with an SMS code.
#include "core/ScreenHud.h"
#include "platform/uikit/ViewController.h"

#include <QLineEdit>
#include <QPushButton>

class BarButtonItem;

class ReviseCodeViewController : public ViewController {
    Q_OBJECT
public:
    explicit ReviseCodeViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void submit();
    void forgot();

    QLineEdit* theOld_passWord() const { return m_old; }
    QLineEdit* theNew_passWord() const { return m_new; }
    QLineEdit* quren_passWord() const { return m_again; }
    QPushButton* forgotButton() const { return m_forgot; }
    BarButtonItem* submitItem() const { return m_submitItem; }

private:
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_again = nullptr;
    QPushButton* m_forgot = nullptr;
    BarButtonItem* m_submitItem = nullptr;
    ScreenHud m_hud{this};
    bool m_busy = false;
};
