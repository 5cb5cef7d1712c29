#pragma once
// Stand-ins for the screens the purchase orders lead to until their own subsystems register
// them: the placed-order screen ("订单确认"), shipping ("FaHuo"), express tracking ("KuaiDi")
// and the return request ("tuihuo"). Each takes the values handed to it and shows its title.
#include "platform/uikit/ViewController.h"

class Storyboard;

class PendingPlacedOrder : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_id MEMBER order_id)
public:
    PendingPlacedOrder() { setTitle(QStringLiteral("订单确认")); }
    QString order_id;
};

class PendingShipping : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_sn MEMBER order_sn)
public:
    PendingShipping() { setTitle(QStringLiteral("发货")); }
    QString order_sn;
};

class PendingTracking : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString logistics_company_id MEMBER logistics_company_id)
    Q_PROPERTY(QString logistics_order MEMBER logistics_order)
public:
    PendingTracking() { setTitle(QStringLiteral("物流信息")); }
    QString logistics_company_id;
    QString logistics_order;
};

class PendingReturnRequest : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_product_id MEMBER order_product_id)
    Q_PROPERTY(QString returnMoney MEMBER returnMoney)
    Q_PROPERTY(QString returnYunfei MEMBER returnYunfei)
public:
    PendingReturnRequest() { setTitle(QStringLiteral("售后申请")); }
    QString order_product_id;
    QString returnMoney;
    QString returnYunfei;
};

// Registers each stand-in whose scene is not registered yet.
void registerPendingOrderScenes(Storyboard* storyboard);
