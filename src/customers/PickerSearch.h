#pragma once
// The list and search of a picker screen: a table filling the screen with the search bar as its
// header, and a search display whose results table the same data source and delegate serve.
// Only the answer to the latest search text counts; ending the search empties the results and
// ends the search's working message.
#include "core/ScreenHud.h"
#include "platform/uikit/TableView.h"

#include <QList>
#include <QString>
#include <functional>

class SearchBar;
class SearchDisplayController;
class ViewController;
class QWidget;

class PickerSearch {
public:
    PickerSearch() = default;
    PickerSearch(const PickerSearch&) = delete;
    PickerSearch& operator=(const PickerSearch&) = delete;
    // The screen goes before its child tables: they stop asking it.
    ~PickerSearch();

    // Builds both tables in host (the data source and delegate of both); the bar's text goes
    // to search, and clearResults empties the screen's results when the search ends. The
    // screen lays them out (layout) once it has added its own parts.
    void load(ViewController* host, TableViewDataSource* source, TableViewDelegate* delegate,
              std::function<void(const QString& text)> search, std::function<void()> clearResults);
    // Each table makes its cells of class Cell under id.
    template <class Cell>
    void registerCell(const QString& id) {
        table->registerClass<Cell>(id);
        results()->registerClass<Cell>(id);
    }
    // Lets both tables tick several rows.
    void allowTicks();
    // The table over the whole of host, the bar across its top.
    void layout();

    // A new search: its serial, which isLatest tells from an answer to an older one.
    quint64 startSearch() { return ++m_serial; }
    bool isLatest(quint64 serial) const { return serial == m_serial; }
    // What the search shows: it ends as the search ends, or as the screen goes.
    const ScreenHud& searchHud() const { return m_hud; }

    TableView* results() const;
    // The rows a table shows: found in the results table, else list.
    template <class Row>
    const QList<Row>& rowsOf(TableView* table, const QList<Row>& list, const QList<Row>& found) const {
        return display && table == results() ? found : list;
    }

    TableView* table = nullptr;
    QWidget* header = nullptr;
    SearchBar* bar = nullptr;
    SearchDisplayController* display = nullptr;

private:
    ViewController* m_host = nullptr;
    quint64 m_serial = 0;
    ScreenHud m_hud{nullptr}; // the host's, once loaded
};
