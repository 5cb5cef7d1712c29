/*
 * Records a shipment in a grouped table: in order mode a first section shows the order number, and
 * a section follows with a company row, whose picker reports the chosen company, and a waybill
 * row, which reports its text when editing ends. viewDidLoad builds the footer's confirm button
 * and loads the companies into m_array. The rows' blocks write into m_company and m_kuaiDiId, and
 * tijiao validates those with check. It then sends them either as the return's change "6" or as a
 * shipment, and pops the screen after a short delay. setOrder_return_id must come before
 * viewDidLoad, since the title is chosen there from m_returnMode.
 */
#include "orders/FaHuoTableViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {

Label* shipRowTitle(QWidget* parent, const QString& text) {
    auto* l = new Label(text, parent);
    ViewColors::setTextColor(l, QColor(51, 51, 51));
    return l;
}

QLineEdit* rowField(QWidget* parent, const QString& placeholder) {
    auto* f = new TextField(parent);
    f->setFrame(false);
    f->setPlaceholderText(placeholder);
    return f;
}

// The title on the left; the field's border stands clear of the row's separators.
void placeRow(Label* title, QLineEdit* field, const QSize& row) {
    // Example for a 375 by 50 row: the title spans x 15 to 95 at full height, and the field sits
    // at x 100, y 6, 260 wide and 38 high, ending 15 points before the right edge.
    title->setGeometry(15, 0, 80, row.height());
    field->setGeometry(100, 6, row.width() - 115, row.height() - 12);
}

} // namespace

FaHuoOneTableViewCell::FaHuoOneTableViewCell(const QString& id) : TableViewCell(id) {
    setSelectionHighlight(false);
    m_title = shipRowTitle(this, QStringLiteral("快递公司"));
    textField = rowField(this, QStringLiteral("请选择快递公司"));
}

// Each call builds a fresh picker with the given companies and selection and installs it as the
// field's input view, so a reused cell always picks from the current list.
void FaHuoOneTableViewCell::setDataSource(const QString& name, const QList<Reason>& companies, Block block) {
    textField->setText(name);
    m_companies = companies;
    m_block = std::move(block);
    m_picker = new PickerSView;
    m_picker->resize(width(), PickerView::kHeight);
    QPointer<FaHuoOneTableViewCell> self(this);
    m_picker->loadPickViewStr(name, companies, true, [self](int row, bool) {
        // The cell may be gone, or the row may fall outside the stored list, when the picker
        // reports; either case is ignored.
        if (!self || row < 0 || row >= self->m_companies.size())
            return;
        const Reason& company = self->m_companies.at(row);
        self->textField->setText(ns::labelText(company.exchange_reason_name));
        // In this screen the block stores the company in the controller's m_company, which tijiao
        // reads.
        if (self->m_block)
            self->m_block(company);
    });
    InputViewHost::instance().setInputView(textField, m_picker); // replaces the last one
}

void FaHuoOneTableViewCell::layoutDefaultViews() {
    placeRow(m_title, textField, size());
}

FaHuoTwoTableViewCell::FaHuoTwoTableViewCell(const QString& id) : TableViewCell(id) {
    setSelectionHighlight(false);
    m_title = shipRowTitle(this, QStringLiteral("快递单号"));
    textField = rowField(this, QStringLiteral("请填写快递单号"));
    textField->setInputMethodHints(Qt::ImhPreferNumbers);
    // The typed number reaches the controller only here, when editing ends, not on every
    // keystroke; tijiao clears the focus to force this before it validates.
    connect(textField, &QLineEdit::editingFinished, this, [this] {
        if (m_block)
            m_block(textField->text());
    });
}

// A field that has the focus when the row goes loses it while the row is being taken down: its
// end of editing must not reach a row whose members are gone.
FaHuoTwoTableViewCell::~FaHuoTwoTableViewCell() { disconnect(textField, nullptr, this, nullptr); }

void FaHuoTwoTableViewCell::setDataSource(const QString& number, Block block) {
    m_block = std::move(block);
    textField->setText(number);
}

void FaHuoTwoTableViewCell::layoutDefaultViews() {
    placeRow(m_title, textField, size());
}

FaHuoTableViewController::FaHuoTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {}

// Checks run in a fixed order and only the first failure is reported. Example: return mode with
// both the waybill and the company empty gives only the waybill message, and the order-number
// check never applies in return mode.
QString FaHuoTableViewController::check(bool returnMode, bool hasOrderSn, const QString& waybill,
                                        const QString& companyId) {
    if (!returnMode && !hasOrderSn)
        return QStringLiteral("订单号读取错误");
    if (StringOps::isEmpty(waybill))
        return QStringLiteral("请填写快递单号");
    if (StringOps::isEmpty(companyId))
        return QStringLiteral("请选择快递公司");
    return {};
}

void FaHuoTableViewController::viewDidLoad() {
    setTitle(m_returnMode ? QStringLiteral("发货") : QStringLiteral("自营发货"));
    // Three reuse ids: "fahuo01" for the company row, "fahuo02" for the waybill row, and "fahuo1"
    // for the plain order-number row.
    tableView()->registerClass<FaHuoOneTableViewCell>(QStringLiteral("fahuo01"));
    tableView()->registerClass<FaHuoTwoTableViewCell>(QStringLiteral("fahuo02"));
    tableView()->registerCell(QStringLiteral("fahuo1"), [](const QString& id) {
        auto* cell = new TableViewCell(id);
        cell->setSelectionHighlight(false);
        return cell;
    });
    auto* footer = new QWidget;
    footer->setFixedHeight(80);
    m_confirm = new Button(QStringLiteral("确认发货"), footer);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(0,122,255);"
                                            " border-radius: 5px; font-size: 16px; }"));
    m_confirm->setFixedHeight(40);
    // 30 points in from either side of the table, however wide it is laid out.
    auto* footerLayout = new QHBoxLayout(footer);
    // Top 35 plus the 40-point button plus bottom 5 fills the footer's 80 points.
    footerLayout->setContentsMargins(30, 35, 30, 5);
    footerLayout->addWidget(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, &FaHuoTableViewController::tijiao);
    tableView()->setTableFooterView(footer);

    QPointer<FaHuoTableViewController> self(this);
    NetApi::defaultNetApi().postLogisticscompany({}, [self](bool ok, const QJsonObject& reply) {
        // On failure, acceptOrShowError shows the error and the company list stays as it was; on
        // success the reload rebuilds the company row so its picker gets the new list.
        if (!self || !self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        self->m_array = Reason::setDataSourceCompany(reply);
        self->tableView()->reloadData();
    });
}

int FaHuoTableViewController::numberOfRows(TableView*, int section) {
    // Example: in order mode section 0 has 1 row (the order number) and section 1 has 2 rows; in
    // return mode the only section has the 2 rows.
    return !m_returnMode && section == 0 ? 1 : 2;
}

TableViewCell* FaHuoTableViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    if (!m_returnMode && ip.section == 0) {
        TableViewCell* cell = tv->dequeueReusableCell(QStringLiteral("fahuo1"));
        cell->textLabel()->setText(QStringLiteral("订单号:   ") + m_orderSn);
        return cell;
    }
    // Row 0 is the company and row 1 the waybill, in whichever section holds them.
    if (ip.row == 0) {
        auto* cell = static_cast<FaHuoOneTableViewCell*>(tv->dequeueReusableCell(QStringLiteral("fahuo01")));
        cell->setDataSource(ns::labelText(m_company.exchange_reason_name), m_array,
                            [this](const Reason& company) { m_company = company; });
        return cell;
    }
    auto* cell = static_cast<FaHuoTwoTableViewCell*>(tv->dequeueReusableCell(QStringLiteral("fahuo02")));
    cell->setDataSource(m_kuaiDiId, [this](const QString& text) { m_kuaiDiId = text; });
    return cell;
}

void FaHuoTableViewController::tijiao() {
    // Ending the editing hands over a number still being typed.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // m_company starts with an empty id, so with no company picked, check reports the company
    // message.
    const QString companyId = ns::labelText(m_company.exchange_reason_id);
    const QString error = check(m_returnMode, m_hasOrderSn, m_kuaiDiId, companyId);
    if (!error.isEmpty()) {
        m_hud.showError(error, Hud::Touches::Block);
        return;
    }
    // The in-flight guard comes after validation, so an invalid form still shows its error while a
    // request runs; a second valid tap during a request does nothing.
    if (m_sending)
        return;
    m_sending = true;
    // A padded waybill would never track: it goes out trimmed.
    const QString waybill = m_kuaiDiId.trimmed();
    const bool returnMode = m_returnMode;
    QPointer<FaHuoTableViewController> self(this);
    auto done = [self, returnMode](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // The flag is cleared before the reply is judged, so a failed send can be tried again.
        self->m_sending = false;
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        self->m_hud.showSuccess(returnMode ? QStringLiteral("发货成功") : QStringLiteral("上传成功"));
        // Success waits 500 ms in return mode and 1000 ms otherwise, then pops only if this screen
        // is still on top, so a screen pushed meanwhile is left alone.
        dispatch::after(returnMode ? 500 : 1000, self, [self] {
            if (self && self->navigationController() && self->navigationController()->topViewController() == self)
                self->navigationController()->popViewController(false);
        });
    };
    if (returnMode) {
        // Both requests carry the same company id; a return sends the waybill as "delivery_sn"
        // with its return id, and a shipment sends it as "logistics_order" with the order number.
        NetApi::defaultNetApi().postOrderreturnChange(
            {{QStringLiteral("order_return_id"), m_returnId}, {QStringLiteral("mode"), QStringLiteral("6")},
             {QStringLiteral("logistics_company_id"), companyId}, {QStringLiteral("delivery_sn"), waybill}},
            done);
    } else {
        NetApi::defaultNetApi().postShipment({{QStringLiteral("order_sn"), m_orderSn},
                                              {QStringLiteral("logistics_order"), waybill},
                                              {QStringLiteral("logistics_company_id"), companyId}},
                                             done);
    }
}
