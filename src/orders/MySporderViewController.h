#pragma once
// The seller's purchase orders ("订单列表"): paged by state segment and kind, searchable by
// consignee name or mobile number, each row with the actions its state allows. Rebuilt every
// time it shows.
#include "core/Pager.h"
#include "core/SporderList.h"
#include "orders/DingDanFenLeiViewController.h"
#include "customers/SporderOperations.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPushButton>

class Label;
class OrderSegmentBar;
class PullToRefresh;
class SearchBar;

class MySporderViewController : public ViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public DingDanFenLeiDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kSearchSize = 100;

    explicit MySporderViewController(QWidget* parent = nullptr);

    // Segment titles in order; segment i sends "status" i.
    static QStringList segmentTitles();
    // The empty-list text of a "status" value.
    static QString emptyText(const QString& type);
    // "phone" for digits only (and for ""), else "consignee"; with "per_num" 100.
    static QVariantMap searchParams(const QString& text);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // Empties the list and asks for page 1; also the pull-to-refresh.
    void reload();
    // The next page, when there is one and none is loading.
    void loadMore();
    void selectSegment(int index);
    void showKindChooser();
    void selectnum(int kind) override;
    // Search: the bar's item, each change of its text, its end.
    void searchClicked();
    void searchTextChanged(const QString& text);
    void endSearch();
    // A row's button (1 left, 2 right) in the list or in the search results.
    void rowButton(int button, const IndexPath& indexPath, bool inResults);
    // "确认" (1) or "取消" (0) of the receipt alert.
    void confirmReceipt(int buttonIndex);

    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    const QList<SporderList>& dataSource() const { return m_dataSource; }
    const QList<SporderList>& resultData() const { return m_resultData; }
    QString type() const { return m_type; }
    QString fenLei() const { return m_fenLei; }
    QString nowOrder_id() const { return m_nowOrderId; }
    const Pager& pager() const { return m_pager; }
    bool isSearching() const { return m_searching; }
    TableView* tableView() const { return m_tableView; }
    TableView* resultsTableView() const { return m_resultsView; }
    SearchBar* searchBar() const { return m_searchBar; }
    OrderSegmentBar* segmentBar() const { return m_segments; }
    QPushButton* titleButton() const { return m_titleButton; }
    Label* titleLabel() const { return m_titleLabel; } // the kind, on the title button
    QWidget* tianView() const { return m_tianView; }
    Label* label_bg() const { return m_labelBg; }
    Label* view_bg() const { return m_viewBg; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestPage(const Pager::Ticket& ticket);
    void pageReceived(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);
    void search(const QString& text);
    void updateEmptyView(bool networkFailed);
    void cancelOrder(const SporderList& order, bool inResults);
    void purchase(const SporderList& order, bool inResults);
    void layoutViews();

    QString m_type = QStringLiteral("0");
    QString m_fenLei = QStringLiteral("0");
    QString m_nowOrderId = QStringLiteral("");
    Pager m_pager;
    QList<SporderList> m_dataSource;
    QList<SporderList> m_resultData;
    quint64 m_searchSerial = 0; // of the latest search text; older replies are dropped
    bool m_searching = false;
    ScreenHud m_hud{this};
    ScreenHud m_searchHud{this}; // the latest search text's; ends with the search
    SporderOperations m_operations{this};

    TableView* m_tableView = nullptr;
    TableView* m_resultsView = nullptr;
    PullToRefresh* m_refresh = nullptr;
    QWidget* m_segmentBack = nullptr;
    OrderSegmentBar* m_segments = nullptr;
    SearchBar* m_searchBar = nullptr;
    QWidget* m_titleView = nullptr;
    QPushButton* m_titleButton = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_image = nullptr;
    QWidget* m_tianView = nullptr;
    Label* m_viewBg = nullptr;
    Label* m_labelBg = nullptr;
};
