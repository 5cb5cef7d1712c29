#pragma once
// Joining a supplier by an invite code another seller made ("使用邀请码", scene
// "jiaruGongying"). The server applies the code; the screen stays open afterwards.
#include "core/ScreenHud.h"
#include "platform/uikit/ViewController.h"

#include <QLineEdit>
#include <QPushButton>

class JiaRuViewController : public ViewController {
    Q_OBJECT
public:
    explicit JiaRuViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    // The submit button.
    void ReadEnterCode();
    bool isSending() const { return m_sending; }

    QLineEdit* textfield = nullptr;
    QPushButton* submitButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_sending = false;
    QWidget* m_box = nullptr;
    ScreenHud m_hud{this};
};
