/*
 * Builds the account status page from MoneyForm pieces: two tappable status rows, a note and a
 * stretch. refreshStates reads the bank and pay-password states from NetApi's cached user info
 * into two flags, and sets each row's button text and colour from them. The button actions then
 * choose a segue from those same flags. refreshStates runs on every appearance and on the
 * "image_resh" notification while the screen is shown.
 */
#include "finance/AccountViewController.h"

#include "core/NetApi.h"
#include "core/PayStatus.h"
#include "finance/MoneyForm.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A tap anywhere on the row (caption, blank space, arrow) acts as its state button does: the
// labels leave mouse events to the row, which clicks the button on release inside it.
class StatusRowTaps : public QObject {
public:
    // The filter is parented to the row, so it is deleted along with it.
    StatusRowTaps(QFrame* row, QPushButton* button) : QObject(row), m_button(button) {
        row->installEventFilter(this);
        row->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* row = static_cast<QWidget*>(watched);
        // A left press is consumed so that the row, not a label, receives the release; presses of
        // other buttons fall through to normal handling.
        if (event->type() == QEvent::MouseButtonPress) {
            event->accept();
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A release counts as a tap only inside the row, so sliding off before letting go
            // cancels it; releases of any button are consumed.
            if (mouse->button() == Qt::LeftButton && row->rect().contains(mouse->position().toPoint()))
                m_button->click();
            return true;
        }
        return false;
    }

private:
    QPushButton* m_button;
};

// A row of a caption on the left and the state on the right, all of it tappable.
QPushButton* statusRow(QVBoxLayout* layout, QWidget* parent, const QString& caption) {
    QFrame* row = MoneyForm::row(parent, caption);
    // The stretch pushes the state button and the arrow to the right edge.
    static_cast<QHBoxLayout*>(row->layout())->addStretch(1);
    auto* button = new Button(row);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    row->layout()->addWidget(button);
    // The row owns the filter, so its pointer does not need to be kept.
    new StatusRowTaps(row, button);
    MoneyForm::arrow(row);
    layout->addWidget(row);
    return button;
}

void setState(QPushButton* button, const QString& title, const QColor& color) {
    button->setText(title);
    // QColor::name() puts the colour in as #rrggbb.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 15px; border: none; background: transparent; }")
            .arg(color.name()));
}

} // namespace

AccountViewController::AccountViewController(QWidget* parent) : ViewController(parent) {}

void AccountViewController::viewDidLoad() {
    setTitle(QStringLiteral("银行卡/支付密码"));
    // Both flags start false, so a tap before refreshStates leads to binding and setting rather
    // than to the list or change screens.
    m_isBindCard = false;
    m_isSettingCode = false;
    QVBoxLayout* layout = MoneyForm::page(this);
    m_bindCard = statusRow(layout, this, QStringLiteral("银行卡"));
    layout->addSpacing(15);
    m_tixianCode = statusRow(layout, this, QStringLiteral("支付密码"));
    layout->addWidget(MoneyForm::note(QStringLiteral("提现前请先绑定银行卡或支付宝，并设置支付密码"), this));
    layout->addStretch(1);
    connect(m_bindCard, &QPushButton::clicked, this, &AccountViewController::bindCardAction);
    connect(m_tixianCode, &QPushButton::clicked, this, &AccountViewController::tixiaCodeAction);
    // New user info (after a binding or a new pay password) shows while the screen does.
    QPointer<AccountViewController> self(this);
    // The QPointer guard and the isOnScreen check keep a late notification from touching a deleted
    // or hidden screen; viewWillAppear catches up when the screen returns.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("image_resh"), [self](const Notification&) {
        if (self && self->isOnScreen())
            self->refreshStates();
    });
}

void AccountViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    refreshStates();
}

void AccountViewController::refreshStates() {
    NetApi& api = NetApi::defaultNetApi();
    // The flags are set before the buttons change, so the actions read the same state the rows
    // show.
    m_isBindCard = PayStatus::isBankBound(api.bank());
    m_isSettingCode = PayStatus::isPayPasswordSet(api.tixianCode());
    if (m_isBindCard)
        setState(m_bindCard, QStringLiteral("已绑定"), QColor(85, 85, 85));
    else
        setState(m_bindCard, QStringLiteral("未绑定"), QColor(255, 128, 0));
    if (m_isSettingCode)
        setState(m_tixianCode, QStringLiteral("已设置"), QColor(85, 85, 85));
    else
        setState(m_tixianCode, QStringLiteral("未设置"), QColor(230, 30, 30));
}

void AccountViewController::bindCardAction() {
    // A bound card leads to the account list, an unbound one to binding.
    performSegue(m_isBindCard ? QStringLiteral("myCard") : QStringLiteral("bindCard"));
}

void AccountViewController::tixiaCodeAction() {
    // A set password leads to changing it; an unset one leads to setting it.
    performSegue(m_isSettingCode ? QStringLiteral("fixPayPassWord") : QStringLiteral("setPayPassWord"));
}

void AccountViewController::backAction() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
