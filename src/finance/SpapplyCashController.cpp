/*
 * Builds and runs the withdrawal form. viewDidLoad lays out the rows through MoneyForm and wires
 * the card row, the submit button and the history bar item. chooseAccount pushes the card list,
 * which reports back through selectBank. doneToDo validates the code, password, amount and
 * account, then posts the request. m_busy, set through setBusy, keeps the form from being sent
 * again until the reply fails or the success alert is answered. It also decides whether a
 * disappearing screen dismisses the HUD.
 */
#include "finance/SpapplyCashController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "finance/FinanceScenes.h"
#include "finance/MoneyForm.h"
#include "finance/SmsCodeSender.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

SpapplyCashController::SpapplyCashController(QWidget* parent) : ViewController(parent) {}

void SpapplyCashController::viewDidLoad() {
    setTitle(QStringLiteral("提现"));
    QVBoxLayout* layout = MoneyForm::page(this);

    QFrame* maxRow = MoneyForm::row(this, QStringLiteral("可提现金额"));
    // The label starts with whatever moneyMax held before the view loaded; setMoneyMax only
    // updates it once it exists.
    m_moneyMaxLabel = new Label(m_moneyMax, maxRow);
    m_moneyMaxLabel->setStyleSheet(QStringLiteral("font-size: 17px; color: rgb(255,41,104);"));
    maxRow->layout()->addWidget(m_moneyMaxLabel);
    layout->addWidget(maxRow);
    layout->addSpacing(15);

    QFrame* cardRow = MoneyForm::row(this, QStringLiteral("提现到"));
    auto* card = new Button(QStringLiteral("点击选择银行卡"), cardRow);
    card->setTitleFromData(true); // the chosen bank and holder, "…" in their middle when long
    m_cardId = card;
    m_cardId->setFlat(true);
    m_cardId->setCursor(Qt::PointingHandCursor);
    m_cardId->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; font-size: 15px; color: rgb(51,51,51); border: none; background: transparent; }"));
    cardRow->layout()->addWidget(m_cardId);
    MoneyForm::arrow(cardRow);
    layout->addWidget(cardRow);
    connect(m_cardId, &QPushButton::clicked, this, &SpapplyCashController::chooseAccount);

    m_moneyField = MoneyForm::addFieldRow(layout, QStringLiteral("提现金额"), QStringLiteral("请输入提现金额"));
    m_passWord = MoneyForm::addFieldRow(layout, QStringLiteral("支付密码"), QStringLiteral("请输入支付密码"), true);
    const MoneyForm::CodeRow code = MoneyForm::addCodeRow(layout, QStringLiteral("短信验证码"), QStringLiteral("获取验证码"));
    m_checkF = code.field;
    m_checkB = code.button;
    layout->addWidget(MoneyForm::note(QStringLiteral("验证码将发送到您绑定的手机，提现申请提交后请注意查收短信通知"), this));
    layout->addSpacing(10);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(15, 0, 15, 0);
    m_submit = MoneyForm::wideButton(QStringLiteral("提交申请"), this);
    buttonRow->addWidget(m_submit);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
    connect(m_submit, &QPushButton::clicked, this, &SpapplyCashController::doneToDo);

    // Created after the code row because it drives m_checkB. viewWillAppear calls tick on it, so
    // it must exist before the screen appears.
    m_sender = new SmsCodeSender(this, m_checkB, QStringLiteral("11"), true, QStringLiteral("获取验证码"));
    auto* historyItem = new BarButtonItem(QStringLiteral("历史记录"), this);
    connect(historyItem, &BarButtonItem::triggered, this, &SpapplyCashController::history);
    setRightBarButtonItem(historyItem);
}

void SpapplyCashController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    m_sender->tick(); // the countdown went on while the account list was shown
}

void SpapplyCashController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // While a request runs (m_busy), the HUD is kept, because the reply handler dismisses it
    // itself.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (!m_busy)
        m_hud.dismiss();
}

void SpapplyCashController::history() { performSegue(QStringLiteral("tixianLishi")); }

void SpapplyCashController::chooseAccount() {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    Storyboard* sb = Storyboard::storyboardWithName(QStringLiteral("Main"));
    // The list comes from the Main storyboard. If it is not a MycardViewController, or there is no
    // navigation controller, the press does nothing.
    auto* list = qobject_cast<MycardViewController*>(
        sb->instantiateViewControllerWithIdentifier(QLatin1String(FinanceScenes::kCardList)));
    if (!list || !navigationController())
        return;
    // Select mode plus this delegate make a pick on the list call selectBank here.
    list->setIsSelect(QStringLiteral("1"));
    list->setDelegate(this);
    list->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(list, true);
}

QString SpapplyCashController::accountText(const BankInfo& bank) {
    // bank_type 1 reads "bank/holder": bank_name X and card_name Y give "X/Y". Any other type
    // reads as an Alipay account, "支付宝/holder".
    if (ns::integerValue(bank.bank_type) == 1)
        return QStringLiteral("%1/%2").arg(ns::labelText(bank.bank_name), ns::labelText(bank.card_name));
    return QStringLiteral("支付宝/%1").arg(ns::labelText(bank.card_name));
}

void SpapplyCashController::selectBank(const BankInfo& bank) {
    m_bankinfo = bank;
    m_cardId->setText(accountText(bank));
}

// Kept with the submit button's enabled state, so a busy form can't be pressed.
void SpapplyCashController::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setEnabled(!busy);
}

// Checks run in a fixed order and the first failure stops: code, pay password, amount, chosen
// account, then the code match. Each failure shows through the HUD.
void SpapplyCashController::doneToDo() {
    if (m_busy)
        return;
    const QString code = m_checkF->text();
    if (!m_sender->checkOrShowError(code))
        return;
    if (m_passWord->text().isEmpty()) {
        m_hud.showError(QStringLiteral("支付密码不能为空"));
        m_passWord->setFocus();
        return;
    }
    // Only an amount whose leading number is not above zero is refused here; the amount goes
    // as typed and the back-end judges the rest.
    const QString amount = m_moneyField->text();
    // For example, "0" or "-5" is refused with the error and focus goes back to the amount.
    if (ns::floatValue(amount) <= 0) {
        m_hud.showError(QStringLiteral("提现金额不能少于0元"));
        m_moneyField->setFocus();
        return;
    }
    // m_bankinfo stays empty until selectBank has been called from the card list.
    if (m_bankinfo.isEmpty()) {
        m_hud.showError(QStringLiteral("请选择银行卡或支付宝"));
        return;
    }
    // Focus is cleared before the final code check so no field is still being edited.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (!m_sender->matchesOrShowError(code))
        return;
    // Busy from here until the reply, so repeated presses return at the top of doneToDo.
    setBusy(true);
    m_hud.showWorking(QStringLiteral("请等待..."), Hud::Touches::Block);
    // Held weakly: a reply arriving after the screen is gone does nothing.
    QPointer<SpapplyCashController> self(this);
    NetApi::defaultNetApi().postSpapplyCash({{QStringLiteral("money"), amount},
                                             {QStringLiteral("merchant_message"), QStringLiteral("Merivo提现申请")},
                                             {QStringLiteral("pay_pwd"), m_passWord->text()},
                                             {QStringLiteral("id"), ns::text(m_bankinfo.card_id)},
                                             {QStringLiteral("sms_code"), code}},
                                            [self](bool ok, const QJsonObject& reply) {
                                                if (!self)
                                                    return;
                                                // A failed send or a refused reply ends busy, so the
                                                // form can be sent again.
                                                if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
                                                    self->m_hud.dismiss();
                                                    self->setBusy(false);
                                                    return;
                                                }
                                                // On success, busy stays on; applied ends it only
                                                // when the alert is answered.
                                                self->applied();
                                            });
}

// The success alert replaces the working HUD. The submit button stays off until one of the alert's
// buttons is pressed.
void SpapplyCashController::applied() {
    m_hud.dismiss();
    // Every field stays as it is: "继续" may ask again with the same code, which the
    // back-end judges.
    QPointer<SpapplyCashController> self(this);
    Alert::showAlert(QStringLiteral("恭喜"), QStringLiteral("您的提现已经提交申请，请注意查收短信通知"),
                     QStringLiteral("继续"), {QStringLiteral("返回")}, [self](Alert*, int index) {
                         if (!self)
                             return;
                         self->setBusy(false);
                         // Index 1 closes the screen; any other answer keeps it open with busy
                         // off.
                         if (index == 1 && self->navigationController())
                             self->navigationController()->popViewController(true);
                     });
}

// Works before the view loads: the value is kept, and viewDidLoad puts it into the new label.
void SpapplyCashController::setMoneyMax(const QString& v) {
    m_moneyMax = v;
    if (m_moneyMaxLabel)
        m_moneyMaxLabel->setText(v);
}
