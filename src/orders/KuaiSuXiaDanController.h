#pragma once
// The quick order, root of the cart's tab: the cart's goods for anyone. The consignee comes
// from a pasted text, a customer of the customer picker, or typing; the delivery types are
// those the cart's supplier offers for its brand, reloaded on every appearance. Placing asks
// the freight first, then sends the order.
#include "customers/SelectKehuViewController.h"
#include "orders/XiaDanController.h"

class BarButtonItem;

class KuaiSuXiaDanController : public XiaDanController, public SelectKeHuTabelDelegate {
    Q_OBJECT
public:
    static constexpr const char* kScene = "tab_order";

    explicit KuaiSuXiaDanController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void cleanInfo();  // "清空联系人"
    void requstKuaidi();
    void passKehu(const KehuHolder& kehu) override;

    QString supplier_id() const { return m_supplier; }
    QString brand_id() const { return m_brand; }
    QString yunFei() const { return m_yunFei; }
    BarButtonItem* cleanButton() const { return m_clean; }

protected:
    void submit(const QList<ShopCarProduct>& lines) override;
    QString workingText() const override { return QStringLiteral("正在生成订单..."); }
    // A type of another supplier's or brand's list (the cart changed since) is no type.
    bool hasDeliveryFor(const QList<ShopCarProduct>& lines) const override {
        return m_delivery.hasType() && m_delivery.belongsTo(lines.last().supplier_id, lines.last().brand_id);
    }
    void clearAfterPlaced() override;
    void tongxunlu() override;

private:
    void upDataDingdan(const QList<ShopCarProduct>& lines);

    QString m_supplier = QStringLiteral("0");
    QString m_brand = QStringLiteral("0");
    QString m_yunFei;
    BarButtonItem* m_clean = nullptr;
};
