#pragma once
// The phone's search display: a results table over a screen's list while the screen's search
// bar is in use.
//
// Made over a SearchBar that the contents controller shows (usually in its table's header).
// Beginning to edit the bar (or typing into it) makes the display active: the bar shows its
// "取消" button and the results table covers the contents controller's view below the bar.
// The owner fills the table through searchResultsTableView()'s data source and delegate,
// and reloads it when its results change. The cancel button, or setActive(false), ends the
// search: the text is cleared, the keyboard goes, the table is hidden and didEndSearch()
// is emitted (the owner empties its results there).
#include <QObject>
#include <QPointer>

class SearchBar;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
class QWidget;

class SearchDisplayController : public QObject {
    Q_OBJECT
public:
    SearchDisplayController(SearchBar* searchBar, ViewController* contentsController);
    ~SearchDisplayController() override;

    SearchBar* searchBar() const { return m_bar; }
    ViewController* searchContentsController() const;
    TableView* searchResultsTableView() const { return m_results; }
    void setSearchResultsDataSource(TableViewDataSource* dataSource);
    void setSearchResultsDelegate(TableViewDelegate* delegate);

    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void didBeginSearch();
    void didEndSearch();

private:
    void revealBar();
    void layoutResults();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<SearchBar> m_bar;
    // A plain widget: this controller dies among its children, after ~ViewController has run.
    QPointer<QWidget> m_contents;
    TableView* m_results = nullptr; // a child of the contents controller's view
    bool m_active = false;
};
