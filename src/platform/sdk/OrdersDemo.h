#pragma once
// A payment request handed to the WeChat Pay client: an order's payment or a recharge.
#include <QString>

struct OrdersDemo {
    QString price;   // yuan, as typed or as the order states it
    QString subject;
    QString body;
    QString orderId; // the order's id (order payments)
    QString orderSn; // the order's number (order payments)
    QString personBl;
    QString disparity;
    bool isChongzhi = false; // a recharge; fixed when the payment starts
};
