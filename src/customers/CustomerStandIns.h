#pragma once
// Stand-ins for screens of later subsystems that the customer screens open: ordering for a
// customer ("forHim", "快速下单"), the sales statistics ("biao", "销售统计"), express tracking
// ("KuaiDi") and shipping ("FaHuo"). Each takes the values handed to it and shows its title. Registered only where no real scene is.
#include "customers/Contacts.h"
#include "platform/uikit/ViewController.h"

class Storyboard;

class StandInForHim : public ViewController {
    Q_OBJECT
    Q_PROPERTY(ContactsPtr kehu MEMBER kehu)
public:
    StandInForHim() { setTitle(QStringLiteral("快速下单")); }
    ContactsPtr kehu;
};

class StandInStatistics : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString selectType MEMBER selectType)
    Q_PROPERTY(QString agrme_id MEMBER agrme_id)
public:
    StandInStatistics() { setTitle(QStringLiteral("销售统计")); }
    QString selectType;
    QString agrme_id;
};

class StandInTracking : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString logistics_company_id MEMBER logistics_company_id)
    Q_PROPERTY(QString logistics_order MEMBER logistics_order)
public:
    StandInTracking() { setTitle(QStringLiteral("物流信息")); }
    QString logistics_company_id;
    QString logistics_order;
};

class StandInShipping : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_sn MEMBER order_sn)
public:
    StandInShipping() { setTitle(QStringLiteral("发货")); }
    QString order_sn;
};

void registerCustomerStandIns(Storyboard* storyboard);
