/*
 * Lists MingXi records page by page for the selectType. HandleData clears the rows and restarts
 * the Pager from page 1, and FootData asks for the next page's ticket. refreshDataWithPage posts
 * the request, and received appends the records if its ticket is still current. PagedTable m_list
 * ties pull-to-refresh and end-of-list to these calls. The EmptyListView covers the viewport when
 * m_dataSource is empty.
 */
#include "finance/TiXianDViewController.h"

#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "finance/EmptyListView.h"
#include "finance/MingXiViewCell.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/PullToRefresh.h"

#include <QPointer>

namespace {
const QString kWithdrawalCellId = QStringLiteral("mingxi");
} // namespace

TiXianDViewController::TiXianDViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent) {
    // cellForRow casts every dequeued cell to MingXiViewCell, so this id must stay registered with
    // that class.
    tableView()->registerClass<MingXiViewCell>(kWithdrawalCellId);
}

// For example, "1" gives "0", "2" gives "3", and anything else, including an unset type, gives an
// empty string.
QString TiXianDViewController::requestType(const QString& selectType) {
    if (selectType == u"1")
        return QStringLiteral("0");
    if (selectType == u"2")
        return QStringLiteral("3");
    return QString();
}

void TiXianDViewController::viewDidLoad() {
    if (m_selectType == u"1")
        setTitle(QStringLiteral("未到账明细"));
    else if (m_selectType == u"2")
        setTitle(QStringLiteral("返利明细"));
    TableView* table = tableView();
    m_list.attach(table, nullptr, nullptr);
    m_list.onRefresh([this] { HandleData(); });
    m_list.onEndReached([this] { FootData(); });
    m_tianView = new EmptyListView(table->viewport());
    m_tianView->serveAsEmptyView(m_list, QStringLiteral("还没有记录!"), QStringLiteral("nogood"),
                                 [this] { return m_dataSource.isEmpty(); });
    // Sized to the whole controller here, and again in resizeEvent whenever the size changes.
    m_tianView->setGeometry(0, 0, width(), height());
    m_tianView->hide();
}

void TiXianDViewController::resizeEvent(QResizeEvent* event) {
    TableViewController::resizeEvent(event);
    if (m_tianView)
        m_tianView->setGeometry(0, 0, width(), height());
}

void TiXianDViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // The old empty state is hidden before the reload starts.
    m_list.hideEmpty();
    HandleData();
}

void TiXianDViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    m_hud.dismiss();
}

void TiXianDViewController::HandleData() {
    // Rows are cleared and the table reloaded before the request, so the old list is gone while
    // page 1 loads.
    m_dataSource.clear();
    tableView()->reloadData();
    refreshDataWithPage(m_list.pager().reset());
}

void TiXianDViewController::FootData() {
    // When the pager hands out no ticket, nothing is sent.
    if (auto ticket = m_list.pager().requestPage())
        refreshDataWithPage(*ticket);
}

void TiXianDViewController::refreshDataWithPage(const Pager::Ticket& ticket) {
    const QString type = requestType(m_selectType);
    // An unknown selectType sends nothing. The ticket is failed and the refresh spinner stopped,
    // so the list doesn't stay loading.
    if (type.isEmpty()) {
        m_list.pager().fail(ticket);
        m_list.refreshControl()->endRefreshing();
        return;
    }
    m_hud.showWorking(Hud::loadingText());
    const QVariantMap params{{QStringLiteral("page_num"), QString::number(ticket.page)},
                             {QStringLiteral("type"), type}};
    QPointer<TiXianDViewController> self(this);
    // Held weakly: a reply for a screen already destroyed is dropped.
    NetApi::defaultNetApi().postRebatedetail(params, [self, ticket](bool ok, const QJsonObject& reply) {
        if (self)
            self->received(ticket, ok, reply);
    });
}

void TiXianDViewController::received(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply) {
    // Checking the ticket keeps a late page from being added to a list that has since restarted.
    if (!m_list.isCurrent(ticket))
        return; // a reappearance or a refresh has started again since
    if (m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        m_hud.dismiss();
        const QJsonValue data = Envelope::data(reply);
        // Pages are appended in arrival order behind the rows already loaded.
        m_dataSource.append(MingXi::setDatasource(data));
        // A missing total reads as 0: the list ends here.
        const qint64 total = ns::integerValue(ModelList::member(data, QStringLiteral("total")));
        // Example: total 25 with 20 rows loaded means more pages remain. After the next page, 25 >
        // 25 is false and loading stops.
        m_list.pageLoaded(ticket, total > m_dataSource.size());
    } else {
        // Passes whether the failure was a network one (ok false) or a refused reply.
        m_list.pageFailed(ticket, !ok);
    }
    // Runs for both outcomes so refresh and footer states always end.
    m_list.finish();
}

TableViewCell* TiXianDViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    auto* cell = static_cast<MingXiViewCell*>(tv->dequeueReusableCell(kWithdrawalCellId));
    // An out-of-range row keeps the cell as dequeued, without data.
    if (ip.row >= 0 && ip.row < m_dataSource.size())
        cell->setDatawith(m_dataSource.at(ip.row));
    return cell;
}
