#pragma once
// The orders placed for one customer ("来往订单"), drawn like a chat history: the newest page
// at the bottom, each older page put above it when the seller pulls down past the top.
#include "core/KehuHolder.h"
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "core/SporderList.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QList>

class MsgHistoryHeader;
class MsgkhTableView;

class MsgKeHuViewController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(KehuHolder kehu READ kehu WRITE setKehu)
public:
    static constexpr int kPageSize = 10;

    explicit MsgKeHuViewController(QWidget* parent = nullptr);

    KehuHolder kehu() const { return m_kehu; }
    void setKehu(const KehuHolder& kehu) { m_kehu = kehu; }

    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    MsgkhTableView* tableView() const { return m_tableView; }
    MsgHistoryHeader* headView() const { return m_headView; }
    const QList<SporderList>& dataSource() const { return m_dataSource; }
    QString khId() const { return m_khId; }
    QString khName() const { return m_khName; }
    bool isHaseMore() const { return m_pager.hasMore(); }
    bool isLoading() const { return m_pager.isLoading(); }
    int page() const { return m_pager.nextPage(); } // the next page to ask for

    // The "more" bar button: the customer's detail.
    void moreClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollViewDidScroll(double y);
    void loadPage(const Pager::Ticket& ticket);
    void received(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);

    KehuHolder m_kehu;
    QString m_khId;
    QString m_khName;
    QString m_type = QStringLiteral("0"); // the order status filter: all
    Pager m_pager;
    ScreenHud m_hud{this}; // what this screen last showed
    QList<SporderList> m_dataSource;
    MsgkhTableView* m_tableView;
    MsgHistoryHeader* m_headView = nullptr;
};
