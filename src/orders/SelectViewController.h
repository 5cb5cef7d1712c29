#pragma once
// The goods picker ("在售商品"): the seller's goods on sale, filtered by a brand bar, twenty a
// page with pull-to-refresh and the next page at the end of the list, and a name search in the
// navigation bar. A row with stock opens the spec sheet; after the sheet put goods into the cart
// the picker asks whether to finish the order (back to the order screen) or add more.
//
// Every page carries a Pager ticket, so a page of an older brand or an older refresh is dropped
// rather than appended; every search carries a serial, so only the latest text's answer shows.
#include "goods/CatList.h"
#include "core/PagedTable.h"
#include "core/TamselSegmentControl.h"
#include "goods/GoodManager.h"
#include "goods/XianShiDelegate.h"
#include "core/ScreenHud.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>

class GoodsEmptyView;
class PullToRefresh;
class SearchBar;
class SearchDisplayController;

class SelectViewController : public ViewController,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public XianShiDelegate {
    Q_OBJECT
public:
    static constexpr const char* kScene = "selectShop";
    static constexpr int kPerPage = 20;
    static constexpr int kSearchSize = 50;
    static constexpr int kBrandBar = 36;

    explicit SelectViewController(QWidget* parent = nullptr);
    ~SelectViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- what the user does --------------------------------------------------------------
    void HandleData(); // from page 1: pull-to-refresh, a brand tap
    void FootData();   // the next page, when there is one
    void selectBrand(int index);
    void searchTextDidChange(const QString& text);
    void pick(const GoodManager& row);
    void tongZhi() override;

    // --- state -----------------------------------------------------------------------------
    QString cat_id() const { return m_catId; }
    const QList<GoodManager>& dataSource() const { return m_dataSource; }
    const QList<GoodManager>& resultData() const { return m_resultData; }
    const QList<CatList>& brands() const { return m_brands; }
    const Pager& pager() const { return m_list.pager(); }
    TableView* tableView() const { return m_tableView; }
    TamselSegmentControl* segmentControl() const { return m_segmentControl; }
    GoodsEmptyView* tianView() const { return m_tianView; }
    SearchBar* searchBar() const { return m_searchBar; }
    SearchDisplayController* searchdispalyCtrl() const { return m_searchDisplay; }
    PullToRefresh* refreshControl() const { return m_list.refreshControl(); }

    // --- table -----------------------------------------------------------------------------
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 120; }
    void didSelectRow(TableView* table, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadBrands();
    void buildBrandBar(const QList<CatList>& brands);
    void refreshDataWith(const Pager::Ticket& ticket);
    void layoutViews();
    const QList<GoodManager>& rowsOf(TableView* table) const;

    QString m_catId = QStringLiteral("0");
    QList<GoodManager> m_dataSource;
    QList<GoodManager> m_resultData;
    QList<CatList> m_brands;
    PagedTable m_list;
    quint64 m_searchSerial = 0;
    ScreenHud m_hud{this};       // the brands' and the pages'
    ScreenHud m_searchHud{this}; // the latest search text's

    TableView* m_tableView = nullptr;
    QWidget* m_brandHolder = nullptr;
    QPointer<TamselSegmentControl> m_segmentControl;
    GoodsEmptyView* m_tianView = nullptr;
    SearchBar* m_searchBar = nullptr;
    SearchDisplayController* m_searchDisplay = nullptr;
};
