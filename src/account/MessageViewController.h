#pragma once
// The message centre ("消息"): the notices the back-end keeps for the seller, 20 a page, in
// the server's order. Pull down to refresh, scroll to the end for more; a tap leads on by the
// notice's type. Showing the screen marks the messages as read ("new_message" = "0").
#include "account/Message.h"
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QLabel>
#include <QList>

class PullToRefresh;

class MessageCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MessageCell(const QString& reuseIdentifier = QStringLiteral("message"));
    void setMessage(const Message& message);

    Label* typeLabel;    // type_name
    Label* contentLabel; // content
    Label* timeLabel;    // add_time

protected:
    void layoutDefaultViews() override;
};

class MessageViewController : public TableViewController {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static QString emptyText() { return QStringLiteral("暂无消息!"); }

    explicit MessageViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 60; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    // Page 1 again, the rows emptied first (pull-to-refresh and the first load).
    void refresh();
    // The next page, when the list has more and nothing is loading (scrolled to the end).
    void loadMore();

    const QList<Message>& dataSource() const { return m_dataSource; }
    const Pager& pager() const { return m_pager; }
    QWidget* tianView() const { return m_tianView; }
    PullToRefresh* refreshControl() const { return m_refresh; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadPage(const Pager::Ticket& ticket);
    void received(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);
    void layoutEmptyView();

    Pager m_pager;
    ScreenHud m_hud{this}; // what this screen last showed
    QList<Message> m_dataSource;
    QWidget* m_tianView = nullptr;
    Label* m_emptyLabel = nullptr;
    PullToRefresh* m_refresh = nullptr;
};
