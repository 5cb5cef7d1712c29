#pragma once
// A screen that is one table: the table fills the screen, and the screen is its data source
// and delegate (override the TableViewDataSource / TableViewDelegate members). The selection
// is cleared each time the screen is about to appear, as the phone does.
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain,
                                 QWidget* parent = nullptr);

    TableView* tableView() const { return m_tableView; }
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool clears) { m_clearsSelection = clears; }

    void viewWillAppear(bool animated) override;

    // An empty table until a subclass says otherwise.
    int numberOfRows(TableView*, int) override { return 0; }
    TableViewCell* cellForRow(TableView*, const IndexPath&) override { return nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TableView* m_tableView;
    bool m_clearsSelection = true;
};
