#pragma once
// The account records ("收支明细"): every movement, the income or the expenses, 20 a page,
// newest first. Pull down to start again, scroll to the end for more; the list ends with a
// page shorter than 20.
#include "core/PagedTable.h"
#include "core/ScreenHud.h"
#include "finance/SpacCount.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class EmptyListView;
class PullToRefresh;
class SegmentedControl;

class SpAccountController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit SpAccountController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The filter control's index: 0 all ("0"), 1 income ("1"), 2 expense ("2").
    void xuanze(int index);
    // Page 1 again, the list emptied first (first load, filter change, pull-to-refresh).
    void HandleData();
    // The next page, when there is one and nothing loads (scrolled to the end).
    void FootData();

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 55; }

    TableView* tableView() const { return m_table; }
    SegmentedControl* segment() const { return m_segment; }
    EmptyListView* tianView() const { return m_tianView; }
    PullToRefresh* refreshControl() const { return m_list.refreshControl(); }
    const QList<SpacCount>& dataSource() const { return m_dataSource; }
    const Pager& pager() const { return m_list.pager(); }
    QString type() const { return m_type; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshDataWith(const Pager::Ticket& ticket);
    void received(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);
    void layout();

    TableView* m_table = nullptr;
    SegmentedControl* m_segment = nullptr;
    EmptyListView* m_tianView = nullptr;
    QList<SpacCount> m_dataSource;
    PagedTable m_list;
    ScreenHud m_hud{this};
    QString m_type = QStringLiteral("0");
};
