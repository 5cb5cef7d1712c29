/*
 * Binds a table to a list screen and its Pager. attach stores the table and creates the
 * pull-to-refresh, so it must run before onRefresh and onEndReached, which connect to those two.
 * pageLoaded and pageFailed pass the reply's ticket to the Pager and then set the placeholder, and
 * finish closes the header and reloads the rows.
 */
#include "core/PagedTable.h"

#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/TableView.h"

void PagedTable::attach(TableView* table, TableViewDataSource* source, TableViewDelegate* delegate,
                        QWidget* footer) {
    m_table = table;
    if (source)
        table->setDataSource(source);
    if (delegate)
        table->setDelegate(delegate);
    if (!footer) {
        footer = new QWidget;
        footer->resize(0, 0);
    }
    table->setTableFooterView(footer);
    m_refresh = new PullToRefresh(table, QStringLiteral("table"));
}

void PagedTable::onRefresh(std::function<void()> refresh) {
    // This object is the context of the connection, so the callback stops once it is destroyed.
    connect(m_refresh, &PullToRefresh::refresh, this, std::move(refresh));
}

void PagedTable::onEndReached(std::function<void()> endReached) {
    connect(m_table, &TableView::scrolledToEndAfterDrag, this, std::move(endReached));
}

void PagedTable::setEmptyView(QWidget* view, std::function<void(Empty)> showState,
                              std::function<bool()> noRows, bool refusalShowsNoRows) {
    m_emptyView = view;
    m_showEmptyState = std::move(showState);
    m_noRows = std::move(noRows);
    m_refusalShowsNoRows = refusalShowsNoRows;
}

// The placeholder is updated whether or not the Pager took the ticket.
void PagedTable::pageLoaded(const Pager::Ticket& ticket, bool more) {
    m_pager.accept(ticket, more);
    showEmpty(Empty::NoRows);
}

void PagedTable::pageFailed(const Pager::Ticket& ticket, bool offline) {
    m_pager.fail(ticket);
    if (offline)
        showEmpty(Empty::Offline);
    else if (m_refusalShowsNoRows)
        showEmpty(Empty::NoRows);
}

void PagedTable::showEmpty(Empty state) {
    if (!m_emptyView)
        return;
    if (m_showEmptyState)
        m_showEmptyState(state);
    // The placeholder is visible when no noRows predicate was given or when it returns true;
    // showState runs first either way.
    m_emptyView->setVisible(!m_noRows || m_noRows());
}

void PagedTable::hideEmpty() {
    if (m_emptyView)
        m_emptyView->hide();
}

void PagedTable::finish() {
    if (m_refresh)
        m_refresh->endRefreshing();
    if (m_table)
        m_table->reloadData();
}
