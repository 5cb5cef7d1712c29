#pragma once
// The purchase orders' sample data: each order's state text, kind, own consignee and lines,
// added to a database of an earlier build as well as to a new one, and a second shop whose
// orders the seller must never reach.
#include <QList>
#include <QString>
#include <optional>

class DemoServer;
class DemoStore;
class QJsonArray;
class UploadedPictures;
namespace httpform {
struct Part;
}

// The return and shipping actions (DemoReturnActions.cpp), which add those of the return
// requests (DemoReturnRequests.cpp) and the exchanges (DemoReturnExchanges.cpp).
void registerReturnActions(DemoServer& server);

namespace demoorders {

inline constexpr const char* kSecondShopLogin = "demo_second_shop";

// "status" of a state text: 1 unpaid; 2 to purchase, to ship, gift to send; 3 shipped;
// 4 done or signed for; 5 cancelled.
int statusOf(const QString& state);

// Creates what is missing and fills orders that have no state text yet.
void prepare(DemoStore& store);
// Express companies and return requests, when missing; after prepare().
void prepareReturns(DemoStore& store, const QString& sellerLogin);

void registerReturnRequestActions(DemoServer& server);
void registerExchangeActions(DemoServer& server);
// The reasons of both return modes and the columns the requests add, when missing.
void prepareReturnReasons(DemoStore& store);
// Money as typed: digits with at most two decimals, in cents.
std::optional<qint64> moneyCents(const QString& text);
// Why no after-sales request (a refund or an exchange) may be made now for the order line: its
// order is not paid (or was cancelled), or the line is asked about already; nothing when one may.
std::optional<QString> afterSalesRefusal(DemoStore& store, qint64 lineId);
// Stores an after-sales request's pictures before its write: at most `max`, each sent as
// `field` (any field when empty). Why they are refused, else nothing and their file names
// appended to `names`.
std::optional<QString> storeRequestPictures(UploadedPictures& pictures, const QList<httpform::Part>& files, int max,
                                            const QString& field, const QString& prefix, QJsonArray* names);
// Gives a cancelled order's pieces back to the spec rows they were taken from (lines placed
// before orders took stock name none); false when the write failed. Inside the cancel's
// transaction.
bool returnStock(DemoStore& store, qint64 orderId);
// The shop that answers a return the applicant asks for: the demo's two shops answer each other.
qint64 answeringShop(DemoStore& store, qint64 applicant, const QString& sellerLogin);

} // namespace demoorders
