#pragma once
// One registration per subsystem, each in its own Demo*Actions.cpp, so the subsystems' actions
// and sample data grow apart from the server's request handling.
class DemoServer;

void registerGoodsActions(DemoServer& server);
void registerCustomerActions(DemoServer& server);
void registerOrderActions(DemoServer& server);
void registerFinanceActions(DemoServer& server);
void registerMoneyActions(DemoServer& server); // payout accounts, pay password, withdrawal
