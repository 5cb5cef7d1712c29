#pragma once
// The micro-merchant conversation: the customer conversation's frame with one sample bubble
// and no data behind it. Nothing opens it yet.
#include "account/MsgWeiShangTableViewCell.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QList>

class MsgHistoryHeader;
class MsgwsTableView;

class MsgWeiShangViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public MsgWeiShangCellDelegate {
    Q_OBJECT
public:
    explicit MsgWeiShangViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;

    int numberOfRows(TableView*, int) override { return 1; }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void MsgWeiShangCell(MsgWeiShangTableViewCell*, const QString&) override {}

    MsgwsTableView* tableView() const { return m_tableView; }
    MsgHistoryHeader* headView() const { return m_headView; }
    int page() const { return m_page; }

    // Only reloads the table: there is no data behind this screen.
    void downloadDataWithPage(int page, bool ishasemore);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollViewDidScroll(double y);

    bool m_isHaseMore = true;
    bool m_isLoading = false;
    QString m_type = QStringLiteral("0");
    int m_page = 1;
    bool m_recording = false;
    QString m_wsName;
    QString m_wsId;
    QList<msgwsFrame> m_cellFrames;
    MsgwsTableView* m_tableView;
    MsgHistoryHeader* m_headView = nullptr;
};
