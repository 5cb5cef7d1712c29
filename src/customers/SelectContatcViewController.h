/*
 * The importer keeps two lists of ContactsPtr: m_dataSource for the full list table and
 * m_resultData for the search results table. One PickerSearch, m_picker, owns both tables, the
 * search bar and the display controller. The screen is data source and delegate of both tables, so
 * each row callback first asks rowsOf which list belongs to the table it was handed. Ticking and
 * unticking both pass through setTicked, and the import and load-more states are kept in flags
 * that callers read through the getters.
 */
#pragma once
// Importing customers into a group: every customer of the contact type with a tick circle;
// "导入" adds the ticked ones to the group. A search field asks the server by name or mobile
// number; a tick in the results ticks the same customer in the list.
#include "core/ScreenHud.h"
#include "customers/Contacts.h"
#include "customers/PickerSearch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class BarButtonItem;
class PullToRefresh;
class SearchBar;
class SearchDisplayController;

class SelectContatcViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString contype READ contype WRITE setContype)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID)
public:
    explicit SelectContatcViewController(QWidget* parent = nullptr);

    QString contype() const { return m_contype; }
    // contype and groupID are also Qt properties, so they can be read and set by name through the
    // meta-object system.
    void setContype(const QString& type) { m_contype = type; }
    QString groupID() const { return m_groupID; }
    void setGroupID(const QString& id) { m_groupID = id; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void HandleData();
    // "导入".
    void rightBtnClicked();
    void searchTextDidChange(const QString& text);

    const QList<ContactsPtr>& dataSource() const { return m_dataSource; }
    const QList<ContactsPtr>& resultData() const { return m_resultData; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool isImporting() const { return m_importing; }
    TableView* tableView() const { return m_picker.table; }
    SearchBar* searchBar() const { return m_picker.bar; }
    SearchDisplayController* searchDisplayController() const { return m_picker.display; }
    BarButtonItem* importButton() const { return m_importItem; }

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    // One fixed row height serves both the list table and the results table.
    double heightForRow(TableView*, const IndexPath&) override { return 51; }
    void didSelectRow(TableView*, const IndexPath& indexPath) override;
    void didDeselectRow(TableView*, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // m_picker decides from the table which of the two lists it shows; an index path must be read
    // against that list, never against m_dataSource alone.
    const QList<ContactsPtr>& rowsOf(TableView* table) const {
        return m_picker.rowsOf(table, m_dataSource, m_resultData);
    }
    // The single entry point for ticking or unticking a row of either table.
    void setTicked(TableView* table, const IndexPath& indexPath, bool ticked);

    QString m_contype;
    QString m_groupID;
    QList<ContactsPtr> m_dataSource;
    QList<ContactsPtr> m_resultData;
    bool m_isLoadingMore = false;
    bool m_importing = false;
    quint64 m_loadSerial = 0;
    ScreenHud m_hud{this};

    PickerSearch m_picker;
    PullToRefresh* m_refresh = nullptr;
    BarButtonItem* m_importItem = nullptr;
};
