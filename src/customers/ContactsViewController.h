#pragma once
// The customer list ("客户管理"): the seller's customers of one contact type grouped by the
// seller's customer groups. Each group opens in place into its members; "全部" holds every
// customer of the type. A search field asks the server by name or mobile number; the add
// button offers a micro-merchant application or a new customer; the footer "分组管理" opens
// group management.
#include "core/ScreenHud.h"
#include "customers/Contacts.h"
#include "customers/Folmark.h"
#include "platform/uikit/ViewController.h"

#include <QJsonObject>
#include <QList>

class BarButtonItem;
class SearchBar;
class SearchDisplayController;
class SegmentedControl;

class ContactsViewController : public ViewController,
                               public FolmarkDelegate,
                               public TableViewDataSource,
                               public TableViewDelegate {
    Q_OBJECT
public:
    explicit ContactsViewController(QWidget* parent = nullptr);
    ~ContactsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // Loads the groups of the current type, then the members of "全部".
    void getTagTitle();
    // The segmented control: 0 distributor members ("1"), 1 customers ("2").
    void xuanze(int segment);
    // The add button's sheet.
    void xianshi();
    void searchTextDidChange(const QString& text);

    // --- state, for tests and the shots ------------------------------------------------------
    QString contype() const { return m_contype; }
    const QList<ContactsPtr>& TagTitle() const { return m_TagTitle; }
    const QList<QList<ContactsPtr>>& contents() const { return m_contents; }
    const QList<ContactsPtr>& resultData() const { return m_resultData; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    Folmark* tableview() const { return m_tableview; }
    SegmentedControl* segment() const { return m_segment; }
    SearchBar* searchBar() const { return m_searchBar; }
    SearchDisplayController* searchDisplayController() const { return m_searchDisplay; }
    BarButtonItem* addButton() const { return m_addItem; }

    // --- FolmarkDelegate ------------------------------------------------------------------------
    void footviewClick() override;
    int numberOfSubRows(Folmark*, const FolmarkIndexPath& indexPath) override;
    TableViewCell* cellForSubRow(Folmark*, const FolmarkIndexPath& indexPath) override;
    bool shouldExpandSubRows(Folmark*, const FolmarkIndexPath& indexPath) override;
    int numberOfRows(Folmark*, int section) override;
    TableViewCell* cellForRow(Folmark*, const FolmarkIndexPath& indexPath) override;
    double heightForRow(Folmark*, const FolmarkIndexPath&) override { return 44; }
    void didSelectRow(Folmark*, const FolmarkIndexPath& indexPath) override;
    void didSelectSubRow(Folmark*, const FolmarkIndexPath& indexPath) override;

    // --- the search results table ---------------------------------------------------------------
    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 51; }
    double heightForFooter(TableView*, int) override { return 0; }
    void didSelectRow(TableView*, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshDataWith();
    void reloadTableViewWithData();
    void layoutViews();

    QString m_contype = QStringLiteral("1");
    QList<ContactsPtr> m_TagTitle;
    QList<QList<ContactsPtr>> m_contents;
    QList<ContactsPtr> m_resultData;
    bool m_isLoadingMore = false;
    quint64 m_loadSerial = 0;   // one per group load: older replies are dropped
    quint64 m_searchSerial = 0; // one per search: only the latest text counts
    ScreenHud m_hud{this};
    // The search's own: it ends with its search as well as with its reply.
    ScreenHud m_searchHud{this};

    Folmark* m_tableview = nullptr;
    SegmentedControl* m_segment = nullptr;
    QWidget* m_header = nullptr;
    SearchBar* m_searchBar = nullptr;
    SearchDisplayController* m_searchDisplay = nullptr;
    BarButtonItem* m_addItem = nullptr;
};
