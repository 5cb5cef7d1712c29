#pragma once
// The partner ranking ("paihangVC"): the top 10, 20 or 100 partners of the cached list by
// contribution or by count figure, presented in its own navigation controller. Nothing is
// sent to the server.
#include "core/ContactHolder.h"
#include "customers/PartnerRanking.h"
#include "platform/uikit/TableViewController.h"

class SegmentedControl;

class RankingTableViewController : public TableViewController {
    Q_OBJECT
public:
    explicit RankingTableViewController(QWidget* parent = nullptr);

    void setDataArr(const QList<ContactHolderPtr>& partners) { m_dataArr = partners; }
    const QList<ContactHolderPtr>& dataArr() const { return m_dataArr; }

    void viewDidLoad() override;

    // Ranks by the segment's key and topValue, and shows the result.
    void updataWith();
    void changeTop();       // the left bar item: an action sheet of counts
    void actionSheetClicked(int buttonIndex);
    void segmentChanged();
    void guanbi();          // closes the ranking

    int topValue() const { return m_topValue; }
    const QList<PartnerRanking::Row>& paihangArr() const { return m_paihangArr; }
    SegmentedControl* segment() const { return m_segment; }

    int numberOfRows(TableView*, int) override { return int(m_paihangArr.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

private:
    QList<ContactHolderPtr> m_dataArr;
    QList<PartnerRanking::Row> m_paihangArr;
    int m_topValue = 10;
    SegmentedControl* m_segment = nullptr;
    BarButtonItem* m_topItem = nullptr;
};
