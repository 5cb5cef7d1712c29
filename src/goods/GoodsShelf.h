#pragma once
// Putting goods on and taking them off the shelf, shared by the goods tab and the search.
//
// The request follows from the row alone (a pure function, tested with a table):
//   warehouse row  agent_level 0, is_add 0      "changeprostatus" status "1"   on sale, row leaves
//                  agent_level 0, is_add != 0   "changeprostatus" status "2"   off, row stays
//                  agent_level != 0, is_add 0   "agentproduct" (supplier_id)   on sale, row leaves
//                  agent_level != 0, is_add != 0 "delproduct"                  off, row stays
//   own goods row  agent_level 0                "changeprostatus" status "2"   off, row leaves
//                  agent_level != 0             "delproduct"                   off, row leaves
//
// A Runner sends at most one request per product at a time (a second tap while it runs does
// nothing) and hands the reply back with the product id, so the screen changes the row it
// finds by id, if it is still listed.
#include "core/ScreenHud.h"
#include "goods/GoodManager.h"
#include "goods/Goods.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace GoodsShelf {

struct Request {
    QString action; // "changeprostatus", "agentproduct" or "delproduct"
    QVariantMap params;
    bool putsOnSale = false; // success: is_add "1" and the row leaves; else is_add "0"
    QString successMessage;  // "上架成功" / "下架成功"
};

Request requestFor(const Goods& row);       // the warehouse's shelf button
Request requestFor(const GoodManager& row); // the own goods' take-off button

// After a successful request: the row of that product (if still listed) gets its new is_add
// and leaves a warehouse list when it went on sale; an own-goods row always leaves.
void apply(QList<Goods>& rows, const Request& request, const QString& productId);
void apply(QList<GoodManager>& rows, const QString& productId);

class Runner : public QObject {
public:
    // Messages go through the screen's HUD, so that a reply of a covered screen leaves the
    // HUD of the screen on top alone.
    Runner(QObject* parent, ScreenHud* hud) : QObject(parent), m_hud(hud) {}
    // ok: the request succeeded (the code envelope read 0); errors are shown already.
    using Done = std::function<void(bool ok, const QString& productId)>;

    // Shows "加载中..." and sends; false (nothing sent) while one for this product runs.
    bool run(const Request& request, Done done);
    bool isRunning(const QString& productId) const { return m_running.contains(productId); }
    // Replies of requests sent before this are ignored (a new session's rows).
    void forget() { m_running.clear(); ++m_generation; }

private:
    ScreenHud* m_hud;
    QSet<QString> m_running;
    quint64 m_generation = 0;
};

} // namespace GoodsShelf
