#pragma once
// Adding a customer ("添加客户") or editing one ("修改客户资料", fixType "1"): name, mobile,
// area and detailed address, typed, picked or split out of a pasted text. The form is sent as
// typed; the server says what is wrong with it.
#include "core/ScreenHud.h"
#include "customers/Contacts.h"
#include "platform/uikit/ViewController.h"

#include <QVariantMap>

class AddressFormView;

class AddKehuController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(ContactsPtr kehuItem READ kehuItem WRITE setKehuItem)
    Q_PROPERTY(QString fixType READ fixType WRITE setFixType)
public:
    explicit AddKehuController(QWidget* parent = nullptr);

    ContactsPtr kehuItem() const { return m_kehuItem; }
    void setKehuItem(const ContactsPtr& item) { m_kehuItem = item; }
    QString fixType() const { return m_fixType; }
    void setFixType(const QString& type) { m_fixType = type; }
    bool isEditMode() const { return m_fixType == QLatin1String("1"); }
    QString memberId() const { return m_memberId; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The request of the form as it stands ("memberinfomodify" carries "member_id").
    QVariantMap saveParams() const;
    // The save button.
    void shenqingws();
    bool isSaving() const { return m_saving; }

    AddressFormView* form() const { return m_form; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void creatFromKeHu();

    ContactsPtr m_kehuItem;
    QString m_fixType;
    QString m_memberId = QStringLiteral("0");
    bool m_saving = false;
    AddressFormView* m_form = nullptr;
    ScreenHud m_hud{this};
};
