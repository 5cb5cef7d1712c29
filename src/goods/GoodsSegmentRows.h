#pragma once
// The rows the goods tab and the goods search list under their three segments (the seller's
// own goods on sale "1" or sold out "3", or the warehouse's goods "2") and what both screens do
// with them: ask a page, answer the table, open a row's goods page and run a row's buttons.
#include "goods/GoodManager.h"
#include "goods/Goods.h"
#include "goods/GoodsRowActions.h"
#include "goods/GoodsShelf.h"
#include "platform/uikit/TableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class ViewController;

class GoodsSegmentRows {
public:
    using Complete = std::function<void(bool ok, const QJsonObject& reply)>;
    // After a shelf request went through and its row changed here.
    using Shelved = std::function<void(const GoodsShelf::Request& request)>;

    // "1", "3" or "2" for the segment at index 0, 1 or 2.
    static QString typeForSegment(int index);
    // Registers both row cells; no separators, an empty footer, the grey background.
    static void prepareTable(TableView* table);

    bool isWarehouse() const { return type == QLatin1String("2"); }
    // Asks the segment's goods: the warehouse's, or the own goods of "type" "1" (on sale) or
    // "2" (sold out); params hold the paging and the brand or the name.
    void fetch(QVariantMap params, Complete complete) const;
    // A page's rows of the kind that was asked, in place of that kind's rows or after them.
    void take(bool warehouseRows, const QJsonValue& data, bool append);

    int count() const { return int(isWarehouse() ? warehouse.size() : own.size()); }
    double rowHeight() const;
    // The row's cell; its buttons reach screen->goodManagerAction or ->warehouseAction while
    // the screen lives.
    template <class Screen>
    TableViewCell* cell(TableView* table, const IndexPath& ip, Screen* screen) const {
        QPointer<Screen> self(screen);
        if (isWarehouse())
            return GoodsRowActions::warehouseCell(table, ip, warehouse.value(ip.row), [self](int code, const Goods& g) {
                if (self)
                    self->warehouseAction(code, g);
            });
        return GoodsRowActions::shelfCell(table, ip, own.value(ip.row), [self](int code, const GoodManager& g) {
            if (self)
                self->goodManagerAction(code, g);
        });
    }
    // Pushes the row's goods page on host; a sold-out own row opens nothing.
    void openRow(ViewController* host, int row) const;

    // The buttons, for the host screen that holds these rows. An own row: 1 share, 2 off the
    // shelf (the row leaves), 3 the spec sheet with sheetDelegate, else the editor.
    void ownAction(ViewController* host, QObject* sheetDelegate, GoodsShelf::Runner* shelf, int code,
                   const GoodManager& row, Shelved shelved);
    // A warehouse row: 2 the editor, 1 onto or off the shelf.
    void warehouseAction(ViewController* host, GoodsShelf::Runner* shelf, int code, const Goods& row,
                         Shelved shelved);

    QString type = QStringLiteral("1");
    QList<GoodManager> own;
    QList<Goods> warehouse;
};
