/*
 * Shows one customer's orders as a chat history, fetched page by page through NetApi and kept in
 * m_dataSource with older pages on top. viewDidLoad wires the MsgkhTableView and the
 * MsgHistoryHeader and asks for the first page. Pulling past the top asks m_pager for the next
 * ticket, and received takes a reply only while its ticket is still current. The header's spinner
 * and label tell whether a load is running or every order is in. Selecting a row or the bar button
 * leads to a segue whose destination gets the order number or the customer.
 */
#include "account/MsgKeHuViewController.h"

#include "account/MsgHistoryHeader.h"
#include "account/MsgKeHuTableViewCell.h"
#include "account/MsgkhTableView.h"
#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StoryboardSegue.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

// Must match the identifier registered in viewDidLoad, because cellForRow's cast depends on it.
const QString kMsgKeHuCellId = QStringLiteral("msgkehu");

// A 60×60 pixmap at ratio 2 is 30×30 logical points: three dark dots of radius 2.2 at x 8, 15 and
// 22 on the line y 15.
QPixmap moreImage() {
    QPixmap pm(60, 60);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(51, 51, 51));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(8 + i * 7, 15), 2.2, 2.2);
    return pm;
}

} // namespace

MsgKeHuViewController::MsgKeHuViewController(QWidget* parent)
    : ViewController(parent), m_tableView(new MsgkhTableView(this)) {}

void MsgKeHuViewController::viewDidLoad() {
    // Read once when the view loads; every later request sends m_khId as address_id.
    m_khId = ns::labelText(m_kehu.idd);
    m_khName = ns::labelText(m_kehu.name);
    setTitle(QStringLiteral("来往订单"));
    auto* more = new BarButtonItem(moreImage(), this);
    connect(more, &BarButtonItem::triggered, this, &MsgKeHuViewController::moreClicked);
    setRightBarButtonItem(more);

    m_tableView->setGeometry(rect());
    m_tableView->setBackgroundColor(QColor(238, 238, 238));
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(true);
    m_tableView->registerClass<MsgKeHuTableViewCell>(kMsgKeHuCellId);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    m_headView = new MsgHistoryHeader(m_tableView);
    m_tableView->setTableHeaderView(m_headView);
    connect(m_tableView, &TableView::didScroll, this, &MsgKeHuViewController::scrollViewDidScroll);

    // reset starts the pager over and hands back the first page's ticket, so loading and paging
    // share one sequence.
    loadPage(m_pager.reset());
}

void MsgKeHuViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    m_tableView->setGeometry(rect());
}

void MsgKeHuViewController::loadPage(const Pager::Ticket& ticket) {
    m_headView->activity()->startAnimating();
    // Only the first page covers the screen with a working hud; later pages show only the header
    // spinner.
    if (ticket.page == m_pager.firstPage())
        m_hud.showWorking(QStringLiteral("加载数据"));
    const QVariantMap params{
        {QStringLiteral("page"), QString::number(ticket.page)},
        {QStringLiteral("per_num"), QString::number(kPageSize)},
        {QStringLiteral("status"), m_type},
        {QStringLiteral("address_id"), m_khId},
    };
    // The reply can arrive after the screen is gone; the weak pointer drops it then.
    QPointer<MsgKeHuViewController> self(this);
    NetApi::defaultNetApi().postOrders(params, [self, ticket](bool ok, const QJsonObject& reply) {
        if (self)
            self->received(ticket, ok, reply);
    });
}

void MsgKeHuViewController::received(const Pager::Ticket& ticket, bool ok,
                                     const QJsonObject& reply) {
    // A reply for a ticket the pager no longer treats as current is ignored, with no change to the
    // hud, rows or header.
    if (!m_pager.isCurrent(ticket))
        return;
    Label* label = m_headView->headLable();
    if (!ok || !Envelope::isSuccess(reply)) {
        m_hud.showError(ok ? Envelope::message(reply) : Envelope::networkError());
        m_pager.fail(ticket); // the next pull asks for the same page again
        label->hide();
        m_headView->activity()->stopAnimating();
        return;
    }
    m_hud.dismiss();
    const QJsonValue data = Envelope::data(reply);
    // Each order goes on top in turn: the page stands above the older rows, reversed.
    for (const SporderList& order : SporderList::setDataSource(data, 1))
        m_dataSource.prepend(order);
    // For example, with a total of 25, two pages bring the size to 20, so more is true and the
    // label stays hidden; a third page brings it to 25 and the label shows.
    const qint64 total = ns::integerValue(ModelList::member(data, QStringLiteral("total")));
    const bool more = total > m_dataSource.size();
    label->setVisible(!more);
    m_pager.accept(ticket, more);
    m_headView->activity()->stopAnimating();
    m_tableView->reloadData();
}

void MsgKeHuViewController::scrollViewDidScroll(double y) {
    m_headView->setContentShown(true);
    Label* label = m_headView->headLable();
    ActivityIndicatorView* activity = m_headView->activity();
    // A negative offset means the table is pulled past its top, which is where older orders load.
    if (y < 0) {
        label->hide();
        if (auto ticket = m_pager.requestPage())
            loadPage(*ticket);
        else
            activity->startAnimating();
        return;
    }
    if (m_pager.isLoading()) {
        // Older rows are on their way: keep turning rather than claim there are none.
        label->hide();
        return;
    }
    activity->stopAnimating();
    label->setVisible(!m_pager.hasMore());
}

TableViewCell* MsgKeHuViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    // The cast holds because kMsgKeHuCellId is registered for MsgKeHuTableViewCell in viewDidLoad.
    auto* cell = static_cast<MsgKeHuTableViewCell*>(tableView->dequeueReusableCell(kMsgKeHuCellId));
    cell->setOrder(m_dataSource.at(ip.row));
    return cell;
}

double MsgKeHuViewController::heightForRow(TableView*, const IndexPath&) {
    return MsgKeHuTableViewCell::kRowHeight;
}

void MsgKeHuViewController::didSelectRow(TableView*, const IndexPath& ip) {
    if (ip.row < 0 || ip.row >= m_dataSource.size())
        return;
    // The order number travels as the segue's sender; prepareForSegue hands it on as order_id.
    performSegue(QStringLiteral("sporderdetail"), ns::labelText(m_dataSource.at(ip.row).order_sn));
}

void MsgKeHuViewController::moreClicked() {
    performSegue(QStringLiteral("kehudetail"));
}

void MsgKeHuViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    // Each destination gets one value: the whole customer for its detail, or the order number for
    // the order.
    if (segue.identifier() == QLatin1String("kehudetail"))
        segue.setDestinationValue("kehu", QVariant::fromValue(m_kehu));
    else if (segue.identifier() == QLatin1String("sporderdetail"))
        segue.setDestinationValue("order_id", sender.toString());
}
