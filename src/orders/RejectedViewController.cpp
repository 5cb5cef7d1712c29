/*
 * Drives an exchange request through three stacked step views, only one visible at a time, under a
 * bar of three step labels and two connectors that turn orange as steps are reached. viewDidLoad
 * builds all three views, then either prepares the apply form or loads an existing record. In the
 * apply form, reasons are loaded into a picker and pictures are gathered into m_imageArray.
 * Submitting posts the form with the pictures as files, stores the returned exchange id and
 * reloads the record; createUIWithD then shows the waiting or handled view. Every network callback
 * holds a QPointer and returns if the screen is gone.
 */
#include "orders/RejectedViewController.h"

#include "core/Envelope.h"
#include "core/FormRows.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "orders/CameraView.h"
#include "orders/TuiHuoViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CropQueue.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/PictureChooser.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace FormRows;

namespace {

// Height of the step bar pinned at the top; resizeEvent places the scroll area directly below it.
constexpr int kStepBar = 50;
constexpr int kHeaderRight = 352; // where the header's texts end
const QColor kOrange(255, 140, 0);
const QColor kUnmarked(225, 225, 230);
// A record whose status text equals this still waits for the seller; isDone treats any such record
// as not done.
const QString kPending = QStringLiteral("申请");

// Read-only value cell of the waiting and handled views: it wraps, is at least one row tall and is
// selectable by mouse.
Label* valueLabel() {
    auto* l = new Label();
    l->setWordWrap(true);
    l->setMinimumHeight(44);
    QFont f = l->font();
    f.setPixelSize(15);
    l->setFont(f);
    ViewColors::setTextColor(l, QColor(102, 102, 102));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* redButton(const QString& title) {
    auto* b = new Button(title);
    b->setFixedHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(255,41,104); border-radius: 5px;"
                                    " font-size: 17px; }"));
    return b;
}

// Wraps a button in 15-pixel side margins so it does not reach the screen edges.
QWidget* padded(QWidget* inner) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(15, 0, 15, 0);
    h->addWidget(inner);
    return w;
}

// Shared column of the three step views, with 1 pixel between rows.
QVBoxLayout* stepColumn(QWidget* view) {
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 10, 0, 20);
    column->setSpacing(1);
    return column;
}

} // namespace

RejectedViewController::RejectedViewController(QWidget* parent) : ViewBaseController(parent) {
    setTitle(QStringLiteral("退货申请"));
}

// An empty list counts as not done, so a missing record keeps the waiting step. For example,
// statuses [申请, X] are not done and [X, Y] are done.
bool RejectedViewController::isDone(const QList<ReturnInfo>& records) {
    if (records.isEmpty())
        return false;
    return std::none_of(records.begin(), records.end(),
                        [](const ReturnInfo& r) { return ns::labelText(r.return_status) == kPending; });
}

QString RejectedViewController::waitingText(const QString& createTime, qint64 nowSecs) {
    // The record's time must have exactly this shape; any other shape gives an invalid date and an
    // empty text.
    const QDateTime created = QDateTime::fromString(createTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!created.isValid())
        return {};
    // A request stamped ahead of this machine's clock has waited no time yet.
    const qint64 waited = std::max<qint64>(0, nowSecs - created.toSecsSinceEpoch());
    // For example, waited = 90061 s gives 1天1小时1分 (86400 + 3600 + 61, with the leftover second
    // dropped).
    return QString::asprintf("%d天%d小时%d分", int(waited / 86400), int(waited % 86400 / 3600), int(waited % 3600 / 60));
}

QString RejectedViewController::check(const QString& num, const QJsonValue& lineNum, const QJsonValue& reasonId,
                                      const QString& name, const QString& mobile) {
    // One to nine digits only, checked after trimming, so toLongLong cannot overflow and signs,
    // inner spaces or decimals fail.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString n = StringOps::trim(num);
    // The quantity must lie in 1 up to the line's own quantity. For example, with lineNum 3, "4"
    // and "0" fail and " 2 " passes.
    if (!digits.match(n).hasMatch() || n.toLongLong() < 1 || n.toLongLong() > ns::integerValue(lineNum))
        return QStringLiteral("请输入正确的数量");
    if (StringOps::isEmpty(ns::labelText(reasonId)))
        return QStringLiteral("请选择换货原因");
    // The contact's texts are those of the address completion.
    if (StringOps::isEmpty(name))
        return QStringLiteral("请输入收件人姓名");
    if (StringOps::isEmpty(mobile))
        return QStringLiteral("请输入收件人电话");
    return {};
}

// Order matters: the step views must exist before the header lists are filled and before showStep,
// and the picker must exist before loadReasons hands it rows.
void RejectedViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    buildSteps();
    scrollview = scrollForm(this);
    // The scroll form's content layout is used as a QVBoxLayout; its margins and spacing are
    // zeroed because each step view carries its own.
    auto* column = static_cast<QVBoxLayout*>(scrollview->widget()->layout());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    NO1View = buildApply();
    NO2View = buildWaiting();
    NO3View = buildHandled();
    for (QWidget* v : {NO1View, NO2View, NO3View})
        column->addWidget(v);
    column->addStretch(1);

    m_picker1 = new PickerSView;
    m_picker1->resize(width(), PickerView::kHeight);
    ViewColors::setBackgroundColor(m_picker1, Style::pickerBackground());
    // The picker is installed as the reason field's input view in place of a keyboard.
    InputViewHost::instance().setInputView(because, m_picker1);
    // The first step is marked whichever way the screen opens.
    mark(state_1);
    // Called with null to place the bar and scroll area once now; resizeEvent skips the base
    // handler in that case.
    resizeEvent(nullptr);

    // Each step view has its own header, so each list holds three labels and all of them are
    // filled alike.
    if (hasProduct()) {
        // The product as the order detail handed it over.
        for (Label* image : std::as_const(m_productImages))
            ImageLoader::shared().setImage(image, m_product.pic_path);
        for (Label* name : std::as_const(m_productNames))
            name->setText(QStringLiteral("%1(%2)").arg(ns::labelText(m_product.product_name), m_product.true_size));
        for (Label* price : std::as_const(m_productPrices))
            price->setText(QStringLiteral("售价:￥%1").arg(ns::labelText(m_product.selling_price)));
    } else {
        // Opened by the record alone: the header waits for the record, which has no price.
        showRecordHeader(nullptr);
    }

    // Type "1" opens the apply form with no reason chosen until the reasons arrive. Any other type
    // marks the first connector and the waiting step, then loads the record by m_exchangeId.
    if (m_type == u"1") {
        showStep(Step::Apply);
        m_reason = Reason();
        m_reasonArray.clear();
        user->setText(m_userName);
        moblie->setText(m_mobTele);
        loadReasons(true);
        createImageS();
    } else {
        mark(state_con1);
        mark(state_2);
        showStep(Step::Waiting);
        loadRecord();
    }
}

void RejectedViewController::buildSteps() {
    m_stepBar = new QWidget(this);
    ViewColors::setBackgroundColor(m_stepBar, Qt::white);
    const auto step = [this](const QString& text) {
        auto* l = new Label(text, m_stepBar);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPixelSize(13);
        l->setFont(f);
        return l;
    };
    state_1 = step(QStringLiteral("提交申请"));
    state_2 = step(QStringLiteral("等待处理"));
    state_3 = step(QStringLiteral("处理完成"));
    state_con1 = step(QString());
    state_con2 = step(QString());
    // Labels with empty text are the connector lines and are drawn square; step labels get rounded
    // corners. All start in the unmarked grey.
    for (Label* l : {state_1, state_2, state_3, state_con1, state_con2})
        l->setStyleSheet(QStringLiteral("Label { background: %1; color: rgb(102,102,102); border-radius: %2px; }")
                             .arg(kUnmarked.name(), l->text().isEmpty() ? QStringLiteral("0") : QStringLiteral("7")));
}

// Marking only goes one way, since nothing here unmarks. The "marked" property lets marked()
// report the state without reading stylesheets.
void RejectedViewController::mark(Label* label) {
    label->setProperty("marked", true);
    label->setStyleSheet(QStringLiteral("Label { background: %1; color: white; border-radius: %2px; }")
                             .arg(kOrange.name(), label->text().isEmpty() ? QStringLiteral("0") : QStringLiteral("7")));
}

QList<Label*> RejectedViewController::marked() const {
    QList<Label*> out;
    // Listed in bar order, so the result reads left to right.
    for (Label* l : {state_1, state_con1, state_2, state_con2, state_3})
        if (l->property("marked").toBool())
            out.append(l);
    return out;
}

// Lays out the bar by hand: three 76-pixel labels inside 15-pixel edges with two equal gaps, and
// connectors inset 6 pixels into each gap. At width 375, gap = (375-30-228)/2 = 58, the labels sit
// at x 15, 149 and 283, and the connectors are 46 wide at x 97 and 231.
void RejectedViewController::resizeEvent(QResizeEvent* event) {
    if (event)
        ViewBaseController::resizeEvent(event);
    // Before viewDidLoad has built the views there is nothing to place.
    if (!scrollview)
        return;
    const int w = width();
    m_stepBar->setGeometry(0, 0, w, kStepBar);
    const int label = 76;
    const int gap = (w - 30 - 3 * label) / 2;
    state_1->setGeometry(15, 12, label, 26);
    state_2->setGeometry(15 + label + gap, 12, label, 26);
    state_3->setGeometry(15 + 2 * (label + gap), 12, label, 26);
    state_con1->setGeometry(15 + label + 6, 24, gap - 12, 2);
    state_con2->setGeometry(15 + 2 * label + gap + 6, 24, gap - 12, 2);
    scrollview->setGeometry(0, kStepBar, w, height() - kStepBar);
    // The picture strip lays out its cells for one width, so a width change rebuilds it.
    if (m_picView && m_picView->width() != w)
        createImageS();
}

// A product header: picture, name and price, as each step shows it.
static QWidget* productHeader(QList<Label*>& images, QList<Label*>& names, QList<Label*>& prices) {
    auto* header = new QWidget;
    header->setFixedHeight(90);
    ViewColors::setBackgroundColor(header, Qt::white);
    auto* image = new Label(header);
    image->setGeometry(15, 12, 65, 65);
    image->setScaledContents(true);
    auto* name = new Label(header);
    // The header uses fixed geometry that ends at kHeaderRight; it does not follow the screen
    // width.
    name->setGeometry(92, 10, kHeaderRight - 92, 42);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ViewColors::setTextColor(name, QColor(0, 3, 51));
    auto* price = new Label(header);
    price->setGeometry(92, 56, kHeaderRight - 92, 20);
    ViewColors::setTextColor(price, QColor(255, 41, 104));
    images.append(image);
    names.append(name);
    prices.append(price);
    return header;
}

// Whether an order line was handed over is judged by its product_name being defined.
bool RejectedViewController::hasProduct() const { return !m_product.product_name.isUndefined(); }

void RejectedViewController::showRecordHeader(const ReturnInfo* record) {
    // Takes the record's first problem picture as the header image, if there is one; a null
    // record, while loading, leaves the header empty.
    const QString picture = record && !record->problem_pic.isEmpty() ? record->problem_pic.first() : QString();
    // Records carry no price, so the price row hides in every step's header.
    for (Label* price : std::as_const(m_productPrices))
        price->hide();
    for (Label* image : std::as_const(m_productImages)) {
        image->setVisible(!picture.isEmpty());
        if (!picture.isEmpty())
            ImageLoader::shared().setImage(image, picture);
    }
    for (Label* name : std::as_const(m_productNames)) {
        // Without a picture the name takes the whole row.
        const int left = picture.isEmpty() ? 15 : 92;
        name->setGeometry(left, 10, kHeaderRight - left, 70);
        name->setAlignment(Qt::AlignLeft | (picture.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop));
        name->setText(record ? ns::labelText(record->product_name) : QString());
    }
}

// The quantity starts at 1 and is validated by check() on submit; the reason field is read-only
// and filled by createUI from the picker's choice.
QWidget* RejectedViewController::buildApply() {
    auto* view = new QWidget;
    auto* column = stepColumn(view);
    column->addWidget(productHeader(m_productImages, m_productNames, m_productPrices));
    column->addSpacing(10);
    num = field(QStringLiteral("请输入换货数量"));
    num->setInputMethodHints(Qt::ImhDigitsOnly);
    num->setText(QStringLiteral("1"));
    because = field(QStringLiteral("请选择换货原因"));
    because->setReadOnly(true); // chosen from the picker
    user = field(QStringLiteral("联系人姓名"));
    moblie = field(QStringLiteral("联系电话"));
    moblie->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    remark = textBox(70);
    Label* hint = placeholder(remark->viewport(), QStringLiteral("请描述商品的问题(选填)"));
    // The placeholder hides as soon as the remark has text and shows again when the remark is
    // cleared.
    connect(remark, &QPlainTextEdit::textChanged, hint, [this, hint] { hint->setVisible(remark->toPlainText().isEmpty()); });
    column->addWidget(row(titleLabel(QStringLiteral("换货数量")), num));
    column->addWidget(row(titleLabel(QStringLiteral("换货原因")), because));
    column->addWidget(row(titleLabel(QStringLiteral("联系人")), user));
    column->addWidget(row(titleLabel(QStringLiteral("联系电话")), moblie));
    auto* note = titleLabel(QStringLiteral("问题描述"));
    column->addWidget(row(note, remark));
    column->addSpacing(10);
    auto* pictures = new QWidget;
    pictures->setObjectName(QStringLiteral("pic_back"));
    // A 30-pixel title row, a 90-pixel picture row and 6 pixels of margin; createImageS sets the
    // strip's width from the screen.
    pictures->setFixedHeight(30 + 90 + 6);
    ViewColors::setBackgroundColor(pictures, Qt::white);
    auto* title = new Label(QStringLiteral("上传图片(最多%1张)").arg(CameraView::kMaxPictures), pictures);
    ViewColors::setTextColor(title, QColor(51, 51, 51));
    title->setGeometry(15, 6, 250, 24);
    m_picView = new CameraView(pictures);
    m_picView->setGeometry(0, 30, width(), 90);
    column->addWidget(pictures);
    column->addSpacing(30);
    button_shen = redButton(QStringLiteral("提交申请"));
    // Submit runs clickButton, where m_sending drops repeated taps while a request runs.
    connect(button_shen, &QPushButton::clicked, this, &RejectedViewController::clickButton);
    column->addWidget(padded(button_shen));
    return view;
}

// Its values are filled only by createUIWithD, from the first loaded record.
QWidget* RejectedViewController::buildWaiting() {
    auto* view = new QWidget;
    auto* column = stepColumn(view);
    column->addWidget(productHeader(m_productImages, m_productNames, m_productPrices));
    column->addSpacing(10);
    auto* notice = valueLabel();
    notice->setText(QStringLiteral("换货申请已提交，请等待商家处理"));
    notice->setAlignment(Qt::AlignCenter);
    ViewColors::setTextColor(notice, kOrange);
    ViewColors::setBackgroundColor(notice, Qt::white);
    column->addWidget(notice);
    shenqingTime = valueLabel();
    dengdaiTime = valueLabel();
    num_d = valueLabel();
    because_d = valueLabel();
    user_d = valueLabel();
    mobile_d = valueLabel();
    remark_d = valueLabel();
    const std::pair<const char*, Label*> rows[] = {{"申请时间", shenqingTime}, {"已等待", dengdaiTime}, {"换货数量", num_d},
                                                    {"换货原因", because_d},   {"联系人", user_d},     {"联系电话", mobile_d},
                                                    {"问题描述", remark_d}};
    for (const auto& [title, value] : rows)
        column->addWidget(row(titleLabel(QString::fromUtf8(title)), value));
    auto* pictures = new QWidget;
    pictures->setFixedHeight(30 + 90 + 6);
    ViewColors::setBackgroundColor(pictures, Qt::white);
    auto* title = new Label(QStringLiteral("问题图片"), pictures);
    ViewColors::setTextColor(title, QColor(51, 51, 51));
    title->setGeometry(15, 6, 250, 24);
    m_picViewD = new CameraView(pictures);
    // Starts at a fixed width; createUIWithD later resizes it to the screen width and to as many
    // rows as the record's pictures need.
    m_picViewD->setGeometry(0, 30, 375, 90);
    pictures->hide(); // until a record brings pictures
    column->addWidget(pictures);
    return view;
}

// The express number is an editable field, so the user can change it and send it with
// clickFixkuaidi.
QWidget* RejectedViewController::buildHandled() {
    auto* view = new QWidget;
    auto* column = stepColumn(view);
    column->addWidget(productHeader(m_productImages, m_productNames, m_productPrices));
    column->addSpacing(10);
    m_handledState = valueLabel();
    back_message = valueLabel();
    m_handledNum = valueLabel();
    column->addWidget(row(titleLabel(QStringLiteral("处理状态")), m_handledState));
    column->addWidget(row(titleLabel(QStringLiteral("处理结果")), back_message));
    column->addWidget(row(titleLabel(QStringLiteral("换货数量")), m_handledNum));
    kuaidi_g = field(QStringLiteral("请填写寄回的快递单号"));
    column->addWidget(row(titleLabel(QStringLiteral("快递单号")), kuaidi_g));
    column->addSpacing(30);
    auto* fix = redButton(QStringLiteral("修改快递单号"));
    connect(fix, &QPushButton::clicked, this, &RejectedViewController::clickFixkuaidi);
    column->addWidget(padded(fix));
    return view;
}

// The three views share one column and only the current one shows, so the column's content follows
// that view.
void RejectedViewController::showStep(Step step) {
    m_step = step;
    NO1View->setVisible(step == Step::Apply);
    NO2View->setVisible(step == Step::Waiting);
    NO3View->setVisible(step == Step::Handled);
}

// Has two uses. With forApply it blocks the screen with a hud, picks the first reason as the
// default and fills the picker. Otherwise it quietly loads the names so the waiting view can show
// a reason name, and failures are ignored.
void RejectedViewController::loadReasons(bool forApply) {
    if (forApply)
        m_hud.showWorking(QStringLiteral("加载中"), Hud::Touches::Block);
    QPointer<RejectedViewController> self(this);
    NetApi::defaultNetApi().postExchangeReasoncomplete([self, forApply](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        if (!forApply) {
            // Only names the waiting step's reason; without them it shows the id.
            if (ok && Envelope::isSuccess(reply)) {
                self->m_reasonArray = TuiHuoViewController::reasons(Envelope::data(reply));
                // Re-renders only if the record has already arrived; a record that arrives later
                // uses the names in createUIWithD.
                if (!self->m_returnArray.isEmpty())
                    self->createUIWithD();
            }
            return;
        }
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        self->m_hud.dismiss();
        self->m_reasonArray = TuiHuoViewController::reasons(Envelope::data(reply));
        // With no reasons nothing is chosen, so the reason field stays empty and check() refuses
        // the submit.
        if (self->m_reasonArray.isEmpty())
            return;
        self->m_reason = self->m_reasonArray.first();
        QPointer<RejectedViewController> screen = self;
        // The picker's row is bounds-checked against the reason list before indexing, and a choice
        // updates both m_reason and the field.
        self->m_picker1->loadPickViewStr(QString(), self->m_reasonArray, false, [screen](int row, bool) {
            if (!screen || row < 0 || row >= screen->m_reasonArray.size())
                return;
            screen->m_reason = screen->m_reasonArray.at(row);
            screen->createUI();
        });
        self->createUI();
    });
}

void RejectedViewController::createUI() {
    because->setText(ns::labelText(m_reason.exchange_reason_name));
}

// Rebuilds the picture strip from m_imageArray each time. The strip's callback ignores the index
// and only tries to add a picture.
void RejectedViewController::createImageS() {
    m_picView->setGeometry(0, 30, width(), 90);
    QVariantList items;
    for (const QImage& image : std::as_const(m_imageArray))
        items.append(image);
    QPointer<RejectedViewController> self(this);
    m_picView->setImageViewWithData(items, [self](int) {
        if (self)
            self->addPicture();
    });
}

void RejectedViewController::addPicture() {
    // Capped at CameraView::kMaxPictures. The cap is checked again in the callback, because
    // another picture may have been added while the chooser was open.
    if (m_imageArray.size() >= CameraView::kMaxPictures)
        return;
    QPointer<RejectedViewController> self(this);
    // Each chosen picture comes back cropped; it is appended, then the strip is rebuilt.
    PictureChooser::choose(this, &CropQueue::screenSquareFrame, 3, [self](const QImage& cropped) {
        if (!self || self->m_imageArray.size() >= CameraView::kMaxPictures)
            return;
        self->m_imageArray.append(cropped);
        self->createImageS();
    });
}

// Clears the records first, so a failed load leaves none. On success createUIWithD picks the view,
// and the reason names are fetched if they are not loaded yet.
void RejectedViewController::loadRecord() {
    m_returnArray.clear();
    m_hud.showWorking(QStringLiteral("加载中"), Hud::Touches::Block);
    QPointer<RejectedViewController> self(this);
    NetApi::defaultNetApi().postReturnInfo(
        {{QStringLiteral("channels_id"), UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("user_shopid"))},
         {QStringLiteral("exchange_id"), m_exchangeId}},
        [self](bool ok, const QJsonObject& reply) {
            // On failure the hud reports it, and the waiting view set earlier stays with empty
            // values.
            if (!self || !self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
                return;
            self->m_hud.dismiss();
            self->m_returnArray = ReturnInfo::setDataSource(reply);
            self->createUIWithD();
            if (self->m_reasonArray.isEmpty())
                self->loadReasons(false);
        });
}

// Ids are compared by their label text. With no match, or with the names not loaded, the id itself
// is shown.
QString RejectedViewController::reasonName(const QJsonValue& id) const {
    const QString key = ns::labelText(id);
    for (const Reason& r : m_reasonArray)
        if (ns::labelText(r.exchange_reason_id) == key)
            return ns::labelText(r.exchange_reason_name);
    return key;
}

// Marks the first three bar items every time. The step is picked by isDone over all records, but
// the values shown come from the first record only.
void RejectedViewController::createUIWithD() {
    m_done = isDone(m_returnArray);
    mark(state_1);
    mark(state_con1);
    mark(state_2);
    // An empty list counts as not done, so the waiting view stays and an error is shown.
    if (m_returnArray.isEmpty()) {
        showStep(Step::Waiting);
        m_hud.showError(QStringLiteral("没有找到换货记录"));
        return;
    }
    const ReturnInfo& record = m_returnArray.first();
    if (!hasProduct())
        showRecordHeader(&record);
    if (!m_done) {
        showStep(Step::Waiting);
        user_d->setText(ns::labelText(record.consignee));
        mobile_d->setText(ns::labelText(record.telephone));
        remark_d->setText(ns::labelText(record.message));
        because_d->setText(reasonName(record.exchange_reason_id));
        num_d->setText(ns::labelText(record.num));
        shenqingTime->setText(ns::labelText(record.create_time));
        dengdaiTime->setText(waitingText(ns::labelText(record.create_time), Clock::instance().secsSinceEpoch()));
        QVariantList pictures;
        for (const QString& address : record.problem_pic)
            pictures.append(address);
        // A record may hold more pictures than one row of three.
        const int rows = std::max<int>(1, (int(pictures.size()) + 2) / 3);
        // The height is the bottom of the last cell of the last row plus 4: with 2 rows that is
        // cell 5's frame.
        const int rowsHeight = CameraView::itemFrame(width(), rows * 3 - 1).bottom() + 4;
        m_picViewD->setGeometry(0, 30, width(), rowsHeight);
        m_picViewD->setImageViewWithData(pictures);
        // The section's height follows: 30 for the title, the rows, and 6 of margin.
        m_picViewD->parentWidget()->setFixedHeight(30 + rowsHeight + 6);
        m_picViewD->parentWidget()->setVisible(!pictures.isEmpty());
        return;
    }
    // Handled: the second connector and the third step turn orange as well.
    mark(state_con2);
    mark(state_3);
    showStep(Step::Handled);
    m_handledState->setText(ns::labelText(record.return_status));
    back_message->setText(ns::labelText(record.handle_msg));
    m_handledNum->setText(ns::labelText(record.num));
    kuaidi_g->setText(ns::labelText(record.express_num));
}

// Clearing focus first ends any editing, so the texts read below are final.
void RejectedViewController::clickButton() {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // Validation runs before the m_sending guard, so a tap during a request can still show a
    // validation error.
    const QString error = check(num->text(), m_product.num, m_reason.exchange_reason_id, user->text(), moblie->text());
    if (!error.isEmpty()) {
        m_hud.showError(error, Hud::Touches::Block);
        return;
    }
    if (m_sending)
        return; // the request runs
    m_sending = true;
    // The product list travels inside the form as compact JSON in Base64; appearance, packaging
    // and problem_type are sent as fixed values.
    const QJsonArray products{QJsonObject{
        {"num", StringOps::trim(num->text())},
        {"exchange_reason_id", ns::labelText(m_reason.exchange_reason_id)},
        {"appearance", "1"},
        {"packaging", "2"},
        {"problem_type", "1"},
        {"order_product_id", ns::labelText(m_product.order_product_id)},
    }};
    const QVariantMap params{
        {QStringLiteral("channels_id"), UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("user_shopid"))},
        {QStringLiteral("order_id"), m_orderId},
        {QStringLiteral("consignee"), user->text()},
        {QStringLiteral("mobile"), moblie->text()},
        {QStringLiteral("message"), remark->toPlainText()},
        {QStringLiteral("return_products"), Base64::encode(QJsonDocument(products).toJson(QJsonDocument::Compact))}};
    // Pictures go as files named file0.jpg, file1.jpg and so on, in m_imageArray's order.
    QVariantList files;
    for (int i = 0; i < m_imageArray.size(); ++i)
        files.append(QVariantMap{{QStringLiteral("file"), m_imageArray.at(i)},
                                 {QStringLiteral("name"), QString::asprintf("file%d.jpg", i)}});
    m_hud.showWorking(QStringLiteral("上传中"), Hud::Touches::Block);
    QPointer<RejectedViewController> self(this);
    NetApi::defaultNetApi().postReturnApply(params, files, [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // Cleared before the error check, so a failed request allows another submit.
        self->m_sending = false;
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return; // everything entered stays for another try
        self->m_hud.dismiss();
        const QJsonValue id = Envelope::data(reply).toObject().value(QStringLiteral("exchange_id"));
        // The new id is read from data.exchange_id, falling back to the reply's top level when
        // data lacks it.
        self->m_exchangeId = ns::labelText(id.isUndefined() ? reply.value(QStringLiteral("exchange_id")) : id);
        // Type "0" records that the screen now shows an existing request rather than the apply
        // form.
        self->m_type = QStringLiteral("0");
        self->mark(self->state_con1);
        self->mark(self->state_2);
        self->showStep(Step::Waiting);
        self->loadRecord();
    });
}

// Needs a non-blank number and a loaded record; m_fixing drops repeated taps while the request
// runs. The number is trimmed before it is sent, and success only shows a message.
void RejectedViewController::clickFixkuaidi() {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (StringOps::isEmpty(kuaidi_g->text())) {
        m_hud.showError(QStringLiteral("快递单号不能为空"));
        return;
    }
    if (m_fixing || m_returnArray.isEmpty())
        return;
    m_fixing = true;
    QPointer<RejectedViewController> self(this);
    NetApi::defaultNetApi().postExpressModify(
        {{QStringLiteral("exchange_id"), ns::labelText(m_returnArray.first().exchange_id)},
         {QStringLiteral("express_num"), StringOps::trim(kuaidi_g->text())}},
        [self](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            self->m_fixing = false;
            if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
                self->m_hud.showSuccess(QStringLiteral("快递单号修改成功"));
        });
}
