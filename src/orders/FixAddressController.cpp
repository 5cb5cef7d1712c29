/*
 * Edits an order's consignee on a scrolling form. viewDidLoad builds the fields through
 * AddressRows, fills them from the stored SporderDetail and attaches an area picker, so
 * setOrder_Detail must come before the view loads. The analyse button passes the pasted text to
 * ShopCar's jiance and refills the fields from the parts it returns. Saving checks the fields,
 * sends a Modify change keyed by the order's internal id, and after the confirmation alert pops
 * the screen.
 */
#include "orders/FixAddressController.h"

#include "core/FormRows.h"
#include "core/ShopCar.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace FormRows;

FixAddressController::FixAddressController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("补全地址"));
}

// Only the city is required among the area parts, so a province or district left empty still
// passes. Example: a name with an empty mobile and an empty city gives only the mobile message.
QString FixAddressController::checkFields(const QString& name, const QString& mobile,
                                          const QString& city, const QString& street) {
    if (StringOps::isEmpty(name))
        return QStringLiteral("请输入收件人姓名");
    if (StringOps::isEmpty(mobile))
        return QStringLiteral("请输入收件人电话");
    if (StringOps::isEmpty(city))
        return QStringLiteral("请输入收件人地址");
    if (StringOps::isEmpty(street))
        return QStringLiteral("请输入收件人详细地址");
    return {};
}

void FixAddressController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    m_scroll = scrollForm(this);
    // The cast relies on scrollForm giving its content widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_scroll->widget()->layout());

    m_fields = AddressRows::addFields(
        column, {.pasteHeight = 96,
                 .pasteHint = QStringLiteral("粘贴收件人信息，如：张三，13800138000，广东省深圳市南山区科技园"),
                 .pasteHintWidth = 330,
                 .streetHintWidth = 0,
                 .analyseTitle = QStringLiteral("识别"),
                 .analyseSize = QSize(80, 32),
                 .nameTitle = QStringLiteral("收件人"),
                 .placeholders = {QStringLiteral("收件人姓名"), QStringLiteral("收件人电话"), QStringLiteral("省份"),
                                  QStringLiteral("城市"), QStringLiteral("区县")},
                 .rowPadding = kRowPadding});
    baocun = FormRows::addWideButton(column, QStringLiteral("保存"));

    // The order's consignee as it stands.
    AddressRows::fill(m_fields, ns::labelText(m_detail.consignee), ns::labelText(m_detail.mobile),
                      ns::labelText(m_detail.province), ns::labelText(m_detail.city),
                      ns::labelText(m_detail.district), ns::labelText(m_detail.detail_address));

    // The picker is built after the fields are filled and is given the screen's width.
    m_picker = AddressRows::areaPicker(m_fields);
    AddressRows::loadArea(m_picker, m_fields, width());

    connect(incomeText, &QPlainTextEdit::textChanged, this, &FixAddressController::updatePlaceholders);
    connect(addres_Text, &QPlainTextEdit::textChanged, this, &FixAddressController::updatePlaceholders);
    connect(fenxi, &QPushButton::clicked, this, &FixAddressController::fenxiClicked);
    connect(baocun, &QPushButton::clicked, this, &FixAddressController::baocunClicked);
    // The first call brings the hints in line with the text just filled in.
    updatePlaceholders();
    m_scroll->setGeometry(rect());
}

void FixAddressController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_scroll)
        m_scroll->setGeometry(rect());
}

void FixAddressController::updatePlaceholders() {
    AddressRows::updateHints(m_fields);
}

// A tap outside the fields ends editing and hides the shared input view host.
void FixAddressController::mousePressEvent(QMouseEvent* event) {
    endEditing();
    ViewController::mousePressEvent(event);
}

void FixAddressController::endEditing() {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    InputViewHost::instance().hide();
}

void FixAddressController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Leaving the screen hides the picker, so the input view host does not stay up over the next
    // screen.
    endEditing();
}

void FixAddressController::fenxiClicked() {
    QPointer<FixAddressController> self(this);
    ShopCar::defaultShopCar().jiance(
        incomeText->toPlainText(),
        [self](const std::optional<QString>& name, const std::optional<QString>& mobile,
               const QString& province, const QString& city, const QString& district, const QString& rest) {
            if (!self)
                return;
            // A name or mobile that was not found becomes an empty string, so those fields are
            // cleared, not left as typed.
            AddressRows::fill(self->m_fields, name.value_or(QString()), mobile.value_or(QString()), province, city,
                              district, rest);
            self->updatePlaceholders();
        });
}

void FixAddressController::baocunClicked() {
    endEditing();
    const QString street = addres_Text->toPlainText();
    const QString error = checkFields(name_Text->text(), tele_Text->text(), shi_label->text(), street);
    if (!error.isEmpty()) {
        m_hud.showError(error);
        return;
    }
    const QString orderId = ns::labelText(m_detail.order_id);
    // The three area fields are sent as they read, "pay_type_id" is always "0", and the key is the
    // order's internal id, not its number.
    const QVariantMap params{
        {QStringLiteral("province"), sheng_label->text()},
        {QStringLiteral("city"), shi_label->text()},
        {QStringLiteral("district"), qu_label->text()},
        {QStringLiteral("detail_address"), street},
        {QStringLiteral("order_id"), orderId},
        {QStringLiteral("consignee"), name_Text->text()},
        {QStringLiteral("mobile"), tele_Text->text()},
        {QStringLiteral("pay_type_id"), QStringLiteral("0")},
    };
    QPointer<FixAddressController> self(this);
    // The callback here only shows the success alert; tapping its button pops the screen if it
    // still exists.
    m_operations.send(SporderOperations::Change::Modify, orderId, params, QString(), [self](const QJsonObject&) {
        Alert::showAlert(QStringLiteral("提示"), QStringLiteral("修改成功"), QStringLiteral("确定"), {},
                         [self](Alert*, int) {
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
    });
}
