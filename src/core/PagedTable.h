#pragma once
// The wiring a list screen composes instead of repeating it: its table served by the screen,
// the footer, pull-to-refresh, load-more when the table is dragged to its end, the placeholder
// over an empty table, and the Pager that tickets each page.
//
//   m_list.attach(table, this, this);                 // in viewDidLoad
//   m_list.onRefresh([this] { HandleData(); });       // pull-to-refresh
//   m_list.onEndReached([this] { FootData(); });      // dragged to the end
//   m_list.setEmptyView(view, [view](PagedTable::Empty e) { ...picture and text for e... },
//                       [this] { return m_rows.isEmpty(); });
//   reply: if (!m_list.isCurrent(t)) return;
//          append rows, m_list.pageLoaded(t, more)  or  m_list.pageFailed(t, !ok);
//          m_list.finish();
#include "core/Pager.h"
#include "platform/uikit/TableView.h"

#include <QObject>
#include <QPointer>
#include <functional>

class PullToRefresh;

class PagedTable : public QObject {
    Q_OBJECT
public:
    // What the placeholder says: the list has nothing, or the network failed.
    enum class Empty { NoRows, Offline };

    explicit PagedTable(int firstPage = 1) : m_pager(firstPage) {}

    // Serves the table from source and delegate (a null one leaves the table's own), gives it
    // footer as its footer view (an empty, zero-sized one when null) and a pull-to-refresh
    // that keeps its last date under "table".
    void attach(TableView* table, TableViewDataSource* source, TableViewDelegate* delegate,
                QWidget* footer = nullptr);
    void onRefresh(std::function<void()> refresh);
    void onEndReached(std::function<void()> endReached);
    // The placeholder (a child of the table's viewport), how it shows each state, and whether
    // the list has no rows. A refusal (the server answered, but not with a page) shows the
    // "no rows" state when refusalShowsNoRows, and leaves the placeholder as it is otherwise.
    void setEmptyView(QWidget* view, std::function<void(Empty)> showState, std::function<bool()> noRows,
                      bool refusalShowsNoRows = false);

    // A page for ticket has been added to the rows: the Pager moves on (more: another page
    // may follow) and the placeholder shows "no rows" over an empty list.
    void pageLoaded(const Pager::Ticket& ticket, bool more);
    // The request for ticket failed (offline: no answer at all): the same page is asked for
    // again next time, and an empty list shows why.
    void pageFailed(const Pager::Ticket& ticket, bool offline);
    // Shows the placeholder in that state when the list has no rows, hides it otherwise.
    void showEmpty(Empty state);
    void hideEmpty();
    // A reply was handled: the refresh header closes and the table shows the rows.
    void finish();

    bool isCurrent(const Pager::Ticket& ticket) const { return m_pager.isCurrent(ticket); }
    Pager& pager() { return m_pager; }
    const Pager& pager() const { return m_pager; }
    TableView* table() const { return m_table; }
    PullToRefresh* refreshControl() const { return m_refresh; }

private:
    Pager m_pager;
    QPointer<TableView> m_table;
    PullToRefresh* m_refresh = nullptr;
    QPointer<QWidget> m_emptyView;
    std::function<void(Empty)> m_showEmptyState;
    std::function<bool()> m_noRows;
    bool m_refusalShowsNoRows = false;
};
