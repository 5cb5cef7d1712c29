#include "orders/FixAddressController.h"

#include "core/PickCustomView.h"
#include "core/ShopCar.h"
#include "orders/EventHook.h"
#include "orders/FormRows.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/ViewColors.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace FormRows;

FixAddressController::FixAddressController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("补全地址"));
}

QString FixAddressController::checkFields(const QString& name, const QString& mobile,
                                          const QString& city, const QString& street) {
    if (StringOps::isEmpty(name))
        return QStringLiteral("请输入收件人姓名");
    if (StringOps::isEmpty(mobile))
        return QStringLiteral("请输入收件人电话");
    // The mobile rule every other form of the app holds a number to.
    if (!StringOps::isPhoneNumber(mobile))
        return QStringLiteral("请输入正确的11位手机号码");
    if (StringOps::isEmpty(city))
        return QStringLiteral("请输入收件人地址");
    if (StringOps::isEmpty(street))
        return QStringLiteral("请输入收件人详细地址");
    return {};
}

void FixAddressController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, kGrouped);
    m_scroll = scrollForm(this);
    auto* column = static_cast<QVBoxLayout*>(m_scroll->widget()->layout());

    incomeText = textBox(96);
    incomeText->setProperty("tag", 101);
    incomePlaceHoner = placeholder(incomeText->viewport(),
                                   QStringLiteral("粘贴收件人信息，如：张三，13800138000，广东省深圳市南山区科技园"));
    incomePlaceHoner->setWordWrap(true);
    incomePlaceHoner->setFixedWidth(330);
    incomePlaceHoner->adjustSize();
    fenxi = new QPushButton(QStringLiteral("识别"));
    fenxi->setFixedSize(80, 32);
    fenxi->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(0,122,255); border-radius: 4px;"
                                        " font-size: 14px; }"));
    auto* pasteRow = new QWidget;
    ViewColors::setBackgroundColor(pasteRow, Qt::white);
    auto* pasteLayout = new QVBoxLayout(pasteRow);
    pasteLayout->setContentsMargins(10, 8, 10, 8);
    pasteLayout->addWidget(incomeText);
    pasteLayout->addWidget(fenxi, 0, Qt::AlignRight);
    column->addWidget(pasteRow);
    column->addSpacing(10);

    name_Text = field(QStringLiteral("收件人姓名"));
    tele_Text = field(QStringLiteral("收件人电话"));
    sheng_label = field(QStringLiteral("省份"));
    shi_label = field(QStringLiteral("城市"));
    qu_label = field(QStringLiteral("区县"));
    addres_Text = textBox(70);
    adressPlaceHoner = placeholder(addres_Text->viewport(), QStringLiteral("街道、门牌号等详细地址"));
    column->addWidget(row(titleLabel(QStringLiteral("收件人")), name_Text));
    column->addWidget(row(titleLabel(QStringLiteral("手机号码")), tele_Text));
    column->addWidget(row(titleLabel(QStringLiteral("省份")), sheng_label));
    column->addWidget(row(titleLabel(QStringLiteral("城市")), shi_label));
    column->addWidget(row(titleLabel(QStringLiteral("区县")), qu_label));
    auto* street = titleLabel(QStringLiteral("详细地址"));
    column->addWidget(row(street, addres_Text));
    column->addSpacing(30);

    baocun = new QPushButton(QStringLiteral("保存"));
    baocun->setFixedHeight(44);
    baocun->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(255,41,104);"
                                         " border-radius: 5px; font-size: 17px; }"));
    auto* saveRow = new QWidget;
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(15, 0, 15, 0);
    saveLayout->addWidget(baocun);
    column->addWidget(saveRow);
    column->addStretch(1);

    // The order's consignee as it stands.
    name_Text->setText(ns::labelText(m_detail.consignee));
    tele_Text->setText(ns::labelText(m_detail.mobile));
    sheng_label->setText(ns::labelText(m_detail.province));
    shi_label->setText(ns::labelText(m_detail.city));
    qu_label->setText(ns::labelText(m_detail.district));
    addres_Text->setPlainText(ns::labelText(m_detail.detail_address));

    m_picker = new PickCustomView;
    m_picker->resize(width(), PickerView::kHeight);
    ViewColors::setBackgroundColor(m_picker, QColor(255, 253, 240));
    QPointer<FixAddressController> self(this);
    m_picker->loadPickViewType(PickCustomView::Area, sheng_label->text(), shi_label->text(),
                               qu_label->text(), {},
                               [self](const QString& sheng, const QString& shi, const QString& qu, int) {
        if (!self)
            return;
        self->sheng_label->setText(sheng);
        self->shi_label->setText(shi);
        self->qu_label->setText(qu);
    });
    for (QLineEdit* area : {sheng_label, shi_label, qu_label})
        InputViewHost::instance().setInputView(area, m_picker);

    for (QPlainTextEdit* box : {incomeText, addres_Text}) {
        // A line break ends editing instead of going into the box.
        EventHook::install(box, [box](QEvent* e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            box->clearFocus();
            return true;
        });
    }
    connect(incomeText, &QPlainTextEdit::textChanged, this, &FixAddressController::updatePlaceholders);
    connect(addres_Text, &QPlainTextEdit::textChanged, this, &FixAddressController::updatePlaceholders);
    connect(fenxi, &QPushButton::clicked, this, &FixAddressController::fenxiClicked);
    connect(baocun, &QPushButton::clicked, this, &FixAddressController::baocunClicked);
    updatePlaceholders();
    m_scroll->setGeometry(rect());
}

void FixAddressController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_scroll)
        m_scroll->setGeometry(rect());
}

void FixAddressController::updatePlaceholders() {
    incomePlaceHoner->setVisible(incomeText->toPlainText().isEmpty());
    adressPlaceHoner->setVisible(addres_Text->toPlainText().isEmpty());
}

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
            self->name_Text->setText(name.value_or(QString()));
            self->tele_Text->setText(mobile.value_or(QString()));
            self->sheng_label->setText(province);
            self->shi_label->setText(city);
            self->qu_label->setText(district);
            self->addres_Text->setPlainText(rest);
            self->updatePlaceholders();
        });
}

void FixAddressController::baocunClicked() {
    endEditing();
    const QString street = addres_Text->toPlainText();
    const QString error = checkFields(name_Text->text(), tele_Text->text(), shi_label->text(), street);
    if (!error.isEmpty()) {
        Hud::showError(error);
        return;
    }
    const QString orderId = ns::labelText(m_detail.order_id);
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
    m_operations.send(SporderOperations::Change::Modify, orderId, params, QString(), [self](const QJsonObject&) {
        Alert::showAlert(QStringLiteral("提示"), QStringLiteral("修改成功"), QStringLiteral("确定"), {},
                         [self](Alert*, int) {
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
    });
}
