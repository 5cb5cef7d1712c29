/*
 * The invitation screen: four rows (supplier, level, validity, uses), two summary labels, the code
 * label, and generate and share buttons. The choices live in InviteForm m_form; the controller
 * feeds it picks and edits, and refreshLabels reads the texts back. The supplier list is requested
 * on load. Choosing a supplier clears the level and requests that supplier's levels. Generate
 * checks the four fields, asks for a code and then a short link for it. Replies are matched to the
 * form by tickets, and the three loading flags make up isBusy, which blocks generating while any
 * request is out.
 */
#include "customers/AddWeiShangController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "customers/RelationArt.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewColors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Row height; the white group holds four rows, so it is 200 px tall and the content below it
// starts at 15 + 200 = 215.
constexpr int kRow = 50;

QLineEdit* pickField(QWidget* parent, const QString& placeholder) {
    auto* field = new TextField(parent);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    // The arrow is a child label named "rightView", so layoutForm can find it again and pin it to
    // the field's right edge.
    auto* arrow = new Label(field);
    arrow->setPixmap(RelationArt::image(QStringLiteral("down_point")));
    arrow->resize(20, 23);
    // The 22 px right margin keeps typed text from running under the 20 px arrow.
    field->setTextMargins(0, 0, 22, 0);
    arrow->setObjectName(QStringLiteral("rightView"));
    return field;
}

// Calls back when the watched widget is touched (released).
class TapFilter : public QObject {
public:
    TapFilter(std::function<void()> tapped, QObject* parent) : QObject(parent), m_tapped(std::move(tapped)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            m_tapped();
        // The base filter returns false, so the label still receives the release after the
        // callback.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_tapped;
};

// A value of a code-0 reply's "data" as text; empty when there is none.
QString dataText(const QJsonObject& reply) {
    const QJsonValue d = Envelope::data(reply);
    // Only strings and numbers count; an object, array, null or missing data gives empty text,
    // which shengCheng reports as a parse error.
    return d.isString() || d.isDouble() ? ns::text(d) : QString();
}

} // namespace

AddWeiShangController::AddWeiShangController(QWidget* parent) : ViewController(parent) {
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    setAutoFillBackground(true);
    m_content = new QWidget(this);
    auto* group = new QWidget(m_content);
    group->setObjectName(QStringLiteral("group"));
    group->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(group, Qt::white);
    // The captions are made in the same order as the fields in layoutForm, which pairs caption i
    // with field i.
    for (const QString& caption : {QStringLiteral("供应商"), QStringLiteral("代理等级"), QStringLiteral("有效时间"),
                                   QStringLiteral("使用次数")}) {
        auto* l = new Label(caption, group);
        m_captions.append(l);
    }
    gongYingText = pickField(group, QStringLiteral("请选择供应商"));
    levelText = pickField(group, QStringLiteral("请选择代理等级"));
    validityTextField = pickField(group, QStringLiteral("请选择有效时间"));
    // Uses is typed rather than picked, so it gets no arrow and no picker.
    num = new TextField(group);
    num->setFrame(false);
    num->setPlaceholderText(QStringLiteral("请输入使用次数"));
    num->setInputMethodHints(Qt::ImhDigitsOnly);

    selectLabel = new Label(m_content);
    validityLabel = new Label(m_content);
    for (Label* l : {selectLabel, validityLabel})
        l->setStyleSheet(QStringLiteral("color: rgb(120,120,120);"));
    // The code label starts with the pending text, and clickMa refuses to copy that text.
    yaoQingMa = new Label(InviteForm::pendingCode(), m_content);
    yaoQingMa->setAlignment(Qt::AlignCenter);
    yaoQingMa->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(yaoQingMa, Qt::white);
    QFont big = yaoQingMa->font();
    big.setPixelSize(26);
    big.setBold(true);
    yaoQingMa->setFont(big);
    yaoQingMa->setCursor(Qt::PointingHandCursor);
    // The filter is a child of the label, so it is deleted with the label.
    yaoQingMa->installEventFilter(new TapFilter([this] { clickMa(); }, yaoQingMa));

    shengChengButton = new Button(QStringLiteral("生成邀请码"), m_content);
    yaoQingButton = new Button(QStringLiteral("邀请"), m_content);
    shengChengButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(0,122,255); border-radius: 5px; font-size: 16px; }"));
    yaoQingButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(255,149,0); border-radius: 5px; font-size: 16px; }"));
}

void AddWeiShangController::viewDidLoad() {
    // Validity options need no request, so their picker is ready at once; supplier and level stay
    // disabled until their options arrive.
    m_validityArray = InviteForm::validityOptions();
    makePicker(validityTextField, m_validityArray, &AddWeiShangController::chooseValidity);
    gongYingText->setEnabled(false);
    levelText->setEnabled(false);
    connect(shengChengButton, &QPushButton::clicked, this, &AddWeiShangController::shengCheng);
    connect(yaoQingButton, &QPushButton::clicked, this, &AddWeiShangController::yaoQing);
    connect(num, &QLineEdit::textEdited, this, &AddWeiShangController::numEdited);
    refreshLabels();
    layoutForm();

    QPointer<AddWeiShangController> self(this);
    NetApi::defaultNetApi().postChoosesuppliers({}, [self](bool ok, const QJsonObject& reply) {
        if (self)
            self->suppliersReceived(ok, reply);
    });
    setTitle(QStringLiteral("微商邀请"));
}

void AddWeiShangController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
}

PickerSView* AddWeiShangController::makePicker(QLineEdit* field, const QList<Reason>& options,
                                               void (AddWeiShangController::*choose)(int)) {
    auto* picker = new PickerSView;
    // The picker is made without a parent and handed to InputViewHost, which shows it instead of
    // the keyboard when the field is edited.
    picker->resize(width(), PickerView::kHeight);
    QPointer<AddWeiShangController> self(this);
    picker->loadPickViewStr(field->text(), options, true, [self, choose](int row, bool) {
        if (self)
            (self.data()->*choose)(row);
    });
    InputViewHost::instance().setInputView(field, picker);
    return picker;
}

void AddWeiShangController::suppliersReceived(bool ok, const QJsonObject& reply) {
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
        return;
    m_gongYingArray = InviteForm::usableOptions(Reason::setDataSourceGongying(reply));
    // With an empty list the supplier field stays disabled and empty, so generate stops there with
    // the supplier message.
    if (m_gongYingArray.isEmpty())
        return; // nothing to choose: generating stops at the supplier
    makePicker(gongYingText, m_gongYingArray, &AddWeiShangController::chooseSupplier);
    gongYingText->setEnabled(true);
}

void AddWeiShangController::chooseSupplier(int row) {
    // Rows are bounds-checked against the current list, since a picker row could refer to an older
    // list.
    if (row < 0 || row >= m_gongYingArray.size())
        return;
    m_form.chooseSupplier(m_gongYingArray.at(row));
    gongYingText->setText(m_form.supplierName());
    // A new supplier invalidates the level: its text, picker options and enabled state are reset
    // before the new levels are requested.
    levelText->clear();
    levelText->setEnabled(false);
    m_levelArray.clear();
    refreshLabels();
    upLevel();
}

void AddWeiShangController::upLevel() {
    m_levelsLoading = true;
    // The ticket is taken when the request is sent. If suppliers A and then B are picked quickly,
    // A's reply fails isCurrentSupplier and is dropped without clearing m_levelsLoading, so isBusy
    // stays true until B's reply arrives.
    const quint64 ticket = m_form.supplierTicket();
    QPointer<AddWeiShangController> self(this);
    NetApi::defaultNetApi().postAgentlevel(
        {{QStringLiteral("supplier_id"), m_form.supplierId()}}, [self, ticket](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_form.isCurrentSupplier(ticket))
                return; // the levels of a supplier no longer chosen
            self->m_levelsLoading = false;
            // On a failed reply the level field stays disabled.
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            self->m_levelArray = InviteForm::usableOptions(Reason::setDataSourceLevel(reply));
            if (self->m_levelArray.isEmpty())
                return;
            self->makePicker(self->levelText, self->m_levelArray, &AddWeiShangController::chooseLevel);
            self->levelText->setEnabled(true);
        });
}

void AddWeiShangController::chooseLevel(int row) {
    if (row < 0 || row >= m_levelArray.size())
        return;
    m_form.chooseLevel(m_levelArray.at(row));
    levelText->setText(m_form.levelName());
    refreshLabels();
}

void AddWeiShangController::chooseValidity(int row) {
    if (row < 0 || row >= m_validityArray.size())
        return;
    m_form.chooseValidity(m_validityArray.at(row));
    validityTextField->setText(m_form.validityName());
    refreshLabels();
}

void AddWeiShangController::numEdited() {
    // Every keystroke in the uses field is reported to the form before the labels are redrawn.
    m_form.usesEdited();
    refreshLabels();
}

void AddWeiShangController::refreshLabels() {
    // The summary is fitted to the label's current content width and font, so it depends on
    // layoutForm having sized the label.
    selectLabel->setText(m_form.summary(selectLabel->font(), selectLabel->contentsRect().width()));
    validityLabel->setText(m_form.validityLabel());
    yaoQingMa->setText(m_form.codeLabel());
}

void AddWeiShangController::shengCheng() {
    // Focus is cleared first so any field being edited ends and the picker or keyboard goes away,
    // even when generate is then refused.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (isBusy())
        return; // a supplier's levels, a code or its link are still on their way
    // The visible field texts are checked in row order; the first one missing gets the error and
    // the focus.
    const InviteForm::Missing missing = InviteForm::firstMissing(gongYingText->text(), levelText->text(),
                                                                 validityTextField->text(), num->text());
    if (missing != InviteForm::Missing::None) {
        m_hud.showError(InviteForm::missingMessage(missing));
        QLineEdit* field = missing == InviteForm::Missing::Supplier ? gongYingText
                         : missing == InviteForm::Missing::Level    ? levelText
                         : missing == InviteForm::Missing::Validity ? validityTextField
                                                                    : num;
        field->setFocus();
        return;
    }
    m_codeLoading = true;
    // The code is accepted only if the form's combination still matches this ticket; a change made
    // while the request was out drops the code, and no link is asked for.
    const quint64 ticket = m_form.combinationTicket();
    QPointer<AddWeiShangController> self(this);
    NetApi::defaultNetApi().postInvitecode(m_form.invitecodeParams(num->text()),
                                           [self, ticket](bool ok, const QJsonObject& reply) {
                                               if (!self)
                                                   return;
                                               self->m_codeLoading = false;
                                               if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                                                   return;
                                               const QString code = dataText(reply);
                                               if (code.isEmpty()) {
                                                   self->m_hud.showError(QStringLiteral("数据解析错误"));
                                                   return;
                                               }
                                               if (!self->m_form.codeArrived(ticket, code))
                                                   return; // the form changed meanwhile
                                               self->refreshLabels();
                                               // The short link is asked for only after a code has
                                               // been accepted.
                                               self->upLink();
                                           });
}

void AddWeiShangController::upLink() {
    m_linkLoading = true;
    // A new ticket is taken here, so a change made between the code and the link replies again
    // drops the link.
    const quint64 ticket = m_form.combinationTicket();
    QPointer<AddWeiShangController> self(this);
    NetApi::defaultNetApi().postShortlink({{QStringLiteral("code"), m_form.code()}},
                                          [self, ticket](bool ok, const QJsonObject& reply) {
                                              if (!self)
                                                  return;
                                              self->m_linkLoading = false;
                                              if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                                                  self->m_form.linkArrived(ticket, dataText(reply));
                                          });
}

void AddWeiShangController::clickMa() {
    const QString code = yaoQingMa->text();
    // Both an empty label and the pending text mean no code has been generated yet.
    if (code.isEmpty() || code == InviteForm::pendingCode()) {
        m_hud.showError(QStringLiteral("请先生成邀请码在复制"));
        return;
    }
    QGuiApplication::clipboard()->setText(code);
    m_hud.showSuccess(QStringLiteral("已成功复制邀请码"));
}

void AddWeiShangController::yaoQing() {
    // Sharing needs a stored link, so it is possible only after both requests have succeeded for
    // the current form.
    if (m_form.link().isEmpty()) {
        m_hud.showError(QStringLiteral("请先生成邀请码"), Hud::Touches::Block);
        return;
    }
    NetApi::defaultNetApi().shareNSString(QStringLiteral("合伙人邀请"), QString(), QStringLiteral("合伙人邀请"),
                                          m_form.link());
}

void AddWeiShangController::mousePressEvent(QMouseEvent* event) {
    // A touch outside the fields ends the editing and takes the picker or keyboard away.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    ViewController::mousePressEvent(event);
}

void AddWeiShangController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutForm();
}

void AddWeiShangController::layoutForm() {
    const int w = width();
    m_content->setGeometry(rect());
    // The group is found by the object name given to it in the constructor.
    QWidget* group = m_content->findChild<QWidget*>(QStringLiteral("group"));
    group->setGeometry(0, 15, w, 4 * kRow);
    const QList<QLineEdit*> fields{gongYingText, levelText, validityTextField, num};
    for (int i = 0; i < fields.size(); ++i) {
        m_captions.at(i)->setGeometry(15, i * kRow, 80, kRow);
        // Each field sits 100 px in with a 15 px right margin, and is 40 px tall inside its 50 px
        // row.
        fields.at(i)->setGeometry(100, i * kRow + 5, w - 115, kRow - 10);
        if (auto* arrow = fields.at(i)->findChild<Label*>(QStringLiteral("rightView")))
            arrow->move(fields.at(i)->width() - 20, (fields.at(i)->height() - 23) / 2);
    }
    // Below the 215 px of group and margin: summary at y 225 and validity at 247, the code from
    // 279 to 349, and the buttons at 365 and 421, each 44 px tall.
    selectLabel->setGeometry(15, 15 + 4 * kRow + 10, w - 30, 20);
    validityLabel->setGeometry(15, 15 + 4 * kRow + 32, w - 30, 20);
    yaoQingMa->setGeometry(15, 15 + 4 * kRow + 64, w - 30, 70);
    shengChengButton->setGeometry(15, 15 + 4 * kRow + 150, w - 30, 44);
    yaoQingButton->setGeometry(15, 15 + 4 * kRow + 206, w - 30, 44);
    refreshLabels(); // the summary is fitted to its width
}
