/*
 * Builds the quick order form: a strip of the shared cart's lines, a paste box whose text is
 * parsed into consignee fields, the consignee and area fields, the delivery type field and the
 * order button. The area and delivery fields take pickers as input views through InputViewHost,
 * and every async callback holds a QPointer so a late reply after the controller is gone does
 * nothing. kuaisuxiadan checks the cart and delivery, locks the form with setPlacing(true) and
 * calls submit. acceptSubmitReply unlocks the form on a failed reply, while placed removes the
 * sent lines from the cart and segues with the order number. A session generation taken in
 * viewDidLoad is compared in viewWillAppear to wipe the form after the signed-in user changes.
 */
#include "orders/XiaDanController.h"

#include "core/AppDelegate.h"
#include "core/Envelope.h"
#include "core/FormRows.h"
#include "core/PickCustomView.h"
#include "core/SessionHooks.h"
#include "core/ShopCar.h"
#include "orders/ProductView.h"
#include "orders/XiaDanRules.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Return ends editing and Tab moves focus instead of inserting characters; when framed is false
// the border is dropped and 4 px vertical padding lets the box sit inside a form row.
TextView* textView(int height, const QString& placeholder, bool framed) {
    auto* t = new TextView;
    t->setReturnEndsEditing(true);
    t->setTabChangesFocus(true);
    t->setFixedHeight(height);
    QFont f = t->font();
    f.setPixelSize(15);
    t->setFont(f);
    t->setStyleSheet(framed ? QStringLiteral("QPlainTextEdit { color: black; background: white; }")
                            : QStringLiteral("QPlainTextEdit { color: black; background: white; border: none;"
                                             " padding: 4px 0; }"));
    t->setPlaceholder(placeholder);
    return t;
}

// A borderless field on its white row, as the phone's form rows are.
QLineEdit* orderField(const QString& placeholder) {
    // Replaces the FormRows styling; disabled fields turn grey, which is how the delivery field
    // shows while it is locked or not enabled.
    QLineEdit* f = FormRows::field(placeholder);
    f->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: white; font-size: 15px; border: none;"
                                    " padding: 0; }"
                                    "QLineEdit:disabled { color: rgb(160,160,160); }"));
    return f;
}

// The row's title, as high as the field beside it.
Label* orderRowTitle(const QString& text) {
    Label* l = FormRows::titleLabel(text);
    l->setFixedHeight(44);
    return l;
}

QPushButton* smallButton(const QString& title, const QColor& color) {
    auto* b = new Button(title);
    b->setFixedHeight(32);
    b->setMinimumWidth(90);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 4px; font-size: 14px;"
                                    " padding: 0 12px; }")
                         .arg(color.name()));
    return b;
}

} // namespace

XiaDanController::XiaDanController(bool customerButton, QWidget* parent)
    : ViewController(parent), m_customerButton(customerButton) {
    setTitle(QStringLiteral("快速下单"));
}

void XiaDanController::viewDidLoad() {
    // Remembered so viewWillAppear can tell whether a different session started while this tab
    // stayed alive.
    m_session = SessionHooks::sessionGeneration();
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    buildForm(m_customerButton);
    loadAreaPicker();
    // Must run after buildForm, since it writes to m_kuaidi and attaches a picker to it.
    applyDelivery();
}

void XiaDanController::buildForm(bool customerButton) {
    m_scroll = FormRows::scrollForm(this);
    // The static_cast assumes scrollForm gives its content widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_scroll->widget()->layout());
    column->setContentsMargins(0, 0, 0, 20);

    m_headview = new ProductView;
    column->addWidget(m_headview);
    column->addSpacing(10);

    m_inComeText = textView(90, QStringLiteral("粘贴收货人信息,如:张三 13800138000 广东省深圳市南山区科技园1号"), true);
    m_inComeText->setProperty("tag", 101);
    m_fenxiButton = smallButton(QStringLiteral("智能分析"), QColor(0, 122, 255));
    auto* pasteRow = new QWidget;
    ViewColors::setBackgroundColor(pasteRow, Qt::white);
    pasteRow->setAutoFillBackground(true);
    auto* paste = new QVBoxLayout(pasteRow);
    paste->setContentsMargins(10, 8, 10, 8);
    paste->addWidget(m_inComeText);
    auto* buttons = new QHBoxLayout;
    // Only when asked for at construction does the form get the button that opens tongxunlu.
    if (customerButton) {
        m_addressButton = smallButton(QStringLiteral("从客户中选择"), QColor(255, 149, 0));
        buttons->addWidget(m_addressButton);
        connect(m_addressButton, &QPushButton::clicked, this, [this] { tongxunlu(); });
    }
    buttons->addStretch(1);
    buttons->addWidget(m_fenxiButton);
    paste->addLayout(buttons);
    column->addWidget(pasteRow);
    column->addSpacing(10);

    m_nameText = orderField(QStringLiteral("收货人姓名"));
    m_moblieText = orderField(QStringLiteral("收货人手机号码"));
    m_sheng = orderField(QStringLiteral("请选择省份"));
    m_shi = orderField(QStringLiteral("请选择城市"));
    m_qu = orderField(QStringLiteral("请选择区县"));
    m_addressText = textView(70, QStringLiteral("街道、门牌号等详细地址"), false);
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("收货人")), m_nameText));
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("手机号码")), m_moblieText));
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("省份")), m_sheng));
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("城市")), m_shi));
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("区县")), m_qu));
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("详细地址")), m_addressText));
    column->addSpacing(10);

    m_kuaidi = orderField(QStringLiteral("请选择配送方式"));
    // Read-only, so the field's text changes only through the delivery picker's callback.
    m_kuaidi->setReadOnly(true);
    m_kuaidi->setCursor(Qt::PointingHandCursor);
    m_kuaidi->addAction(QIcon(QStringLiteral(":/images/xiajiantou.png")), QLineEdit::TrailingPosition);
    column->addWidget(FormRows::row(orderRowTitle(QStringLiteral("配送方式")), m_kuaidi));
    column->addSpacing(30);

    m_xiadanButton = FormRows::addWideButton(column, QStringLiteral("立即下单"));
    m_xiadanButton->setCursor(Qt::PointingHandCursor);

    // A picker rising from the bottom must not hide the field it fills.
    connect(&InputViewHost::instance(), &InputViewHost::inputViewShown, this, [this, column](QWidget* f, QWidget* v) {
        // Pickers opened for fields outside this form are ignored.
        if (!m_scroll->isAncestorOf(f))
            return;
        // The bottom margin grows by the picker's height so the last rows can scroll above it; a
        // 216 px picker gives a 236 px margin, and the field is kept 226 px clear of the bottom.
        column->setContentsMargins(0, 0, 0, 20 + v->height());
        // Resizing the content first lets the scroll area know the new height before it scrolls.
        m_scroll->widget()->adjustSize();
        m_scroll->ensureWidgetVisible(f, 0, v->height() + 10);
    });
    connect(&InputViewHost::instance(), &InputViewHost::inputViewHidden, this, [this, column](QWidget* f, QWidget*) {
        if (m_scroll->isAncestorOf(f))
            column->setContentsMargins(0, 0, 0, 20);
    });
    connect(m_fenxiButton, &QPushButton::clicked, this, &XiaDanController::zhinengfenxi);
    connect(m_xiadanButton, &QPushButton::clicked, this, &XiaDanController::kuaisuxiadan);
    // Initial fit; resizeEvent keeps the scroll area filling the controller afterwards.
    m_scroll->setGeometry(rect());
}

void XiaDanController::loadAreaPicker() {
    // Created once and shared by all three area fields; later calls only resize it and reload it
    // with the current texts, so it opens on the province, city and district already shown.
    if (!m_areaPicker) {
        m_areaPicker = new PickCustomView;
        ViewColors::setBackgroundColor(m_areaPicker, Style::pickerBackground());
        for (QLineEdit* area : {m_sheng, m_shi, m_qu})
            InputViewHost::instance().setInputView(area, m_areaPicker);
    }
    m_areaPicker->resize(width(), PickerView::kHeight);
    QPointer<XiaDanController> self(this);
    m_areaPicker->loadPickViewType(PickCustomView::Area, m_sheng->text(), m_shi->text(), m_qu->text(), {},
                                   [self](const QString& sheng, const QString& shi, const QString& qu, int) {
        if (!self)
            return;
        self->m_sheng->setText(sheng);
        self->m_shi->setText(shi);
        self->m_qu->setText(qu);
    });
}

void XiaDanController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_scroll)
        m_scroll->setGeometry(rect());
}

void XiaDanController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (m_session != SessionHooks::sessionGeneration()) {
        // The tab outlives a sign-out: the last seller's consignee and types go.
        m_session = SessionHooks::sessionGeneration();
        m_inComeText->setText(QString());
        // Also reloads the area picker with empty values, via fillConsignee.
        fillConsignee({}, {}, {}, {}, {}, {});
        m_delivery.clear();
        applyDelivery();
        // Unlocks a form left locked by an order from the previous session.
        setPlacing(false);
    }
    // Rebuilt on every appearance because the cart may have changed on another screen.
    setproductView();
}

void XiaDanController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Hides the picker so it does not stay over the next screen.
    endEditing();
}

void XiaDanController::endEditing() {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    InputViewHost::instance().hide();
}

int XiaDanController::headview_h() const { return m_headview ? m_headview->height() : 0; }

// --- the strip -------------------------------------------------------------------------------

void XiaDanController::setproductView() {
    if (!m_headview)
        return;
    const QList<ShopCarProduct> lines = ShopCar::defaultShopCar().shopCarArray();
    m_headview->removeAllSubviews();
    // The strip is inert while an order is being placed.
    m_headview->setEnabled(!m_placing);
    // The height follows the line count, so an emptied cart shrinks the strip.
    m_headview->setFixedHeight(ProductView::stripHeight(int(lines.size())));
    QPointer<XiaDanController> self(this);
    m_headview->setImageViewWithData(lines, [self](int index, int kind) {
        if (self)
            self->stripAction(index, kind);
    });
}

void XiaDanController::stripAction(int index, int kind) {
    // Taps that arrive during placing are dropped, keeping the sent lines intact.
    if (m_placing)
        return;
    // The add tile opens the product picker, ending any editing first.
    if (kind == ProductView::kAddKind) {
        endEditing();
        performSegue(QLatin1String(kPickerSegue));
        return;
    }
    ShopCar& car = ShopCar::defaultShopCar();
    // The line the strip showed, and only while the cart is still what it showed.
    if (car.shopCarArray() == m_headview->lines() && index >= 0 && index < car.shopCarArray().size()) {
        car.shopCarArray().removeAt(index);
        car.saveArchiver();
        if (AppDelegate* app = AppDelegate::shared())
            app->applyCartBadge();
    }
    setproductView();
}

// --- consignee -------------------------------------------------------------------------------

void XiaDanController::fillConsignee(const QString& name, const QString& mobile, const QString& province,
                                     const QString& city, const QString& district, const QString& street) {
    m_nameText->setText(name);
    m_moblieText->setText(mobile);
    m_sheng->setText(province);
    m_shi->setText(city);
    m_qu->setText(district);
    m_addressText->setText(street);
    // Reloads the area picker so it opens on the newly filled province, city and district.
    loadAreaPicker();
}

void XiaDanController::zhinengfenxi() {
    const QString pasted = m_inComeText->text();
    if (XiaDanRules::isBlank(pasted)) {
        m_hud.showError(QStringLiteral("请复制粘贴您要分析的内容"));
        return;
    }
    QPointer<XiaDanController> self(this);
    // jiance splits the pasted text; name and mobile may be missing, and missing ones become empty
    // fields.
    ShopCar::defaultShopCar().jiance(
        pasted, [self, pasted](const std::optional<QString>& name, const std::optional<QString>& mobile,
                               const QString& province, const QString& city, const QString& district,
                               const QString& rest) {
            if (!self)
                return;
            self->fillConsignee(name.value_or(QString()), mobile.value_or(QString()), province, city, district, rest);
            // Only a Complete verdict counts as success; any other verdict fills what was found
            // and tells the user the rest can be added now or by the recipient when paying.
            if (XiaDanRules::judge(pasted, name, mobile) == XiaDanRules::Verdict::Complete) {
                self->m_hud.showSuccess(QStringLiteral("已为您分析成功"));
                return;
            }
            Alert::showAlert(QStringLiteral("信息不全"),
                             QStringLiteral("请您补填缺失信息,或者您可以先下单,成功下单后,通知支付时由对方补填缺失信息"),
                             QStringLiteral("知道了"));
        });
}

// --- delivery types --------------------------------------------------------------------------

void XiaDanController::applyDelivery() {
    m_kuaidi->setText(m_delivery.name());
    // Editable only when the delivery state allows it and no order is in flight.
    m_kuaidi->setEnabled(m_delivery.enabled() && !m_placing);
    QList<PickCustomView::Item> items;
    for (const PeiSongType& t : m_delivery.list())
        items.append({t.delivery_type_name, t.delivery_type_id});
    // A new picker after every reply; the field owns it (the old one goes with the swap).
    m_deliveryPicker = new PickCustomView;
    ViewColors::setBackgroundColor(m_deliveryPicker, Style::pickerBackground());
    m_deliveryPicker->resize(width(), PickerView::kHeight);
    QPointer<XiaDanController> self(this);
    // Items pair each type's name with its id, and the chosen pair is recorded in m_delivery as
    // well as shown.
    m_deliveryPicker->loadPickViewType(PickCustomView::DeliveryType, m_kuaidi->text(), {}, {}, items,
                                       [self](const QString& name, const QString& id, const QString&, int) {
        if (!self)
            return;
        self->m_delivery.choose(name, id);
        self->m_kuaidi->setText(name);
    });
    InputViewHost::instance().setInputView(m_kuaidi, m_deliveryPicker);
}

// --- placing ---------------------------------------------------------------------------------

void XiaDanController::setPlacing(bool placing) {
    // All form locking goes through here: the order button, the strip and the delivery field.
    m_placing = placing;
    m_xiadanButton->setEnabled(!placing);
    m_headview->setEnabled(!placing);
    m_kuaidi->setEnabled(m_delivery.enabled() && !placing);
}

void XiaDanController::kuaisuxiadan() {
    // Guards against a second tap while the first order is still pending.
    if (m_placing)
        return;
    // A snapshot of the lines, handed to submit and later to placed, so placed can compare the
    // cart against exactly what was sent.
    const QList<ShopCarProduct> lines = ShopCar::defaultShopCar().shopCarArray();
    if (lines.isEmpty()) {
        m_hud.showError(QStringLiteral("额~，您没添加商品呢"));
        return;
    }
    if (!hasDeliveryFor(lines)) {
        m_hud.showError(QStringLiteral("请选择配送方式"));
        return;
    }
    endEditing();
    // Locked before submitting, so the button cannot fire twice.
    setPlacing(true);
    m_hud.showWorking(workingText());
    submit(lines);
}

bool XiaDanController::acceptSubmitReply(bool ok, const QJsonObject& reply, int envelope) {
    const auto kind = Envelope::Kind(envelope);
    // Success needs both a transport success and a success envelope; otherwise the working hud
    // goes, an error is shown, the form unlocks, and false tells the caller to stop.
    if (ok && Envelope::isSuccess(reply, kind))
        return true;
    m_hud.dismiss();
    m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), kind);
    placeFailed();
    return false;
}

void XiaDanController::placeFailed() { setPlacing(false); }

void XiaDanController::placed(const QList<ShopCarProduct>& lines, const QString& orderNumber) {
    m_hud.dismiss();
    // The success hud appears only when Hud::mayShowFor allows it for this controller.
    if (Hud::mayShowFor(this))
        m_hud.showSuccess(QStringLiteral("成功"));
    // The lines that went out leave the cart; goods added elsewhere meanwhile stay.
    ShopCar& car = ShopCar::defaultShopCar();
    // An identical cart is cleared at once; otherwise each sent line removes one matching entry,
    // so a cart [A, B, C] after sending [A, B] keeps [C].
    if (car.shopCarArray() == lines) {
        car.shopCarArray().clear();
    } else {
        for (const ShopCarProduct& l : lines)
            car.shopCarArray().removeOne(l);
    }
    car.saveArchiver();
    if (AppDelegate* app = AppDelegate::shared())
        app->applyCartBadge();
    setPlacing(false);
    setproductView();
    clearAfterPlaced();
    // prepareForSegue hands the order number to the next screen as "order_id".
    performSegue(QLatin1String(kPlacedSegue), orderNumber);
}

void XiaDanController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    if (segue.identifier() == QLatin1String(kPlacedSegue))
        segue.setDestinationValue("order_id", sender.toString());
}
