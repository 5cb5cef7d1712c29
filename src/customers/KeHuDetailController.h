#pragma once
// A member's orders ("<name>的订单"): the purchase orders the seller placed for the member,
// twenty at a time, more as the list is scrolled to its end. Each row offers what its order's
// state allows; a tap opens the order detail.
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "core/SporderList.h"
#include "customers/Contacts.h"
#include "customers/SporderOperations.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>

class PullToRefresh;

class KeHuDetailController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(ContactsPtr kehuItem READ kehuItem WRITE setKehuItem)
    Q_PROPERTY(QString type READ type WRITE setType)
public:
    static constexpr int kPageSize = 20;
    explicit KeHuDetailController(QWidget* parent = nullptr);
    ~KeHuDetailController() override;

    ContactsPtr kehuItem() const { return m_kehuItem; }
    void setKehuItem(const ContactsPtr& item) { m_kehuItem = item; }
    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // From page 1 (every appearance, pull-to-refresh).
    void reload();
    // The next page, when there is one and none loads.
    void loadMore();
    // A row's button: 1 left, 2 right.
    void rowButton(int button, const IndexPath& indexPath);

    const QList<SporderList>& dataSource() const { return m_dataSource; }
    const Pager& pager() const { return m_pager; }
    bool hasMoreData() const { return m_pager.hasMore(); }
    bool isLoadingMore() const { return m_pager.isLoading(); }
    TableView* tableView() const { return m_tableView; }
    QWidget* tianView() const { return m_tianView; }
    Label* view_bg() const { return m_viewBg; }
    Label* label_bg() const { return m_labelBg; }
    QString emptyPicture() const { return m_emptyPicture; }

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void didSelectRow(TableView*, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestPage(const Pager::Ticket& ticket);
    void showEmpty(bool networkFailed);
    void setEmptyShown(bool shown);
    void layoutViews();
    void change(SporderOperations::Change change, const SporderList& order, const QString& working,
                const QString& success);

    ContactsPtr m_kehuItem = std::make_shared<Contacts>();
    QString m_type;
    QList<SporderList> m_dataSource;
    Pager m_pager;
    ScreenHud m_hud{this};
    SporderOperations m_operations{this};
    TableView* m_tableView = nullptr;
    PullToRefresh* m_refresh = nullptr;
    QWidget* m_tianView = nullptr;
    Label* m_viewBg = nullptr;
    Label* m_labelBg = nullptr;
    QString m_emptyPicture;
};
