#pragma once
// The seller's returns ("退货列表") in two modes: the requests the seller made ("1") and those
// on the seller's goods the seller must answer ("2"), paged, each row with the changes its
// state allows. Every accepted change reads the list again.
#include "core/Pager.h"
#include "core/ScreenHud.h"
#include "orders/ReturnProduct.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QLabel>
#include <QList>
#include <QSet>

class PullToRefresh;
class SegmentedControl;

class ReturnListViewController : public ViewController,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString order_id MEMBER m_orderId)
public:
    explicit ReturnListViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    void HandleData(); // page 1 again
    void FootData();   // the next page, when there is one and none is loading
    void changeSegType(int segment);
    // A row's button: 1 left, 2 right.
    void rowButton(int button, int row);
    // The refusal alert's answer.
    void refuse(int buttonIndex, const QString& reason);

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    const QList<ReturnProduct>& dataSource() const { return m_dataSource; }
    QString type() const { return m_type; }
    const Pager& pager() const { return m_pager; }
    TableView* tableView() const { return m_tableView; }
    SegmentedControl* seg() const { return m_seg; }
    QWidget* tianView() const { return m_tianView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestPage(const Pager::Ticket& ticket);
    void pageReceived(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply);
    void change(const QVariantMap& params, const QString& successText);
    void istianview();

    QString m_orderId;
    QString m_type = QStringLiteral("1");
    QString m_orderReturnId; // of the record being refused
    Pager m_pager;
    QList<ReturnProduct> m_dataSource;
    QSet<QString> m_changing; // records whose change runs
    bool m_shownOnce = false;
    ScreenHud m_hud{this};
    TableView* m_tableView = nullptr;
    PullToRefresh* m_refresh = nullptr;
    SegmentedControl* m_seg = nullptr;
    QWidget* m_segBack = nullptr;
    QWidget* m_tianView = nullptr;
    Label* m_labelBg = nullptr;
};
