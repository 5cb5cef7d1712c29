#pragma once
// Price texts shared by the goods cells: the two ends of a range are compared as numbers
// ("10.00" and "10" are one price) and shown as the server sent them.
#include <QJsonValue>
#include <QString>

namespace GoodsText {

bool sameNumber(const QJsonValue& a, const QJsonValue& b);
// single ("%1" takes low) when the ends are equal as numbers, else range ("%1" low, "%2" high).
QString priceRange(const QJsonValue& low, const QJsonValue& high, const QString& single,
                   const QString& range);

} // namespace GoodsText
