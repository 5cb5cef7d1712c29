// The record of what the payment services told us they received: one row per trade number,
// whether the money was booked or not. A notice that cannot be applied (an order paid twice
// through a shared pay link, one cancelled while the buyer paid) is still money the buyer
// paid; it is kept here so that it can be found and given back.
#include "demo-backend/DemoActions.h"
#include "demo-backend/DemoStore.h"
#include "demo-backend/DemoUtil.h"

namespace {

QString outcomeKey(NoticeOutcome outcome)
{
    switch (outcome) {
    case NoticeOutcome::Booked: return QStringLiteral("booked");
    case NoticeOutcome::OrderPaid: return QStringLiteral("order_paid");
    case NoticeOutcome::OrderCancelled: return QStringLiteral("order_cancelled");
    case NoticeOutcome::OrderNotPayable: return QStringLiteral("order_not_payable");
    case NoticeOutcome::AmountDiffers: return QStringLiteral("amount_differs");
    case NoticeOutcome::UnknownOrder: return QStringLiteral("unknown_order");
    case NoticeOutcome::UnknownShop: return QStringLiteral("unknown_shop");
    case NoticeOutcome::OverLimit: return QStringLiteral("over_limit");
    }
    return {};
}

} // namespace

void createPaymentNotices(DemoStore& store)
{
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS payment_notices (trade_no TEXT PRIMARY KEY,"
                              " pay_type TEXT NOT NULL, cents INTEGER NOT NULL, outcome TEXT NOT NULL,"
                              " received_at TEXT NOT NULL)"));
}

NoticeReceipt receivePaymentNotice(DemoStore& store, const QString& tradeNo, qint64 amountCents,
                                   const QString& payType,
                                   const std::function<std::optional<NoticeOutcome>()>& apply)
{
    if (tradeNo.isEmpty())
        return NoticeReceipt::Refused;
    DemoTransaction tx(store);
    if (!tx)
        return NoticeReceipt::NotWritten;
    // Told again: answered as before, nothing applied twice. The same trade number with other
    // values is not the notice we recorded.
    if (const auto told = store.row(QStringLiteral("SELECT cents, pay_type FROM payment_notices WHERE trade_no = ?"),
                                    {tradeNo}))
        return told->value("cents").toString().toLongLong() == amountCents &&
                       told->value("pay_type").toString() == payType
                   ? NoticeReceipt::Recorded
                   : NoticeReceipt::Refused;
    const auto outcome = apply();
    if (!outcome ||
        store.change(QStringLiteral("INSERT INTO payment_notices (trade_no, pay_type, cents, outcome, received_at)"
                                    " VALUES (?, ?, ?, ?, ?)"),
                     {tradeNo, payType, amountCents, outcomeKey(*outcome), demo::nowText()}) != 1 ||
        !tx.commit())
        return NoticeReceipt::NotWritten;
    return NoticeReceipt::Recorded;
}
