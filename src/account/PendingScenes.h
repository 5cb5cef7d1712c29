#pragma once
// Stand-ins for screens of later subsystems that the conversation opens: the customer detail
// ("kehudetail", "客户详情") and the purchase-order detail ("sporderdetail", "订单详情"). Each
// takes the value handed to it and shows its title. Registered only where no real screen is.
#include "core/KehuHolder.h"
#include "platform/uikit/ViewController.h"

class Storyboard;

class PendingKeHuDetail : public ViewController {
    Q_OBJECT
    Q_PROPERTY(KehuHolder kehu READ kehu WRITE setKehu)
public:
    PendingKeHuDetail() { setTitle(QStringLiteral("客户详情")); }
    KehuHolder kehu() const { return m_kehu; }
    void setKehu(const KehuHolder& kehu) { m_kehu = kehu; }

private:
    KehuHolder m_kehu;
};

class PendingSporderDetail : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_id READ order_id WRITE setOrder_id)
public:
    PendingSporderDetail() { setTitle(QStringLiteral("订单详情")); }
    QString order_id() const { return m_orderId; }
    void setOrder_id(const QString& id) { m_orderId = id; }

private:
    QString m_orderId;
};

// Registers each stand-in whose scene is not registered yet.
void registerPendingScenes(Storyboard* storyboard);
