#pragma once
// The stand-in for the placed-order screen ("订单确认") the purchase orders lead to, until its
// own subsystem registers it. It takes the order number handed to it and shows its title.
#include "platform/uikit/ViewController.h"

class Storyboard;

class PendingPlacedOrder : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_id MEMBER order_id)
public:
    PendingPlacedOrder() { setTitle(QStringLiteral("订单确认")); }
    QString order_id;
};

// Registers each stand-in whose scene is not registered yet.
void registerPendingOrderScenes(Storyboard* storyboard);
