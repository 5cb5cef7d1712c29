#pragma once
// One registration per subsystem, each in its own Demo*Actions.cpp, so the subsystems' actions
// and sample data grow apart from the server's request handling.
#include "demo-backend/DemoServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

class DemoStore;

void registerGoodsActions(DemoServer& server);
void registerCustomerActions(DemoServer& server);
void registerOrderActions(DemoServer& server);
void registerOrderingActions(DemoServer& server); // delivery types, freight, placing orders
void registerFinanceActions(DemoServer& server);
void registerMoneyActions(DemoServer& server); // payout accounts, pay password, withdrawal
void registerWeChatPay(DemoServer& server);    // WeChat's open API as the demo plays it
void registerPaymentActions(DemoServer& server); // paying orders: balance, notices, pay page

// The seller's goods on sale, counted as the goods tab counts them.
qint64 goodsOnSale(DemoStore& store, qint64 merchantId);

// What became of money a payment service told us it received: booked, or received and not
// applied, and why.
enum class NoticeOutcome {
    Booked,
    OrderPaid,       // the order was paid before (under another trade number)
    OrderCancelled,
    OrderNotPayable, // open, but not for payment (past the amount limit)
    AmountDiffers,   // not the order's amount
    UnknownOrder,
    UnknownShop,
    OverLimit,       // the balance would pass the amount limit
};

// Books a paid recharge into the seller's account once per trade number: Booked when it is on
// the books (now, or under this trade number before), else why it was not applied; nothing when
// a write failed.
std::optional<NoticeOutcome> bookRecharge(DemoStore& store, qint64 merchantId, const QString& tradeNo,
                                          qint64 amountCents, const QString& description);

// ---- shared by the money and payment actions ----------------------------------------------------

// The ledger's balance of a shop, in cents.
qint64 ledgerBalance(DemoStore& store, qint64 merchantId);
// What of the balance is frozen: a payment or a withdrawal may take only the balance less it.
qint64 frozenCents(DemoStore& store, qint64 merchantId);
// The session user's pay password typed with a payment, tried before the write: why it is
// refused (unset, wrong, locked after too many tries), or else the hash it held against, which
// the write confirms with DemoServer::passwordStill.
struct PayPasswordCheck {
    std::optional<QString> refusal;
    QString hash;
};
PayPasswordCheck checkPayPassword(DemoServer& server, const DemoServer::ApiRequest& r, const QString& typed);
// The refusal of a request that brought the pay password the last change replaced.
QString replacedPayPasswordMessage();

// A notice the Alipay stand-in posts to a notify address: its form fields once its signature
// holds (the stand-in's key, whose public half is in the data folder), else the HTTP status
// to refuse it with.
struct AlipayNotice {
    QMap<QString, QString> fields;
    int refusal = 0;
};
AlipayNotice readAlipayNotice(DemoServer& server, const HttpRequest& request);
// The plain-text answer a payment service expects to its notice ("success" / "fail").
DemoReply noticeAnswer(const QByteArray& text, int status = 200);

// The cents an order still open for payment asks (its lines and freight), or nothing when the
// order is unknown or not open for payment.
std::optional<qint64> payableCents(DemoStore& store, qint64 orderId);
// A payment service's word that an order was paid, under its trade number "<order id>-<stamp>":
// the order turns paid once per trade number, and only for its own amount: Booked, or why it was
// not applied; nothing when a write failed. Told again about a trade number it booked, Booked
// again without booking anything.
std::optional<NoticeOutcome> bookOrderPayment(DemoStore& store, const QString& tradeNo, qint64 amountCents,
                                              const QString& payType);

// Every verified notice of money received is recorded once by its trade number, with its amount
// and what became of it, so that money taken is never unaccounted for; the service is then told
// it was received, applied or not, and stops sending it.
void createPaymentNotices(DemoStore& store);
enum class NoticeReceipt {
    Recorded,   // now, or the same notice before
    Refused,    // no trade number, or one recorded with another amount or payment type
    NotWritten, // the service should send it again
};
// Records the notice and runs `apply` (one of the booking functions above) in one write.
NoticeReceipt receivePaymentNotice(DemoStore& store, const QString& tradeNo, qint64 amountCents,
                                   const QString& payType,
                                   const std::function<std::optional<NoticeOutcome>()>& apply);
// Alipay's answer to a notice so received: "success" once recorded, else "fail" (sent again).
DemoReply alipayNoticeAnswer(NoticeReceipt receipt);
