#pragma once
// The goods that suppliers grant to the seller ("全部商品"), by brand, 20 a page, searchable
// by name. Brands and pages are cached queries read in the error envelope. A row's shelf
// button takes a goods item on sale ("agentproduct"), its second button opens the item's
// pictures, and a tap opens its page in the in-app browser.
//
// One Pager serves the list, so a page asked before a refresh or a brand tap is dropped; a
// search reply counts only when it answers the latest text.
#include "core/PagedTable.h"
#include "core/ScreenHud.h"
#include "core/TamselSegmentControl.h"
#include "goods/CatList.h"
#include "goods/Goods.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/TableView.h"


#include <QPointer>
#include <QSet>

class FootView;
class GoodsEmptyView;
class PullToRefresh;
class SearchBar;
class SearchDisplayController;

class AllGoodsTableViewController : public ViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kScene = "allgoods";
    static constexpr int kPerPage = 20;

    explicit AllGoodsTableViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // --- what the seller does ----------------------------------------------------------------
    void HandleData(); // from page 1: the brand bar, a brand tap, pull-to-refresh
    void FootData();   // the next page, when there is one
    void selectBrand(int index);
    void searchText(const QString& text);
    void rowAction(int code, const Goods& row);

    // --- state -------------------------------------------------------------------------------
    QString cat_id() const { return m_catId; }
    QList<Goods> dataSource() const { return m_dataSource; }
    QList<Goods> resultData() const { return m_resultData; }
    QList<CatList> brands() const { return m_brands; }
    const Pager& pager() const { return m_list.pager(); }
    TableView* tableView() const { return m_table; }
    TableView* searchResultsTableView() const;
    SearchBar* searchBar() const { return m_searchBar; }
    SearchDisplayController* searchDisplayController() const { return m_search; }
    TamselSegmentControl* segmentControl() const { return m_segmentControl; }
    GoodsEmptyView* tianView() const { return m_tianView; }
    FootView* footView() const { return m_footView; }
    PullToRefresh* refreshControl() const { return m_list.refreshControl(); }

    // --- tables (the list and the search results) ----------------------------------------------
    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 140; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void brandsArrived(bool ok, const QJsonObject& reply);
    void refreshDataWith(const Pager::Ticket& ticket);
    void putOnSale(const Goods& row);
    void layoutViews();

    QString m_catId = QStringLiteral("");
    QList<Goods> m_dataSource;
    QList<Goods> m_resultData;
    QList<CatList> m_brands;
    PagedTable m_list;
    quint64 m_searchSerial = 0;
    ScreenHud m_hud{this};
    ScreenHud m_searchHud{this}; // the latest search text's; ends with the search
    QSet<QString> m_putting; // products whose "agentproduct" runs
    TableView* m_table = nullptr;
    SearchBar* m_searchBar = nullptr;
    SearchDisplayController* m_search = nullptr;
    QPointer<TamselSegmentControl> m_segmentControl;
    GoodsEmptyView* m_tianView = nullptr;
    FootView* m_footView = nullptr;
};
