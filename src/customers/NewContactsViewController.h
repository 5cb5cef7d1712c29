#pragma once
// The relations hub (tab "人脉"): partners, suppliers or customers, chosen from a drop-down
// under the title. Partners come from the partner cache and are fetched whole only when the
// cache is empty or the seller asks; suppliers and customers page from the server. A search
// bar heads the list: partners are filtered on the device off the main thread, suppliers and
// customers searched on the server.
#include "core/ContactGroup.h"
#include "core/KehuHolder.h"
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "core/gonyingModle.h"
#include "customers/PartnerSearch.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <memory>

class BarButtonItem;
class DropDownMenu;
class PullToRefresh;
class SearchBar;
class SearchDisplayController;
class SectionIndexView;

class NewContactsViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate {
    Q_OBJECT
public:
    enum Tab { Partners = 0, Suppliers = 1, Customers = 2 };
    static constexpr int kPageSize = 20;
    static constexpr int kSearchPageSize = 100;

    explicit NewContactsViewController(QWidget* parent = nullptr);
    ~NewContactsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Dresses the screen for the tab shown and loads its list when not loaded.
    void updateUI();
    // The list shown from its first page (pull-to-refresh).
    void HandleData();
    // The next supplier or customer page, when there is one and nothing loads.
    void FootData();
    // The whole partner list from the server; nothing while a fetch runs.
    void refreshData();
    // "user_info_cd": every list loads again, the shown one when the screen next appears.
    void updateData();
    void mapTypeButtonTapped();
    void chooseType(int index); // a row of the drop-down
    void addContatcs();
    // The customer tab's "客户管理": the grouped customer list.
    void openCustomerList();
    void goPaiHangVC();
    // The search text changed (the search bar's textDidChange).
    void searchTextDidChange(const QString& text);
    void beginSearchContacts(const QString& text);
    void searchDisplayControllerDidEndSearch();
    // A touch on the section index at position (0 is the search symbol).
    void sectionIndexTouched(int position);

    // --- state, for tests and the shots ----------------------------------------------------
    int currentTypeIndex() const { return m_currentTypeIndex; }
    std::shared_ptr<ContactGroup> group() const { return m_group; }
    const QList<gonyingModle>& gongyingData() const { return m_gongyingData; }
    const QList<KehuHolder>& kehuData() const { return m_kehuData; }
    bool isLoaded(Tab tab) const { return m_loaded[tab]; }
    bool isFetchingPartners() const { return m_fetchingPartners; }
    bool isLoadingMore() const;
    bool isRefresh() const { return m_isRefresh; }
    const Pager& pager(Tab tab) const { return tab == Suppliers ? m_gPager : m_kPager; }
    int searchResultCount() const;
    const QList<ContactHolderPtr>& partnerResults() const { return m_partnerResults; }
    const QList<gonyingModle>& supplierResults() const { return m_supplierResults; }
    const QList<KehuHolder>& customerResults() const { return m_customerResults; }
    const PartnerSearchQueue& searchQueue() const { return m_searchQueue; }

    TableView* tableview() const { return m_tableview; }
    TableView* menuTableView() const { return m_menuTableView; }
    DropDownMenu* dropdownView() const { return m_dropdownView; }
    QPushButton* contactTypeButton() const { return m_contactTypeButton; }
    SearchBar* searchBar() const { return m_searchBar; }
    SearchDisplayController* searchDisplayController() const { return m_searchDisplay; }
    SectionIndexView* sectionIndex() const { return m_sectionIndex; }
    QWidget* tagView() const { return m_tagView; }
    Label* numLable() const { return m_numLable; }
    BarButtonItem* rankingButton() const { return m_rankItem; }
    BarButtonItem* addButton() const { return m_buttonAdd; }
    BarButtonItem* refreshButton() const { return m_refreshBut; }
    BarButtonItem* customerListButton() const { return m_customerListItem; }
    PullToRefresh* refreshControl() const { return m_refresh; }

    static QStringList contactTypes();
    static QString placeholderFor(int tab);

    // --- tables ----------------------------------------------------------------------------
    int numberOfSections(TableView* tableView) override;
    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    QString titleForHeader(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeader(TableView* tableView, int section) override;
    QWidget* viewForHeader(TableView* tableView, int section) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void readPartnerCache();
    void loadPage(Tab tab, const Pager::Ticket& ticket);
    void pageReceived(Tab tab, const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);
    void partnersReceived(quint64 generation, bool ok, const QJsonObject& reply);
    void runFilter(const PartnerSearchQueue::Job& job);
    void searchReceived(quint64 serial, bool ok, const QJsonObject& reply);
    void searchContextChanged();
    void dropSessionData();
    void layoutViews();
    void setHeaderHeight(int height);
    void showRow(int tab, const IndexPath& indexPath, bool fromResults);
    int partnerSectionCount() const;
    const QList<ContactHolderPtr>& partnerSection(int section) const;
    bool isResults(TableView* tableView) const;

    // Data
    std::shared_ptr<ContactGroup> m_group;
    QList<gonyingModle> m_gongyingData;
    QList<KehuHolder> m_kehuData;
    Pager m_gPager;
    Pager m_kPager;
    bool m_loaded[3] = {false, false, false};
    bool m_fetchingPartners = false;
    ScreenHud m_hud{this};
    bool m_isRefresh = false;
    int m_currentTypeIndex = Partners;
    int m_contactType = Partners;
    quint64 m_generation = 0;
    QStringList m_myIndexTitles;

    // Search
    PartnerSearchQueue m_searchQueue;
    PartnerSearch::SnapshotCache m_snapshots;
    quint64 m_searchSerial = 0;
    QList<ContactHolderPtr> m_partnerResults;
    QList<gonyingModle> m_supplierResults;
    QList<KehuHolder> m_customerResults;

    // Views
    TableView* m_tableview = nullptr;
    TableView* m_menuTableView = nullptr;
    DropDownMenu* m_dropdownView = nullptr;
    QPushButton* m_contactTypeButton = nullptr;
    QWidget* m_customHeadView = nullptr;
    SearchBar* m_searchBar = nullptr;
    SearchDisplayController* m_searchDisplay = nullptr;
    SectionIndexView* m_sectionIndex = nullptr;
    QWidget* m_tagView = nullptr;
    Label* m_tagImg = nullptr;
    Label* m_numLable = nullptr;
    BarButtonItem* m_rankItem = nullptr;
    BarButtonItem* m_buttonAdd = nullptr;
    BarButtonItem* m_refreshBut = nullptr;
    BarButtonItem* m_customerListItem = nullptr;
    PullToRefresh* m_refresh = nullptr;
};
