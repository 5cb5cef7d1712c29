/*
 * Builds shelf requests from a row's agent_level and is_add and sends them through a Runner. The
 * Runner blocks a second request per product id and drops replies sent before the last forget. A
 * success is then applied to the listed rows by product id.
 */
#include "goods/GoodsShelf.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Hud.h"

#include <QPointer>

namespace GoodsShelf {

namespace {
const QString kOn = QStringLiteral("上架成功");
const QString kOff = QStringLiteral("下架成功");

Request status(const QJsonValue& productId, const char* status, bool on) {
    return {QStringLiteral("changeprostatus"),
            {{QStringLiteral("product_id"), ns::text(productId)},
             {QStringLiteral("status"), QLatin1String(status)}},
            on,
            on ? kOn : kOff};
}

Request drop(const QJsonValue& productId) {
    return {QStringLiteral("delproduct"), {{QStringLiteral("product_id"), ns::text(productId)}},
            false, kOff};
}
} // namespace

Request requestFor(const Goods& row) {
    const bool own = ns::intValue(row.agent_level) == 0;
    const bool onSale = ns::intValue(row.is_add) != 0;
    // Example: agent_level "0" and is_add "1" give "changeprostatus" with status "2", which takes
    // the goods off the shelf.
    if (own)
        return onSale ? status(row.product_id, "2", false) : status(row.product_id, "1", true);
    if (onSale)
        return drop(row.product_id);
    return {QStringLiteral("agentproduct"),
            {{QStringLiteral("product_id"), ns::text(row.product_id)},
             {QStringLiteral("supplier_id"), ns::text(row.merchant_id)}},
            true,
            kOn};
}

Request requestFor(const GoodManager& row) {
    if (ns::intValue(row.agent_level) == 0)
        return status(row.product_id, "2", false);
    return drop(row.product_id);
}

void apply(QList<Goods>& rows, const Request& request, const QString& productId) {
    for (int i = 0; i < rows.size(); ++i) {
        if (ns::text(rows[i].product_id) != productId)
            continue;
        // Only the first row with the id changes; a row that went on sale then leaves the list.
        rows[i].is_add = request.putsOnSale ? QStringLiteral("1") : QStringLiteral("0");
        if (request.putsOnSale)
            rows.removeAt(i);
        return;
    }
}

void apply(QList<GoodManager>& rows, const QString& productId) {
    // Every row with the id leaves; an id that isn't listed changes nothing.
    rows.removeIf([&](const GoodManager& g) { return ns::text(g.product_id) == productId; });
}

bool Runner::run(const Request& request, Done done) {
    const QString id = request.params.value(QStringLiteral("product_id")).toString();
    // The key is the product_id param, so a tap while that product's request runs returns false
    // and sends nothing.
    if (m_running.contains(id))
        return false;
    m_running.insert(id);
    m_hud->showWorking(Hud::loadingText());
    const quint64 generation = m_generation;
    QPointer<Runner> self(this);
    auto complete = [self, generation, id, done](bool ok, const QJsonObject& reply) {
        // A reply to a request sent before forget raised the generation is dropped and leaves
        // m_running alone, since forget already cleared it.
        if (!self || generation != self->m_generation)
            return;
        self->m_running.remove(id);
        const bool success = self->m_hud->acceptOrShowError(ok, reply, Envelope::networkError());
        if (done)
            done(success, id);
    };
    NetApi& api = NetApi::defaultNetApi();
    // Any action other than these two, which here means "agentproduct", goes to postUpdateGoods.
    if (request.action == QLatin1String("changeprostatus"))
        api.postChangepaostatus(request.params, complete);
    else if (request.action == QLatin1String("delproduct"))
        api.postSpdropproduct(request.params, complete);
    else
        api.postUpdateGoods(request.params, complete);
    return true;
}

} // namespace GoodsShelf
