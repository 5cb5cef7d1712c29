/*
 * Builds a two-row form, kind and number, inside a white group. The kind field is read-only: a
 * PickerSView, set as that field's input view, chooses the kind. "提交" sends the kind's id and the
 * number through postMerchantedit. viewDidLoad must run before tijiao, since it fills the kinds,
 * the picker and the starting texts from contactinfo and contactinfo_type. m_typeid is reset to
 * "0" there and changes only when the picker reports a row. So on each visit a kind must be picked
 * before tijiao sends, even when the field already shows a saved kind name.
 */
#include "account/FixMobileViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "core/PickerSView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TextField.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The group is two rows plus the 1px line between them: 2 * 44 + 1 = 89 high, starting 15 below
// the top.
constexpr int kRowHeight = 44;
constexpr int kTop = 15;

// Title of a row. It is created here and placed later by layoutRows.
Label* rowTitle(const QString& text, QWidget* parent) {
    auto* label = new Label(text, parent);
    label->setStyleSheet(QStringLiteral("color: rgb(51,51,51); font-size: 15px;"));
    return label;
}

QLineEdit* rowField(const QString& placeholder, QWidget* parent) {
    auto* field = new TextField(parent);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; border: none; color: rgb(51,51,51);"
        " font-size: 15px; }"));
    return field;
}

} // namespace

FixMobileViewController::FixMobileViewController(QWidget* parent) : ViewController(parent) {
    // layoutRows finds the group's children by the object names set in this constructor, so each
    // name here must match its lookup there.
    m_group = new QWidget(this);
    m_group->setObjectName(QStringLiteral("contactGroup"));
    m_group->setStyleSheet(QStringLiteral(
        "#contactGroup { background: white; border-top: 1px solid rgb(220,220,224);"
        " border-bottom: 1px solid rgb(220,220,224); }"));
    // Without this attribute, a plain QWidget does not paint the stylesheet's white background and
    // borders.
    m_group->setAttribute(Qt::WA_StyledBackground);
    auto* kindTitle = rowTitle(QStringLiteral("联系方式"), m_group);
    kindTitle->setObjectName(QStringLiteral("kindTitle"));
    auto* numTitle = rowTitle(QStringLiteral("联系号码"), m_group);
    numTitle->setObjectName(QStringLiteral("numTitle"));
    m_typeField = rowField(QStringLiteral("请选择联系方式"), m_group);
    m_typeField->setReadOnly(true); // chosen with the picker only
    m_typeField->setCursor(Qt::PointingHandCursor);
    m_num = rowField(QStringLiteral("请输入号码或账号"), m_group);
    auto* line = new QWidget(m_group);
    line->setObjectName(QStringLiteral("rowLine"));
    line->setStyleSheet(QStringLiteral("background: rgb(225,225,228);"));
    line->setAttribute(Qt::WA_StyledBackground);
    // The grouped-background colour fills the window around the white group.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ::Style::groupedBackground());
    setPalette(pal);
}

// The ids are the strings "1" to "4", so none of them can collide with the "0" that means no kind
// is chosen.
QList<Reason> FixMobileViewController::contactKinds() {
    return {Reason(QStringLiteral("1"), QStringLiteral("QQ")),
            Reason(QStringLiteral("2"), QStringLiteral("电话号码")),
            Reason(QStringLiteral("3"), QStringLiteral("旺旺")),
            Reason(QStringLiteral("4"), QStringLiteral("微信"))};
}

void FixMobileViewController::viewDidLoad() {
    setTitle(QStringLiteral("修改联系方式"));
    m_typeArray = contactKinds();
    m_typeid = QStringLiteral("0");
    m_typeField->setText(m_contactinfo_type);
    m_num->setText(m_contactinfo);

    // The picker is made without a parent and is handed to InputViewHost as the kind field's input
    // view.
    m_picker = new PickerSView;
    m_picker->resize(width(), PickerView::kHeight);
    QPointer<FixMobileViewController> self(this);
    // The picker's starting selection comes from the field's current text. The third argument is
    // whether that text is empty.
    m_picker->loadPickViewStr(m_typeField->text(), m_typeArray, m_typeField->text().isEmpty(),
                              [self](int row, bool) {
                                  // A row outside the list, such as -1, is ignored, as is a call
                                  // after the screen is gone.
                                  if (!self || row < 0 || row >= self->m_typeArray.size())
                                      return;
                                  const Reason& kind = self->m_typeArray.at(row);
                                  self->m_typeid = ns::text(kind.exchange_reason_id);
                                  self->m_typeField->setText(ns::text(kind.exchange_reason_name));
                              });
    InputViewHost::instance().setInputView(m_typeField, m_picker);

    auto* submit = new BarButtonItem(QStringLiteral("提交"), this);
    connect(submit, &BarButtonItem::triggered, this, &FixMobileViewController::tijiao);
    setRightBarButtonItem(submit);
    // This is the first layout; every later one comes from resizeEvent.
    layoutRows();
}

void FixMobileViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutRows();
}

// For a width of 375, both fields start at x 100 and are 375 - 100 - 15 = 260 wide. The number row
// begins at y 45, just under the 1px line at y 44.
void FixMobileViewController::layoutRows() {
    const int w = width();
    m_group->setGeometry(0, kTop, w, 2 * kRowHeight + 1);
    const int fieldX = 100;
    // The findChild results are used unchecked; they rely on the names given in the constructor.
    m_group->findChild<Label*>(QStringLiteral("kindTitle"))->setGeometry(15, 0, 80, kRowHeight);
    m_group->findChild<Label*>(QStringLiteral("numTitle"))
        ->setGeometry(15, kRowHeight + 1, 80, kRowHeight);
    m_group->findChild<QWidget*>(QStringLiteral("rowLine"))->setGeometry(15, kRowHeight, w - 15, 1);
    m_typeField->setGeometry(fieldX, 0, w - fieldX - 15, kRowHeight);
    m_num->setGeometry(fieldX, kRowHeight + 1, w - fieldX - 15, kRowHeight);
}

void FixMobileViewController::mousePressEvent(QMouseEvent* event) {
    // A touch outside the fields ends the editing and takes the picker or keyboard away.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    ViewController::mousePressEvent(event);
}

void FixMobileViewController::tijiao() {
    // The checks run in order, kind first and then number, and each one focuses the field it
    // complains about.
    if (m_typeid == u"0") {
        m_hud.showError(QStringLiteral("请选择联系方式"), Hud::Touches::Block);
        m_typeField->setFocus();
        return;
    }
    if (m_num->text().trimmed().isEmpty()) {
        m_hud.showError(QStringLiteral("请填写联系号码"), Hud::Touches::Block);
        m_num->setFocus();
        return;
    }
    // This test comes after the field checks, so a missing kind or number is still reported while
    // a request is pending.
    if (m_submitting)
        return; // the change is on its way already
    m_submitting = true;
    // The kind's name and the number are captured at send time, so the block hears what was sent
    // even if the fields change before the reply.
    const QString kindName = m_typeField->text();
    const QString number = m_num->text();
    const QVariantMap params{{QStringLiteral("contactinfo_type"), m_typeid},
                             {QStringLiteral("contactinfo"), number}};
    QPointer<FixMobileViewController> self(this);
    NetApi::defaultNetApi().postMerchantedit(
        params, {}, {}, [self, hud = m_hud, kindName, number](bool ok, const QJsonObject& reply) {
            // The flag is cleared before the reply is judged, so a failed save can be sent again.
            if (self)
                self->m_submitting = false;
            // When the reply is not accepted, the block, the success message and the pop are all
            // skipped.
            if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            if (self && self->m_block)
                self->m_block(kindName, number);
            hud.showSuccess(QStringLiteral("设置成功"));
            if (!self)
                return;
            // The pop waits 500 ms after the success message is shown.
            Clock::instance().after(500, self, [self] {
                NavigationController* nav = self->navigationController();
                // Only this screen goes back, never one the seller has opened since.
                if (nav && nav->topViewController() == self)
                    nav->popViewController(true);
            });
        });
}
