#pragma once
// The order for one known customer: the quick order's form, prefilled with the customer's
// name, mobile and address; the delivery types are the seller's own, loaded once; placing
// sends the order directly, with the customer's id and no freight.
#include "customers/Contacts.h"
#include "orders/XiaDanController.h"

class ForHimXiaDanController : public XiaDanController {
    Q_OBJECT
    Q_PROPERTY(ContactsPtr kehu READ kehu WRITE setKehu)
public:
    static constexpr const char* kScene = "forHim";

    explicit ForHimXiaDanController(QWidget* parent = nullptr);

    ContactsPtr kehu() const { return m_kehu; }
    void setKehu(const ContactsPtr& kehu) { m_kehu = kehu; }
    QString kehuid() const { return m_kehuid; }

    void viewDidLoad() override;
    void requstKuaidi();

protected:
    void submit(const QList<ShopCarProduct>& lines) override;
    QString workingText() const override { return QStringLiteral("提交中.."); }

private:
    ContactsPtr m_kehu;
    QString m_kehuid;
};
