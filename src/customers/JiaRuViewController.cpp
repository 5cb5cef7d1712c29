/*
 * The screen where a seller enters another seller's invite code. The constructor builds a white
 * box holding the text field, a blue submit button and a grey hint. resizeEvent places them by
 * hand against the current width. The button and the return key both call ReadEnterCode. It
 * rejects a blank code, sends at most one request at a time, and shows the server's success or
 * error message. Tapping the background clears focus.
 */
#include "customers/JiaRuViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewColors.h"

#include <QLabel>
#include <QPointer>

JiaRuViewController::JiaRuViewController(QWidget* parent) : ViewController(parent) {
    setAutoFillBackground(true);
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    m_box = new QWidget(this);
    m_box->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(m_box, Qt::white);
    textfield = new TextField(m_box);
    textfield->setFrame(false);
    textfield->setPlaceholderText(QStringLiteral("请输入邀请码"));
    QFont f = textfield->font();
    f.setPixelSize(17);
    textfield->setFont(f);
    submitButton = new Button(QStringLiteral("确定"), this);
    submitButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(0,122,255); border-radius: 5px; font-size: 16px; }"));
    auto* hint = new Label(QStringLiteral("输入其他卖家发给您的邀请码，加入其供应商"), this);
    // The hint is kept in no member, so this object name is how resizeEvent finds it again.
    hint->setObjectName(QStringLiteral("hint"));
    hint->setStyleSheet(QStringLiteral("color: rgb(140,140,140);"));
}

void JiaRuViewController::viewDidLoad() {
    setTitle(QStringLiteral("使用邀请码"));
    connect(submitButton, &QPushButton::clicked, this, &JiaRuViewController::ReadEnterCode);
    connect(textfield, &QLineEdit::returnPressed, this, &JiaRuViewController::ReadEnterCode);
}

void JiaRuViewController::ReadEnterCode() {
    // Focus is dropped first, and given back only when the field was blank, so the user can type
    // straight away.
    textfield->clearFocus();
    if (textfield->text().trimmed().isEmpty()) {
        m_hud.showError(QStringLiteral("请输入邀请码"), Hud::Touches::Block);
        textfield->setFocus();
        return;
    }
    // A second tap or return press while a request is still out is ignored. Only the reply's
    // callback clears the flag.
    if (m_sending)
        return;
    m_sending = true;
    QPointer<JiaRuViewController> self(this);
    // Sent as typed; the server decides what a code with spaces around it means.
    NetApi::defaultNetApi().postUseinvitecode({{QStringLiteral("code"), textfield->text()}},
                                              [self](bool ok, const QJsonObject& reply) {
                                                  if (!self)
                                                      return;
                                                  // The flag is cleared before the outcome is judged,
                                                  // so a failure or error reply lets the user submit
                                                  // again.
                                                  self->m_sending = false;
                                                  if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                                                      self->m_hud.showSuccess(QStringLiteral("恭喜您成功使用邀请码"));
                                              });
}

void JiaRuViewController::mousePressEvent(QMouseEvent* event) {
    // A click on the background takes focus away from the text field.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    ViewController::mousePressEvent(event);
}

void JiaRuViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    const int w = width();
    // The box sits 20 below the top and is 50 high, so it ends at 70. The field is inset 15 on
    // each side (w = 375 gives 345), the hint sits at 78 and the button at 110, all at w − 30
    // wide.
    m_box->setGeometry(0, 20, w, 50);
    textfield->setGeometry(15, 5, w - 30, 40);
    if (auto* hint = findChild<Label*>(QStringLiteral("hint")))
        hint->setGeometry(15, 78, w - 30, 20);
    submitButton->setGeometry(15, 110, w - 30, 44);
}
