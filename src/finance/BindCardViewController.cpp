/*
 * Builds the bind-account form, prefilled from an existing account when one is handed over, then
 * loads the bank list and attaches a bank picker to the bank field once the list is non-empty. The
 * kind code m_type ("1" card, "2" Alipay) decides which rows show, which fields submit requires
 * and which bank_id is sent. Submission goes through a SubmitOnce guard: it validates holder, bank
 * and number in that order, posts the parameters, and on success posts "user_info_cd" even if the
 * screen has gone.
 */
#include "finance/BindCardViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "finance/MoneyForm.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/SegmentedControl.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

BindCardViewController::BindCardViewController(QWidget* parent) : ViewController(parent) {}

// Only a QVariant holding a BankInfo sets the account; anything else, an empty QVariant included,
// clears it, and the screen then binds a new account.
void BindCardViewController::setBankValue(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<BankInfo>())
        m_bank = v.value<BankInfo>();
    else
        m_bank.reset();
}

void BindCardViewController::viewDidLoad() {
    // Bank id "0" until an existing account supplies one or a bank is picked.
    m_yingHangid = QStringLiteral("0");
    setTitle(QStringLiteral("绑定银行卡"));
    QVBoxLayout* layout = MoneyForm::page(this);

    auto* segRow = new QWidget(this);
    auto* segLayout = new QHBoxLayout(segRow);
    segLayout->setContentsMargins(15, 0, 15, 14);
    m_seg = new SegmentedControl({QStringLiteral("银行卡"), QStringLiteral("支付宝")}, segRow);
    m_seg->setTintColor(QColor(44, 178, 247));
    m_seg->setFixedHeight(29);
    segLayout->addWidget(m_seg);
    layout->addWidget(segRow);

    m_cardHost = MoneyForm::addFieldRow(layout, QStringLiteral("户主姓名"), QStringLiteral("请输入持卡人姓名"));
    m_cardFrom = MoneyForm::addFieldRow(layout, QStringLiteral("所属银行"), QStringLiteral("请选择银行"));
    m_cardFrom->setReadOnly(true); // chosen in the picker, never typed
    m_cardFrom->setEnabled(false); // until the bank list arrives
    m_yinhangView = m_cardFrom->parentWidget();
    m_areaView = MoneyForm::addFieldRow(layout, QStringLiteral("开户地区"), QString())->parentWidget();
    m_areaView->hide();
    QFrame* numRow = MoneyForm::row(this, QStringLiteral("银行卡号"), &m_cardType);
    m_cardNum = MoneyForm::field(numRow, QStringLiteral("请输入卡号或支付宝账号"));
    layout->addWidget(numRow);
    layout->addWidget(MoneyForm::note(QStringLiteral("请填写本人的银行卡或支付宝账号，提现将转入该账户"), this));
    layout->addStretch(1);

    // An existing account prefills the three fields and its bank id; the picker later starts from
    // the bank name written here.
    if (m_bank) {
        m_cardHost->setText(ns::labelText(m_bank->card_name));
        m_cardNum->setText(ns::labelText(m_bank->card_no));
        m_cardFrom->setText(ns::labelText(m_bank->bank_name));
        m_yingHangid = ns::labelText(m_bank->bank_id);
    }
    // The kind is fixed only when both an account and its bank_type were given, and any bank_type
    // other than "1" counts as Alipay. With no bank_type, even an existing account shows the
    // segment and starts as a bank card.
    if (m_bank && !m_bankType.isNull()) {
        // A change keeps the account's kind.
        if (m_bankType == u"1") {
            m_type = QStringLiteral("1");
            m_seg->setSelectedSegmentIndex(0);
        } else {
            m_type = QStringLiteral("2");
            m_seg->setSelectedSegmentIndex(1);
            m_yinhangView->hide();
            m_cardType->setText(QStringLiteral("支付宝号"));
        }
        segRow->hide();
    } else {
        m_type = QStringLiteral("1");
        m_seg->setSelectedSegmentIndex(0);
    }
    // Connected after the initial index is set, so that initial selection does not go through
    // changeKind.
    connect(m_seg, &SegmentedControl::valueChanged, this, &BindCardViewController::changeKind);

    m_submit = new SubmitOnce(this, [this] { submit(); });

    // The bank list may arrive after the screen is destroyed; the QPointer turns that reply into a
    // no-op.
    QPointer<BindCardViewController> self(this);
    NetApi::defaultNetApi().postBanklist({}, [self](bool ok, const QJsonObject& reply) {
        if (self)
            self->banksReceived(ok, reply);
    });
}

void BindCardViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

// Index 0 is a bank card; any other index is Alipay, which hides the bank row and relabels the
// number row. The area row stays hidden either way.
void BindCardViewController::changeKind(int index) {
    const bool card = index == 0;
    m_type = card ? QStringLiteral("1") : QStringLiteral("2");
    m_yinhangView->setVisible(card);
    m_cardType->setText(card ? QStringLiteral("银行卡号") : QStringLiteral("支付宝号"));
    m_areaView->hide();
}

void BindCardViewController::banksReceived(bool ok, const QJsonObject& reply) {
    // On a refused reply nothing below runs, so the bank field stays disabled and no picker
    // exists.
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
        return;
    m_yingHangArray = Reason::setDataSourceYinhang(reply);
    if (m_yingHangArray.isEmpty())
        return; // nothing to choose: the field stays disabled
    m_cardFrom->setEnabled(true);
    m_picker = new PickerSView;
    m_picker->resize(width(), PickerView::kHeight);
    QPointer<BindCardViewController> self(this);
    // A change keeps the account's own bank until the person turns the picker; a new
    // account starts on the first bank.
    const bool autoChoose = !m_bank;
    m_picker->loadPickViewStr(m_cardFrom->text(), m_yingHangArray, autoChoose, [self](int row, bool done) {
        // "Done" names no row of its own: the turned-to row was reported already.
        if (self && !done)
            self->chooseBank(row);
    });
    InputViewHost::instance().setInputView(m_cardFrom, m_picker);
}

void BindCardViewController::chooseBank(int row) {
    // Rows outside the loaded list are ignored, so a stale or negative row changes nothing.
    if (row < 0 || row >= m_yingHangArray.size())
        return;
    const Reason& bank = m_yingHangArray.at(row);
    m_cardFrom->setText(ns::labelText(bank.exchange_reason_name));
    // The chosen bank's reason id becomes the bank_id of a card binding.
    m_yingHangid = ns::labelText(bank.exchange_reason_id);
}

// Example: an Alipay change of an account with id 7 sends bank_type "2", bank_id "0" whatever bank
// was picked, and "id" "7"; a new card sends the picked bank id and no "id".
QVariantMap BindCardViewController::bindingParameters() const {
    QVariantMap params{{QStringLiteral("bank_type"), m_type},
                       {QStringLiteral("card_no"), m_cardNum->text()},
                       {QStringLiteral("card_name"), m_cardHost->text()},
                       // An Alipay account belongs to no bank.
                       {QStringLiteral("bank_id"), m_type == u"1" ? m_yingHangid : QStringLiteral("0")}};
    if (m_bank)
        params.insert(QStringLiteral("id"), ns::text(m_bank->card_id));
    return params;
}

void BindCardViewController::submit() {
    if (!m_submit->ready())
        return;
    // Checks run in form order and stop at the first empty field, focusing it; the bank is
    // required only for a card.
    if (m_cardHost->text().isEmpty()) {
        m_hud.showError(QStringLiteral("请填写户主姓名"));
        m_cardHost->setFocus();
        return;
    }
    if (m_type == u"1" && m_cardFrom->text().isEmpty()) {
        m_hud.showError(QStringLiteral("请填写所属银行"));
        m_cardFrom->setFocus();
        return;
    }
    if (m_cardNum->text().isEmpty()) {
        m_hud.showError(QStringLiteral("请填写银行卡号或支付宝账号"));
        m_cardNum->setFocus();
        return;
    }
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // Busy is cleared below only on failure; on success SubmitOnce's succeeded handles the rest.
    m_submit->setBusy(true);
    m_hud.showWorking(QStringLiteral("提交中"));
    QPointer<BindCardViewController> self(this);
    NetApi::defaultNetApi().postBindingcard(bindingParameters(), [self](bool ok, const QJsonObject& reply) {
        // A transport failure and a non-success envelope both unlock submitting and show the
        // reply's message or the network text.
        if (!ok || !Envelope::isSuccess(reply)) {
            if (self) {
                self->m_submit->setBusy(false);
                self->m_hud.acceptOrShowError(ok, reply, QStringLiteral("网络错误!"));
            }
            return;
        }
        // The account is bound even when the screen has gone: the user info must follow.
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("user_info_cd"));
        if (!self)
            return;
        self->m_submit->succeeded(self->m_hud, QStringLiteral("绑定成功"));
    });
}
