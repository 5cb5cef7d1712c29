/*
 * Shows the user's payout accounts, bank cards or Alipay accounts, in a table that is fetched
 * again on each appearance and on each change of the segmented switch. m_type carries the kind
 * ("1" or "2") into both the list request and the choice of cell class. m_request numbers the
 * requests so that only the newest reply fills m_dataSource. A row tap either opens the account
 * through the "changeCard" segue or, once isSelect is set, hands the account to the delegate and
 * asks whether to go back. prepareForSegue passes on the tapped account, if there is one, and the
 * kind.
 */
#include "finance/MycardViewController.h"

#include "finance/BankTableViewCell.h"
#include "finance/MoneyForm.h"
#include "core/Envelope.h"
#include "finance/ZhiFuBaoTableViewCell.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/StoryboardSegue.h"

namespace {
// Reuse identifiers registered in viewDidLoad and dequeued in cellForRow; the two must stay the
// same strings.
const QString kBankCell = QStringLiteral("bankCell");
const QString kAlipayCell = QStringLiteral("zhifubaoCell");
// The band above the table: the segment sits 8 below its top and is 44 - 16 = 28 high, and the
// table starts at 44.
constexpr int kCardSegmentHeight = 44;
} // namespace

MycardViewController::MycardViewController(QWidget* parent) : ViewController(parent) {}

void MycardViewController::viewDidLoad() {
    setTitle(QStringLiteral("银行卡列表"));
    setObjectName(QStringLiteral("cardList"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#cardList { background: rgb(240,240,240); }"));

    m_segment = new SegmentedControl({QStringLiteral("银行卡"), QStringLiteral("支付宝")}, this);
    m_segment->setTintColor(QColor(44, 178, 247));
    m_segment->setSelectedSegmentIndex(0);
    connect(m_segment, &SegmentedControl::valueChanged, this, &MycardViewController::changeState);

    m_table = new TableView(this);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setSeparatorsVisible(false);
    m_table->setBackgroundColor(QColor(240, 240, 240));
    m_table->registerClass<BankTableViewCell>(kBankCell);
    m_table->registerClass<ZhiFuBaoTableViewCell>(kAlipayCell);

    auto* footer = new QWidget;
    // The footer is 69 high: a 19 gap, the 40-high button, then 10 below it. width() may not be
    // final yet; layout() sizes the footer again on each resize.
    footer->resize(width(), 50 + 19);
    m_addButton = MoneyForm::wideButton(QStringLiteral("添加"), footer);
    m_addButton->setFixedHeight(40);
    m_addButton->setGeometry(15, 19, std::max(0, width() - 30), 40);
    connect(m_addButton, &QPushButton::clicked, this, &MycardViewController::addAccount);
    m_table->setTableFooterView(footer);
    // layout() returns early while m_table is null, so a size given before this point is applied
    // only here.
    layout();
}

void MycardViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    requestList(); // a binding made meanwhile shows
}

void MycardViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layout();
}

void MycardViewController::layout() {
    // resizeEvent can arrive before viewDidLoad has built the widgets.
    if (!m_table)
        return;
    m_segment->setGeometry(15, 8, width() - 30, kCardSegmentHeight - 16);
    // For example, a height of 600 gives a table 556 high; a window shorter than 44 gives 0, not a
    // negative height.
    m_table->setGeometry(0, kCardSegmentHeight, width(), std::max(0, height() - kCardSegmentHeight));
    if (QWidget* footer = m_addButton->parentWidget()) {
        footer->resize(width(), footer->height());
        m_addButton->setGeometry(15, 19, std::max(0, width() - 30), 40);
    }
}

void MycardViewController::changeState(int index) {
    // Index 0 gives "1" and any other index gives "2", so the cell class in cellForRow and the
    // request follow the same value.
    m_type = index == 0 ? QStringLiteral("1") : QStringLiteral("2");
    // The other kind's rows never stand under this kind's cells.
    m_dataSource.clear();
    m_table->reloadData();
    requestList();
}

void MycardViewController::requestList() {
    // Counting up before the send makes this the newest request; the reply is compared with
    // m_request when it arrives.
    const quint64 request = ++m_request;
    // A reply that arrives after the screen is destroyed finds a null pointer and is ignored.
    QPointer<MycardViewController> self(this);
    NetApi::defaultNetApi().postAccountlist(
        {{QStringLiteral("bank_type"), m_type}}, [self, request](bool ok, const QJsonObject& reply) {
            // A reply overtaken by a newer request (another kind, a later appearance) is dropped.
            if (!self || request != self->m_request)
                return;
            // On failure the error goes to the HUD and the list keeps what it had, which is
            // nothing after changeState.
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            self->m_dataSource = BankInfo::setDataSource(reply);
            self->m_table->reloadData();
        });
}

TableViewCell* MycardViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    // value() gives a default BankInfo for a row outside the list instead of failing.
    const BankInfo bank = m_dataSource.value(ip.row);
    if (m_type == u"1") {
        auto* cell = static_cast<BankTableViewCell*>(tv->dequeueReusableCell(kBankCell));
        cell->setDataSource(bank);
        return cell;
    }
    auto* cell = static_cast<ZhiFuBaoTableViewCell*>(tv->dequeueReusableCell(kAlipayCell));
    cell->setDataSource(bank);
    return cell;
}

void MycardViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    tv->deselectRow(ip);
    // Checked here, after the deselect, because the list may have been cleared or replaced since
    // the row was drawn.
    if (ip.row < 0 || ip.row >= m_dataSource.size())
        return;
    const BankInfo bank = m_dataSource.at(ip.row);
    // An isSelect that was never set is null and means list mode.
    if (m_isSelect.isNull()) {
        // The account travels as a QVariant so that prepareForSegue can tell a row tap from the
        // add button.
        performSegue(QStringLiteral("changeCard"), QVariant::fromValue(bank));
        return;
    }
    // The tapped account is the withdrawal's at once; the question only decides whether to go
    // back to it ("确定") or stay on the list ("取消").
    if (auto* d = dynamic_cast<MycardViewControllerDelegate*>(m_delegate.data()))
        d->selectBank(bank);
    QPointer<MycardViewController> self(this);
    Alert::showAlert(QStringLiteral("已选择%1").arg(ns::text(bank.card_name)), QString(),
                     QStringLiteral("取消"), {QStringLiteral("确定")}, [self](Alert*, int index) {
                         // Only index 1 pops the screen. Any other answer keeps the list, and the
                         // account has already been passed on.
                         if (!self || index != 1)
                             return;
                         if (NavigationController* nav = self->navigationController())
                             nav->popViewController(true);
                     });
}

// There is no sender value, so the destination gets no "bank" and opens empty.
void MycardViewController::addAccount() { performSegue(QStringLiteral("changeCard")); }

void MycardViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    if (segue.identifier() != u"changeCard")
        return;
    // Only a BankInfo sender, which comes from a row tap, sets "bank". The kind is always set.
    if (sender.metaType() == QMetaType::fromType<BankInfo>())
        segue.setDestinationValue("bank", sender);
    segue.setDestinationValue("bank_type", m_type);
}
