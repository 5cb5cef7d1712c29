#pragma once
// The goods tab: the shop header, the segments on sale ("1"), sold out ("3") and warehouse
// ("2"), a brand bar per segment, and the goods list 20 a page with the row actions. Its bar
// leads to the shop settings, the search and, through a popover, to publishing, the shop's
// page and the invite code.
//
// One Pager serves the list: a refresh, a brand tap and a segment change start it again, so a
// late page never joins another segment's or brand's rows. A brand list counts only when it
// answers the latest "brandlist".
#include "goods/CatList.h"
#include "goods/GoodManager.h"
#include "goods/Goods.h"
#include "goods/GoodsSegmentRows.h"
#include "goods/GoodsShelf.h"
#include "goods/HeadView.h"
#include "goods/XianShiDelegate.h"
#include "core/Pager.h"
#include "platform/uikit/TableViewController.h"

#include <QJsonObject>
#include <QPointer>

class GoodsEmptyView;
#include "platform/uikit/Popover.h"
class PullToRefresh;
class SegmentedControl;
#include "core/TamselSegmentControl.h"

class GoodsManageViewController : public TableViewController,
                                  public HeadViewDelegate,
                                  public XianShiDelegate {
    Q_OBJECT
public:
    static constexpr const char* kScene = "tab_goods";
    static constexpr int kPerPage = 20;

    explicit GoodsManageViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // --- what the user does --------------------------------------------------------------
    void xuanze(int index); // segment change
    void createUser();      // asks the brand list of the segment (also on "image_resh")
    void refreshNum();
    void dianpuSource();
    void HandleData(); // from page 1: pull-to-refresh and a brand tap
    void FootData();   // the next page, when there is one
    void upData();     // the "more" button: the popover
    void clickBtn1();  // "发布商品"
    void clickBtn2();  // "店铺预览"
    void clickBtn3();  // "邀请码输入"
    void setting();    // the shop-settings button
    void searchtoDo(); // the search button
    void headImageClick() override;
    void tongZhi() override;
    void goodManagerAction(int code, const GoodManager& row);
    void warehouseAction(int code, const Goods& row);

    // --- state -----------------------------------------------------------------------------
    QString segType() const { return m_rows.type; }
    QString cat_id() const { return m_catId; } // null until a brand is chosen
    QList<GoodManager> dataSource() const { return m_rows.own; }
    QList<Goods> allSource() const { return m_rows.warehouse; }
    QList<CatList> brands() const { return m_brands; }
    QJsonObject shopInfo() const { return m_shopInfo; }
    QString shareUrl() const { return m_shareUrl; }
    const Pager& pager() const { return m_pager; }
    SegmentedControl* seg() const { return m_seg; }
    TamselSegmentControl* segmentControl() const { return m_segmentControl; }
    HeadView* headView() const { return m_headView; }
    GoodsEmptyView* tianView() const { return m_tianView; }
    Popover* popover() const { return m_popover; }
    PullToRefresh* refreshControl() const { return m_refresh; }
    BarButtonItem* barButton1() const { return m_barButton1; }
    BarButtonItem* barButton2() const { return m_barButton2; }
    BarButtonItem* searchButton() const { return m_searchButton; }

    // The title of a segment for its count: "在售(99+)" above 99, else "在售(%@)".
    static QString countTitle(const QString& base, const QJsonValue& count);

    // --- table -----------------------------------------------------------------------------
    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    double heightForHeader(TableView*, int) override { return 36; }
    QWidget* viewForHeader(TableView*, int) override { return m_titleView; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    bool isWarehouse() const { return m_rows.isWarehouse(); }
    void handleBrandList(bool ownBrands, bool ok, const QJsonObject& reply);
    void refreshDataWith(const Pager::Ticket& ticket);
    void tianjiashop();
    void tianjiashop2();
    void pushBrowser(const QString& address);
    void dropSession();
    void removeBrandBar();
    void layoutEmptyView();
    void showFirstEmptyView();

    GoodsSegmentRows m_rows;
    QString m_catId;
    QList<CatList> m_brands;
    QString m_shareUrl = QStringLiteral("");
    QJsonObject m_shopInfo;
    Pager m_pager;
    quint64 m_brandSerial = 0;
    quint64 m_countSerial = 0;
    quint64 m_shopSerial = 0;
    quint64 m_session = 0;
    ScreenHud m_hud{this};
    GoodsShelf::Runner* m_shelf;
    SegmentedControl* m_seg = nullptr;
    QPointer<TamselSegmentControl> m_segmentControl;
    HeadView* m_headView = nullptr;
    QWidget* m_titleView = nullptr;
    GoodsEmptyView* m_tianView = nullptr;
    QPointer<Popover> m_popover;
    PullToRefresh* m_refresh = nullptr;
    BarButtonItem* m_barButton1 = nullptr;
    BarButtonItem* m_barButton2 = nullptr;
    BarButtonItem* m_searchButton = nullptr;
};
