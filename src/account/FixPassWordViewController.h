#pragma once
// The password-change screen: the old and the new password, sent with "提交" in the bar.
#include "core/ScreenHud.h"
#include "core/ViewBaseController.h"

#include <QLineEdit>
#include <QPushButton>

class FixPassWordViewController : public ViewBaseController {
    Q_OBJECT
public:
    explicit FixPassWordViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;

    QLineEdit* oldPassWord() const { return m_old; }
    QLineEdit* TheNewPassWord() const { return m_new; }

    void createNavigationBar();
    // Checks the two fields and sends the change.
    void tijiao();
    void clickBack();

    // The first complaint about the two passwords, or "" when they may be sent. Only the
    // length is tested: a password of blanks passes.
    static QString passwordProblem(const QString& oldPassword, const QString& newPassword);

private:
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    bool m_submitting = false;
    ScreenHud m_hud{this};
};
