#pragma once
// One return record as title/value rows ("退款详情"); "订单详情" opens the order it belongs to.
#include "platform/uikit/TableViewController.h"

#include <QVariantList>

class TuihuoDetailTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList dataArr READ dataArr WRITE setDataArr)
public:
    explicit TuihuoDetailTableViewController(QWidget* parent = nullptr);

    QVariantList dataArr() const { return m_dataArr; }
    void setDataArr(const QVariantList& rows) { m_dataArr = rows; }
    QString order_sn() const { return m_orderSn; }

    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;
    // The right bar button: the order detail of the first row's value.
    void dingDanDetail();

    int numberOfRows(TableView*, int) override { return int(m_dataArr.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 44; }

private:
    QVariantList m_dataArr;
    QString m_orderSn;
};
