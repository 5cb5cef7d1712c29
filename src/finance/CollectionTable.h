#pragma once
// The table of both sales statistics screens: brand rows under a four-column header, filled
// from "collection" replies, with pull-to-refresh; the screen composes it and sends the requests.
#include "core/PagedTable.h"
#include "finance/CollectionItem.h"
#include "finance/ReplyGeneration.h"
#include "platform/uikit/TableView.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>

class CollectionHeaderView;
class ScreenHud;

class CollectionTable : public TableViewDataSource, public TableViewDelegate {
public:
    CollectionTable() = default;
    CollectionTable(const CollectionTable&) = delete;
    CollectionTable& operator=(const CollectionTable&) = delete;
    ~CollectionTable() override;

    // Serves the table with the rows under a header of these column titles; a pull runs refresh.
    void attach(TableView* table, const QStringList& columns, std::function<void()> refresh);

    // The number of a request about to be sent.
    quint64 nextRequest() { return m_generation.next(); }
    // The reply to request `sent`: the rows on success, none (after the HUD's message)
    // otherwise; the refresh header closes and the table reloads. False, and nothing changes,
    // when a later request has been sent since: after quick changes an earlier period's rows
    // could otherwise arrive last and stay.
    bool read(ScreenHud& hud, quint64 sent, bool ok, const QJsonObject& reply);

    const QList<CollectionItem>& rows() const { return m_rows; }
    TableView* table() const { return m_list.table(); }
    PullToRefresh* refreshControl() const { return m_list.refreshControl(); }

    int numberOfRows(TableView*, int) override { return int(m_rows.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 40; }
    double heightForHeader(TableView*, int) override;
    QWidget* viewForHeader(TableView*, int) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    PagedTable m_list;
    QList<CollectionItem> m_rows;
    CollectionHeaderView* m_header = nullptr;
    ReplyGeneration m_generation;
};
