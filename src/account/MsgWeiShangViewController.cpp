/*
 * Sets up the customer conversation's table with a single row and no network data. Every row is
 * the same sample cell. Pulling past the top only raises the page count and reloads.
 */
#include "account/MsgWeiShangViewController.h"

#include "account/MsgHistoryHeader.h"
#include "account/MsgkhTableView.h"
#include "platform/uikit/ActivityIndicatorView.h"

#include <QLabel>

namespace {
const QString kMsgWeiShangCellId = QStringLiteral("msgweishang");
}

MsgWeiShangViewController::MsgWeiShangViewController(QWidget* parent)
    : ViewController(parent), m_tableView(new MsgwsTableView(this)) {}

void MsgWeiShangViewController::viewDidLoad() {
    setTitle(QStringLiteral("微商消息"));
    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(QColor(238, 238, 238));
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(false);
    // Cells are built through a factory so that each new one gets this screen as its delegate.
    m_tableView->registerCell(kMsgWeiShangCellId, [this](const QString& id) {
        auto* cell = new MsgWeiShangTableViewCell(id);
        cell->delegate = this;
        return cell;
    });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_headView = new MsgHistoryHeader(m_tableView);
    m_tableView->setTableHeaderView(m_headView);
    connect(m_tableView, &TableView::didScroll, this,
            &MsgWeiShangViewController::scrollViewDidScroll);
}

void MsgWeiShangViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    m_tableView->setGeometry(rect());
}

TableViewCell* MsgWeiShangViewController::cellForRow(TableView* tableView, const IndexPath&) {
    // There is no per-row data: the dequeued cell is returned as it is, with its constructor's
    // sample text.
    return tableView->dequeueReusableCell(kMsgWeiShangCellId);
}

double MsgWeiShangViewController::heightForRow(TableView*, const IndexPath&) {
    return MsgWeiShangTableViewCell::kRowHeight;
}

void MsgWeiShangViewController::scrollViewDidScroll(double y) {
    m_headView->setContentShown(true);
    // Nothing in this file sets m_isHaseMore false or m_isLoading true, so every pull past the top
    // raises m_page by one and reloads.
    if (y < 0 && m_isHaseMore && !m_isLoading) {
        ++m_page;
        m_headView->headLable()->hide();
        m_headView->activity()->startAnimating();
        downloadDataWithPage(m_page, m_isHaseMore);
        return;
    }
    // Any other scroll stops the spinner and shows the header label.
    m_headView->activity()->stopAnimating();
    m_headView->headLable()->show();
}

void MsgWeiShangViewController::downloadDataWithPage(int, bool) {
    m_tableView->reloadData();
}
