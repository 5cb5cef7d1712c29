/*
 * Builds a picker screen's list, search bar and search display from one data source and delegate.
 * load must run before any other member, since results, registerCell and allowTicks rely on the
 * display it creates. Each search takes a serial from startSearch; ending the search bumps the
 * serial, so any answer still on its way fails isLatest, and the results are emptied and reloaded.
 */
#include "customers/PickerSearch.h"

#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/ViewController.h"

#include <QObject>

namespace {
constexpr int kPickerSearchBarHeight = 44;
} // namespace

// Detaching the source and delegate stops the tables from calling into a screen that is being torn
// down.
PickerSearch::~PickerSearch() {
    if (display) {
        display->setSearchResultsDataSource(nullptr);
        display->setSearchResultsDelegate(nullptr);
    }
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void PickerSearch::load(ViewController* host, TableViewDataSource* source, TableViewDelegate* delegate,
                        std::function<void(const QString& text)> search, std::function<void()> clearResults) {
    m_host = host;
    // The working message is bound to the host here; until load runs it has no screen.
    m_hud = ScreenHud(host);
    table = new TableView(host);
    table->setDataSource(source);
    table->setDelegate(delegate);
    // The header has no parent until the table takes it as its header view.
    header = new QWidget;
    header->resize(host->width(), kPickerSearchBarHeight);
    bar = new SearchBar(header);
    table->setTableHeaderView(header);

    display = new SearchDisplayController(bar, host);
    display->setSearchResultsDataSource(source);
    display->setSearchResultsDelegate(delegate);
    // With host as the connection's context, the connection ends when host is destroyed.
    QObject::connect(bar, &SearchBar::textDidChange, host, std::move(search));
    QObject::connect(display, &SearchDisplayController::didEndSearch, host,
                     [this, clearResults = std::move(clearResults)] {
                         // Bumping the serial makes isLatest false for every search already sent.
                         ++m_serial;
                         m_hud.dismiss(); // its reply is dropped now
                         clearResults();
                         results()->reloadData();
                     });
}

void PickerSearch::allowTicks() {
    // This requires load to have run, because results() is null before it.
    for (TableView* t : {table, results()}) {
        t->setEditing(true);
        t->setAllowsMultipleSelectionDuringEditing(true);
    }
}

void PickerSearch::layout() {
    // Before load there is nothing to lay out.
    if (!table)
        return;
    table->setGeometry(m_host->rect());
    header->resize(m_host->width(), kPickerSearchBarHeight);
    bar->setGeometry(0, 0, m_host->width(), kPickerSearchBarHeight);
}

TableView* PickerSearch::results() const { return display ? display->searchResultsTableView() : nullptr; }
