#pragma once
// One registration per subsystem, each in its own Demo*Actions.cpp, so the subsystems' actions
// and sample data grow apart from the server's request handling.
#include <QString>

class DemoServer;
class DemoStore;

void registerGoodsActions(DemoServer& server);
void registerCustomerActions(DemoServer& server);
void registerOrderActions(DemoServer& server);
void registerOrderingActions(DemoServer& server); // delivery types, freight, placing orders
void registerFinanceActions(DemoServer& server);
void registerMoneyActions(DemoServer& server); // payout accounts, pay password, withdrawal
void registerWeChatPay(DemoServer& server);    // WeChat's open API as the demo plays it

// Books a paid recharge into the seller's account once per trade number; false when it was
// booked before or names no shop.
bool bookRecharge(DemoStore& store, qint64 merchantId, const QString& tradeNo, qint64 amountCents,
                  const QString& description);
