/*
 * Declares the customer picker and the one-method interface it reports a choice through. The
 * controller serves its main list table and its search results table from one PickerSearch. The
 * paged list lives in m_dataSouce, the search hits in m_searchContactsResult and the paging state
 * in m_pager. kPageSize sets the rows of each list request and kSearchSize the rows of the single
 * search request. Before the delegate pointer is used, it is checked against an optional QObject
 * lifetime.
 */
#pragma once
// The customer picker ("选择客户"): the seller's customer addresses twenty at a time, searched
// on the server by name; the chosen one goes back to the delegate and the picker closes.
#include "core/KehuHolder.h"
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "customers/PickerSearch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>

class PullToRefresh;
class SearchBar;
class SearchDisplayController;

// Hears the picker's choice.
class SelectKeHuTabelDelegate {
public:
    virtual ~SelectKeHuTabelDelegate() = default;
    // Called once per tapped row, just before the picker pops itself.
    virtual void passKehu(const KehuHolder& kehu) = 0;
};

class SelectKehuViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kSearchSize = 100;

    explicit SelectKehuViewController(QWidget* parent = nullptr);

    // Not owned; the picker forgets it when the delegate's screen goes (QObject delegates).
    void setDelegate(SelectKeHuTabelDelegate* delegate, QObject* lifetime = nullptr);
    // Null once the given lifetime object is destroyed; otherwise the pointer exactly as it was
    // set.
    SelectKeHuTabelDelegate* delegate() const;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void reload();
    void loadMore();
    void searchTextDidChange(const QString& text);

    const QList<KehuHolder>& dataSouce() const { return m_dataSouce; }
    const QList<KehuHolder>& searchContactsResult() const { return m_searchContactsResult; }
    KehuHolder kehu() const { return m_kehu; }
    const Pager& pager() const { return m_pager; }
    TableView* tableView() const { return m_picker.table; }
    SearchBar* searchBar() const { return m_picker.bar; }
    SearchDisplayController* searchDisplayController() const { return m_picker.display; }

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 56; }
    void didSelectRow(TableView*, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestPage(const Pager::Ticket& ticket);
    // Both tables call back into this same controller; this picks the list that belongs to the
    // given table.
    const QList<KehuHolder>& rowsOf(TableView* table) const {
        return m_picker.rowsOf(table, m_dataSouce, m_searchContactsResult);
    }

    SelectKeHuTabelDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLife;
    // Tells a destroyed lifetime apart from none given, since both leave m_delegateLife null.
    bool m_delegateWatched = false;
    QList<KehuHolder> m_dataSouce;
    QList<KehuHolder> m_searchContactsResult;
    // The last chosen customer; it stays default-constructed until a row is tapped.
    KehuHolder m_kehu;
    Pager m_pager;
    ScreenHud m_hud{this};

    PickerSearch m_picker;
    PullToRefresh* m_refresh = nullptr;
};
