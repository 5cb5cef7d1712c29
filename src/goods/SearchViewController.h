#pragma once
// The goods search: the search bar as the navigation title, the three segments of the goods
// tab, and one page of up to 50 goods per text or segment change, with the tab's row actions.
// A reply counts only when it answers the latest text and segment. Posts "image_resh" when it
// goes away so that the tab reloads.
#include "goods/GoodManager.h"
#include "goods/Goods.h"
#include "goods/GoodsSegmentRows.h"
#include "goods/GoodsShelf.h"
#include "goods/XianShiDelegate.h"
#include "platform/uikit/TableViewController.h"

class PullToRefresh;
class SearchBar;
class SegmentedControl;

class SearchViewController : public TableViewController, public XianShiDelegate {
    Q_OBJECT
public:
    static constexpr int kPerPage = 50;

    explicit SearchViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void search(); // the bar's current text in the current segment
    void changeType(int index);
    void cancel(); // the bar's cancel button: back to the tab
    void tongZhi() override;
    void goodManagerAction(int code, const GoodManager& row);
    void warehouseAction(int code, const Goods& row);

    QString type() const { return m_rows.type; }
    QList<GoodManager> dataSource() const { return m_rows.own; }
    QList<Goods> allSource() const { return m_rows.warehouse; }
    SearchBar* searchbar() const { return m_searchbar; }
    SegmentedControl* seg() const { return m_seg; }
    PullToRefresh* refreshControl() const { return m_refresh; }

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    double heightForHeader(TableView*, int) override { return 40; }
    QWidget* viewForHeader(TableView*, int) override { return m_titleView; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    GoodsSegmentRows m_rows;
    quint64 m_serial = 0;
    ScreenHud m_hud{this};
    GoodsShelf::Runner* m_shelf;
    SearchBar* m_searchbar = nullptr;
    SegmentedControl* m_seg = nullptr;
    QWidget* m_titleView = nullptr;
    PullToRefresh* m_refresh = nullptr;
};
