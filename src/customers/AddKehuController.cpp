/*
 * The customer add and edit screen. viewDidLoad builds the AddressFormView, fills it from kehuItem
 * in edit mode and wires its save button to shenqingws. Saving builds saveParams and sends it as a
 * modify or an add request, depending on fixType. m_saving and the disabled button keep a second
 * tap from sending twice, and a successful reply shows an alert whose close pops the screen.
 */
#include "customers/AddKehuController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "customers/AddressFormView.h"
#include "customers/CustomerRules.h"
#include "customers/MemberQuery.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/NavigationController.h"

#include <QPointer>

AddKehuController::AddKehuController(QWidget* parent) : ViewController(parent) {}

void AddKehuController::viewDidLoad() {
    // Starts at "0", so an edit screen opened without an item sends member_id "0".
    m_memberId = QStringLiteral("0");
    setTitle(isEditMode() ? QStringLiteral("修改客户资料") : QStringLiteral("添加客户"));
    m_form = new AddressFormView(QStringLiteral("保存"), this);
    connect(m_form->baocun, &QPushButton::clicked, this, &AddKehuController::shenqingws);
    // Both edit mode and an item are needed; otherwise the form starts empty.
    if (isEditMode() && m_kehuItem)
        creatFromKeHu();
    m_form->setGeometry(rect());
}

void AddKehuController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_form)
        m_form->setGeometry(rect());
}

void AddKehuController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (m_form)
        m_form->endEditing();
}

void AddKehuController::creatFromKeHu() {
    const Contacts& k = *m_kehuItem;
    m_memberId = Contacts::shown(k.member_id);
    m_form->setValues(Contacts::shown(k.name), Contacts::shown(k.phoneNmu), Contacts::shown(k.province),
                      Contacts::shown(k.city), Contacts::shown(k.district), Contacts::shown(k.street));
}

QVariantMap AddKehuController::saveParams() const {
    QVariantMap p = CustomerRules::memberParams(MemberQuery::userSid(), m_form->tele_text->text(),
                                                m_form->name_text->text(), m_form->sheng_label->text(),
                                                m_form->shi_label->text(), m_form->address->toPlainText(),
                                                m_form->qu_label->text());
    // Only the modify request carries member_id; an add leaves it out.
    if (isEditMode())
        p.insert(QStringLiteral("member_id"), m_memberId);
    return p;
}

void AddKehuController::shenqingws() {
    if (m_saving || !m_form)
        return;
    m_form->endEditing();
    m_saving = true;
    m_form->baocun->setEnabled(false);
    const bool edit = isEditMode();
    // The reply may arrive after the screen is gone; the QPointer then turns into null and the
    // callback does nothing.
    QPointer<AddKehuController> self(this);
    auto done = [self, edit](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        self->m_saving = false;
        // The button is re-enabled before the reply is checked, so a failed save can be tried
        // again.
        self->m_form->baocun->setEnabled(true);
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        Alert::showAlert(QStringLiteral("提示"), edit ? QStringLiteral("客户修改成功") : QStringLiteral("客户保存成功"),
                         QStringLiteral("确定"), {}, [self](Alert*, int) {
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
    };
    // edit is read once here, so the request and the success message both follow fixType as it was
    // at the tap.
    if (edit)
        NetApi::defaultNetApi().postMemberInfoModify(saveParams(), done);
    else
        NetApi::defaultNetApi().postMemberInfoadd(saveParams(), done);
}
