/*
 * Runs the return request form. viewDidLoad builds the fields, the mode picker and the picture
 * row, then loads the reason list. The reasons are split by return_type into a refund-only list
 * and a return-with-goods list, and chooseMode switches which list the cause picker offers and
 * clears the chosen cause. Pictures go from an asset picker through CropQueue into m_imageArray,
 * and refreshImage rebuilds the picture row from it. tijiao checks the fields with check, then
 * posts them with the pictures and on success pops the screen after a delay.
 */
#include "orders/TuiHuoViewController.h"

#include "core/Envelope.h"
#include "core/FormRows.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "orders/CameraView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/CropQueue.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace FormRows;

namespace {
// Set as the "tag" property of each camera view refreshImage makes.
constexpr int kImageTag = 123;
constexpr double kCropLimit = 3;
} // namespace

TuiHuoViewController::TuiHuoViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("退货申请"));
}

// The first failing rule's message is returned and an empty string means the form may be sent:
// mode "1" with cause "0" gives "请选择退款原因".
QString TuiHuoViewController::check(const QString& typeId, const QString& causeId, const QString& price,
                                    const QString& yunfei, const QString& orderYunfei) {
    if (ns::intValue(typeId) == 0)
        return QStringLiteral("请选择退款方式");
    if (ns::intValue(causeId) == 0)
        return QStringLiteral("请选择退款原因");
    if (StringOps::trim(price).isEmpty())
        return QStringLiteral("请输入退款金额");
    // Neither amount is judged as a number here: "0", "abc" or no freight go to the back-end,
    // which answers for them. Only a freight above the order's is stopped.
    if (ns::doubleValue(yunfei) > ns::doubleValue(orderYunfei))
        return QStringLiteral("退回运费不能大于订单运费");
    return {};
}

QList<Reason> TuiHuoViewController::reasons(const QJsonValue& data) {
    QList<Reason> out;
    // Entries that are not objects are skipped; data that is not an array gives no reasons.
    for (const QJsonValue& v : data.toArray()) {
        if (v.isObject())
            out.append(Reason(v.toObject().value(QStringLiteral("id")), v.toObject().value(QStringLiteral("reason_name"))));
    }
    return out;
}

QList<Reason> TuiHuoViewController::reasonsOfMode(const QJsonValue& data, bool refundOnly) {
    QList<Reason> out;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        // Entries with return_type 1 go to the refund-only list and all others, including those
        // without return_type, to the other list.
        if ((ns::intValue(o.value(QStringLiteral("return_type"))) == 1) == refundOnly)
            out.append(Reason(o.value(QStringLiteral("id")), o.value(QStringLiteral("reason_name"))));
    }
    return out;
}

void TuiHuoViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    auto* submit = new BarButtonItem(QStringLiteral("提交"), this);
    connect(submit, &BarButtonItem::triggered, this, &TuiHuoViewController::tijiao);
    setRightBarButtonItem(submit);

    m_scroll = scrollForm(this);
    // The static_cast relies on scrollForm giving its content widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_scroll->widget()->layout());

    m_tuihuoType = field(QStringLiteral("请选择退款方式"));
    m_returnCause = field(QStringLiteral("请选择退款原因"));
    for (QLineEdit* picked : {m_tuihuoType, m_returnCause})
        picked->setReadOnly(true); // chosen from the pickers only
    m_returnPrice = field(QStringLiteral("请输入退款金额"));
    m_returnYunfeiField = field(QStringLiteral("请输入退回运费"));
    for (QLineEdit* amount : {m_returnPrice, m_returnYunfeiField})
        amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_beizhu = textBox(80);
    Label* hint = placeholder(m_beizhu->viewport(), QStringLiteral("请填写退款说明(选填)"));
    // The placeholder shows only while the note is empty.
    connect(m_beizhu, &QPlainTextEdit::textChanged, hint,
            [this, hint] { hint->setVisible(m_beizhu->toPlainText().isEmpty()); });

    column->addWidget(row(titleLabel(QStringLiteral("退款方式")), m_tuihuoType));
    column->addWidget(row(titleLabel(QStringLiteral("退款原因")), m_returnCause));
    column->addSpacing(10);
    column->addWidget(row(titleLabel(QStringLiteral("退款金额")), m_returnPrice));
    column->addWidget(row(titleLabel(QStringLiteral("退回运费")), m_returnYunfeiField));
    auto* note = titleLabel(QStringLiteral("退款说明"));
    column->addWidget(row(note, m_beizhu));
    column->addSpacing(10);
    m_imageBack = new QWidget;
    // 30 for the title plus the 90-high picture row plus 6.
    m_imageBack->setFixedHeight(30 + 90 + 6);
    ViewColors::setBackgroundColor(m_imageBack, Qt::white);
    auto* imageTitle = new Label(QStringLiteral("上传凭证(最多%1张)").arg(CameraView::kMaxPictures), m_imageBack);
    ViewColors::setTextColor(imageTitle, QColor(51, 51, 51));
    imageTitle->setGeometry(15, 6, 250, 24);
    column->addWidget(m_imageBack);
    column->addStretch(1);

    // m_returnMoney must be set before the view loads to appear as the starting refund amount.
    m_returnPrice->setText(m_returnMoney);
    // Freight starts at 0, which check lets through.
    m_returnYunfeiField->setText(QStringLiteral("0"));
    // The ids "2" and "1" are the mode numbers refreshType and reasonsOfMode use, with 1 meaning
    // refund only.
    m_returntypeArray = {Reason(QStringLiteral("2"), QStringLiteral("退款退货")),
                         Reason(QStringLiteral("1"), QStringLiteral("只退款"))};
    m_typePicker = new PickerSView;
    m_typePicker->resize(width(), PickerView::kHeight);
    QPointer<TuiHuoViewController> self(this);
    m_typePicker->loadPickViewStr(m_tuihuoType->text(), m_returntypeArray, true, [self](int row, bool) {
        if (self)
            self->chooseMode(row);
    });
    // The mode field opens this picker in place of a keyboard.
    InputViewHost::instance().setInputView(m_tuihuoType, m_typePicker);

    // Each cropped picture is appended as it comes, and the picture row is rebuilt once the queue
    // is done.
    m_queue = new CropQueue(this, &CropQueue::screenSquareFrame, kCropLimit,
                            [this](const QImage& picture) { m_imageArray.append(picture); },
                            [this] { refreshImage(); });
    // Called with null to lay out once now; with a null event the base handler is skipped.
    resizeEvent(nullptr);
    loadReasons();
    refreshImage();
}

void TuiHuoViewController::resizeEvent(QResizeEvent* event) {
    if (event)
        ViewController::resizeEvent(event);
    // A resize before viewDidLoad finds no form yet.
    if (!m_scroll)
        return;
    m_scroll->setGeometry(rect());
    // The row is laid out for the screen's width.
    if (m_camera && m_camera->width() != width())
        refreshImage();
}

void TuiHuoViewController::chooseMode(int row) {
    // A row outside the two modes is ignored.
    if (row < 0 || row >= m_returntypeArray.size())
        return;
    const Reason& mode = m_returntypeArray.at(row);
    m_tuihuoType->setText(ns::labelText(mode.exchange_reason_name));
    m_returntypeid = ns::labelText(mode.exchange_reason_id);
    // The cause is cleared and its id set to "0", so check refuses the form until a reason of the
    // new mode is picked.
    m_returnCause->clear();
    m_returncauseid = QStringLiteral("0");
    refreshType();
}

void TuiHuoViewController::loadReasons() {
    QPointer<TuiHuoViewController> self(this);
    NetApi::defaultNetApi().postExchangeReasoncomplete([self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // The tag tells a transport failure (1002) from a server refusal (1001).
        if (!ok)
            self->reasonsFailed(QStringLiteral("请检查当前网络"), 1002);
        else if (!Envelope::isSuccess(reply))
            self->reasonsFailed(Envelope::message(reply), 1001);
        else
            self->qufenArray(Envelope::data(reply));
    });
}

void TuiHuoViewController::reasonsFailed(const QString& message, int tag) {
    // Without reasons no request can be made: the only way on is back.
    QPointer<TuiHuoViewController> self(this);
    Alert::showAlert(QStringLiteral("提示"), message, QStringLiteral("返回"), {},
                     [self](Alert*, int) {
                         if (self && self->navigationController())
                             self->navigationController()->popViewController(true);
                     },
                     tag);
}

void TuiHuoViewController::qufenArray(const QJsonValue& data) {
    m_typeOneArray = reasonsOfMode(data, true);
    m_typeTwoArray = reasonsOfMode(data, false);
    refreshType();
}

void TuiHuoViewController::refreshType() {
    // Mode "1" offers the refund-only reasons and any other mode the return-with-goods reasons.
    const int mode = ns::intValue(m_returntypeid);
    const QList<Reason>& list = mode == 1 ? m_typeOneArray : m_typeTwoArray;
    // With no mode chosen or no reasons for it, the cause field is disabled and has no picker.
    if (mode == 0 || list.isEmpty()) {
        m_returnCause->setEnabled(false);
        InputViewHost::instance().setInputView(m_returnCause, nullptr);
        return;
    }
    m_returnCause->setEnabled(true);
    // A new picker is built for each list, starting from the cause text shown.
    m_causePicker = new PickerSView;
    m_causePicker->resize(width(), PickerView::kHeight);
    QPointer<TuiHuoViewController> self(this);
    // The callback holds its own copy, so it indexes the list the picker was built with even after
    // the member lists change.
    const QList<Reason> reasons = list;
    m_causePicker->loadPickViewStr(m_returnCause->text(), reasons, true, [self, reasons](int row, bool) {
        if (!self || row < 0 || row >= reasons.size())
            return;
        self->m_returnCause->setText(ns::labelText(reasons.at(row).exchange_reason_name));
        self->m_returncauseid = ns::labelText(reasons.at(row).exchange_reason_id);
    });
    InputViewHost::instance().setInputView(m_returnCause, m_causePicker); // replaces the last one
}

void TuiHuoViewController::refreshImage() {
    // The old row is hidden at once and deleted later.
    if (m_camera) {
        m_camera->hide();
        m_camera->deleteLater();
    }
    m_camera = new CameraView(m_imageBack);
    m_camera->setProperty("tag", kImageTag);
    // The row is as wide as the controller, which is why resizeEvent rebuilds it on a width
    // change.
    m_camera->setGeometry(0, 30, width(), 90);
    QVariantList items;
    for (const QImage& image : std::as_const(m_imageArray))
        items.append(image);
    QPointer<TuiHuoViewController> self(this);
    m_camera->setImageViewWithData(items, [self](int) {
        if (self)
            self->addPictures();
    });
    m_camera->show();
}

void TuiHuoViewController::addPictures() {
    // allowed is what is left under CameraView::kMaxPictures: with two pictures already,
    // kMaxPictures - 2 more may be picked.
    const int allowed = CameraView::kMaxPictures - int(m_imageArray.size());
    // Nothing opens at the limit or while the queue is still cropping an earlier batch.
    if (allowed <= 0 || !m_queue->isIdle())
        return;
    auto* picker = new AssetPickerController;
    picker->setMaximumNumberOfSelection(allowed);
    QPointer<TuiHuoViewController> self(this);
    picker->setFinishHandler([self](AssetPickerController* p, const QList<QImage>& images) {
        // Cropping starts only after the picker has been dismissed.
        p->dismissViewController(true, [self, images] {
            if (self)
                self->m_queue->start(images);
        });
    });
    picker->setCancelHandler([](AssetPickerController* p) { p->dismissViewController(true); });
    presentViewController(picker, true);
}

void TuiHuoViewController::tijiao() {
    // Clearing focus ends any editing, so the fields' latest text is read below.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    const QString price = m_returnPrice->text();
    const QString yunfei = m_returnYunfeiField->text();
    // The typed freight is checked against the order's freight, m_returnYunfei.
    const QString error = check(m_returntypeid, m_returncauseid, price, yunfei, m_returnYunfei);
    if (!error.isEmpty()) {
        m_hud.showError(error, Hud::Touches::Block);
        return;
    }
    // This comes after the check, so a check error still shows while an upload runs.
    if (m_sending)
        return; // the upload runs
    m_sending = true;
    m_hud.showWorking(QStringLiteral("上传中"));
    const QVariantMap params{{QStringLiteral("return_mode"), m_returntypeid},
                             {QStringLiteral("order_product_id"), m_orderProductId},
                             {QStringLiteral("reason_id"), m_returncauseid},
                             {QStringLiteral("return_money"), price},
                             {QStringLiteral("express_fee"), yunfei},
                             {QStringLiteral("reason_msg"), m_beizhu->toPlainText()}};
    QVariantList files;
    for (int i = 0; i < m_imageArray.size(); ++i)
        files.append(QVariantMap{{QStringLiteral("file"), m_imageArray.at(i)},
                                 {QStringLiteral("key"), QStringLiteral("FILES[]")},
                                 {QStringLiteral("name"), QString::asprintf("FILES[%d].jpg", i)}});
    QPointer<TuiHuoViewController> self(this);
    NetApi::defaultNetApi().postOrderreturnProduct(params, files, {}, [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
            self->m_sending = false; // everything typed stays for another try
            return;
        }
        // Still "sending" until the screen goes: the request exists now.
        self->m_hud.showSuccess(QStringLiteral("退货申请成功!"));
        // After a delay of 300 the screen is popped, but only if it is still on top, so nothing
        // else is popped when the user has moved on.
        dispatch::after(300, self, [self] {
            NavigationController* nav = self ? self->navigationController() : nullptr;
            if (nav && nav->topViewController() == self)
                nav->popViewController(false);
        });
    });
}
