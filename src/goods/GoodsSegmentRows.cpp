/*
 * Holds the current segment's type and both row lists. fetch picks the endpoint by segment, take
 * fills the matching list, and the action methods route a row's buttons either to GoodsRowActions
 * or to a GoodsShelf::Runner, whose replies then change the rows held here.
 */
#include "goods/GoodsSegmentRows.h"

#include "core/NetApi.h"
#include "goods/AllGoodsViewCell.h"
#include "goods/GoodManagerViewCell.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/ViewController.h"

QString GoodsSegmentRows::typeForSegment(int index) {
    // Index 1 maps to "3"; every other index except 0, including a negative one, maps to "2", the
    // warehouse.
    return index == 0 ? QStringLiteral("1") : index == 1 ? QStringLiteral("3") : QStringLiteral("2");
}

void GoodsSegmentRows::prepareTable(TableView* table) {
    table->registerClass<GoodManagerViewCell>(QLatin1String(GoodManagerViewCell::kReuseIdentifier));
    table->registerClass<AllGoodsViewCell>(QLatin1String(AllGoodsViewCell::kReuseIdentifier));
    table->setSeparatorsVisible(false);
    table->setTableFooterView(new QWidget);
    table->setBackgroundColor(QColor(240, 240, 243));
}

void GoodsSegmentRows::fetch(QVariantMap params, Complete complete) const {
    if (isWarehouse()) {
        NetApi::defaultNetApi().postSupplierproducts(params, std::move(complete));
        return;
    }
    // The product list knows only on sale and sold out: "1" stays "1" and "3" goes out as "2". The
    // warehouse call gets no "type".
    params.insert(QStringLiteral("type"), type == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2"));
    NetApi::defaultNetApi().postProductlist(params, std::move(complete));
}

void GoodsSegmentRows::take(bool warehouseRows, const QJsonValue& data, bool append) {
    if (warehouseRows) {
        // A first page replaces the list and a later page appends to it. Only the list named by
        // warehouseRows is touched.
        if (!append)
            warehouse.clear();
        warehouse += Goods::setDataSource(data);
    } else {
        if (!append)
            own.clear();
        own += GoodManager::setDataSource(data);
    }
}

double GoodsSegmentRows::rowHeight() const {
    return isWarehouse() ? 175 : GoodManagerViewCell::kRowHeight;
}

void GoodsSegmentRows::openRow(ViewController* host, int row) const {
    if (isWarehouse()) {
        if (row < warehouse.size())
            GoodsRowActions::openPage(host, warehouse.at(row).detail_url);
        return;
    }
    // An own row with stock 0, which is sold out, opens nothing. Rows out of range are ignored in
    // both lists.
    if (row >= own.size() || ns::intValue(own.at(row).stock) == 0)
        return;
    GoodsRowActions::openPage(host, own.at(row).detail_url);
}

void GoodsSegmentRows::ownAction(ViewController* host, QObject* sheetDelegate, GoodsShelf::Runner* shelf,
                                 int code, const GoodManager& row, Shelved shelved) {
    switch (code) {
    case 1:
        GoodsRowActions::share(row);
        return;
    case 2: {
        QPointer<ViewController> guard(host);
        const GoodsShelf::Request request = GoodsShelf::requestFor(row);
        // The guard drops the reply once the host screen is gone. On success, every own row with
        // that id leaves before shelved runs, so the screen already sees the changed list.
        shelf->run(request, [this, guard, request, shelved](bool ok, const QString& id) {
            if (!guard || !ok)
                return;
            GoodsShelf::apply(own, id);
            shelved(request);
        });
        return;
    }
    case 3:
        GoodsRowActions::openSpecSheet(host, sheetDelegate, row);
        return;
    default:
        GoodsRowActions::openEditor(host, row.product_id);
    }
}

void GoodsSegmentRows::warehouseAction(ViewController* host, GoodsShelf::Runner* shelf, int code,
                                       const Goods& row, Shelved shelved) {
    if (code == 2) {
        GoodsRowActions::openEditor(host, row.product_id);
        return;
    }
    // Any code other than 1 and 2 does nothing for a warehouse row.
    if (code != 1)
        return;
    QPointer<ViewController> guard(host);
    const GoodsShelf::Request request = GoodsShelf::requestFor(row);
    shelf->run(request, [this, guard, request, shelved](bool ok, const QString& id) {
        if (!guard || !ok)
            return;
        GoodsShelf::apply(warehouse, request, id);
        shelved(request);
    });
}
