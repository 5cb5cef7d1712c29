#pragma once
// The money details behind the account overview: "1" the money not yet credited
// ("未到账明细"), "2" the rebates ("返利明细"). Built again from page 1 on every appearance and
// pull-to-refresh; further pages until the server's total is loaded.
#include "core/PagedTable.h"
#include "core/ScreenHud.h"
#include "finance/MingXi.h"
#include "platform/uikit/TableViewController.h"

class EmptyListView;
class PullToRefresh;

class TiXianDViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QString selectType READ selectType WRITE setSelectType)
public:
    explicit TiXianDViewController(QWidget* parent = nullptr);

    QString selectType() const { return m_selectType; }
    void setSelectType(const QString& type) { m_selectType = type; }
    // The request's "type" for a selectType: "0", "3", or empty (nothing is sent).
    static QString requestType(const QString& selectType);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void HandleData();
    void FootData();

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 87; }

    const QList<MingXi>& dataSource() const { return m_dataSource; }
    const Pager& pager() const { return m_list.pager(); }
    EmptyListView* tianView() const { return m_tianView; }
    PullToRefresh* refreshControl() const { return m_list.refreshControl(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshDataWithPage(const Pager::Ticket& ticket);
    void received(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);

    QString m_selectType;
    QList<MingXi> m_dataSource;
    PagedTable m_list;
    ScreenHud m_hud{this};
    EmptyListView* m_tianView = nullptr;
};
