/*
 * Shows one member's orders as a paged table with an empty-state overlay. viewWillAppear shows the
 * working HUD and calls reload. Pull-to-refresh also calls reload, and a drag to the table's end
 * calls loadMore. Every page goes out through requestPage with a Pager ticket; its reply is
 * dropped unless that ticket is still current, and otherwise it fills m_dataSource and tells the
 * pager whether more rows remain. The overlay's picture and text depend on whether the last
 * failure was at network level, and the overlay shows only while no rows are held. Row buttons map
 * through CustomerRules to order actions, and state-changing actions go through change(), which
 * can reload from page 1.
 */
#include "customers/KeHuDetailController.h"

#include "core/Envelope.h"
#include "customers/CustomerRules.h"
#include "customers/MemberQuery.h"
#include "customers/MySporderListViewCell.h"
#include "customers/SporderActions.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

namespace {
using Action = SporderActions::Action;
} // namespace

KeHuDetailController::KeHuDetailController(QWidget* parent) : ViewController(parent) {}

KeHuDetailController::~KeHuDetailController() {
    // The table holds this controller as its data source and delegate, so both are cleared before
    // the controller goes away.
    if (m_tableView)
        m_tableView->setDataSource(nullptr), m_tableView->setDelegate(nullptr);
}

void KeHuDetailController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    // m_kehuItem starts as an empty Contacts in the header, so this dereference holds even when
    // setKehuItem was never called.
    setTitle(QStringLiteral("%1的订单").arg(Contacts::shown(m_kehuItem->name)));
    m_tableView = new TableView(this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setBackgroundColor(Style::groupedBackground());
    m_tableView->registerClass<MySporderListViewCell>(QLatin1String(MySporderListViewCell::kReuseIdentifier));
    // A zero-size widget is set as the table footer.
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_tableView->setTableFooterView(footer);
    m_refresh = new PullToRefresh(m_tableView, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &KeHuDetailController::reload);
    // Pull-to-refresh restarts from page 1; a drag ending at the bottom only asks the pager for a
    // next page.
    connect(m_tableView, &TableView::scrolledToEndAfterDrag, this, &KeHuDetailController::loadMore);

    // The picture may stand above the empty view's top, so it and the text belong to the
    // screen, where the empty view would clip them, and show and hide with it.
    m_tianView = new QWidget(this);
    // The overlay widgets are made after the table, so they sit above it; ignoring the mouse lets
    // taps reach the table underneath.
    m_tianView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_viewBg = new Label(this);
    m_viewBg->setScaledContents(true);
    m_labelBg = new Label(this);
    m_labelBg->setAlignment(Qt::AlignCenter);
    m_labelBg->setWordWrap(true);
    ViewColors::setTextColor(m_labelBg, QColor(170, 170, 170));
    for (QWidget* part : {m_viewBg, m_labelBg})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until a reply leaves the list empty.
    setEmptyShown(false);
    // Resize events before this point found no table, so the first layout is done here.
    layoutViews();
}

void KeHuDetailController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

void KeHuDetailController::layoutViews() {
    // Resize events can arrive before viewDidLoad has made the widgets.
    if (!m_tableView)
        return;
    m_tableView->setGeometry(rect());
    // Over the table below its top 200 points: the picture 190 points above the area's middle,
    // the text 100 points above it, across the whole width.
    m_tianView->setGeometry(0, 200, width(), std::max(0, height() - 200));
    // Example: a 375×800 screen gives the area y 200 and height 600, so mid is 500; the picture
    // takes x 147, y 310 to 390, and the text y 400 to 500. Under 200 points of height the area is
    // 0 high and mid stays at 200.
    const int mid = m_tianView->y() + m_tianView->height() / 2;
    m_viewBg->setGeometry((width() - 80) / 2, mid - 190, 80, 80);
    m_labelBg->setGeometry(0, mid - 100, width(), 100);
}

void KeHuDetailController::setEmptyShown(bool shown) {
    // When shown, each part is raised in this order, so the text ends on top of the picture and
    // both above the table.
    for (QWidget* part : std::initializer_list<QWidget*>{m_tianView, m_viewBg, m_labelBg}) {
        part->setVisible(shown);
        if (shown)
            part->raise();
    }
}

void KeHuDetailController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Each appearance hides the overlay and restarts from page 1 under the working HUD.
    setEmptyShown(false);
    m_hud.showWorking(Hud::loadingText());
    reload();
}

void KeHuDetailController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The HUD is closed so it does not stay up over the next screen.
    m_hud.dismiss();
}

void KeHuDetailController::reload() {
    // Old rows go before the request is sent, and reset() hands out the page-1 ticket that becomes
    // the current one.
    m_dataSource.clear();
    m_tableView->reloadData();
    requestPage(m_pager.reset());
}

void KeHuDetailController::loadMore() {
    // An empty ticket means the scroll to the end does nothing.
    if (const auto ticket = m_pager.requestPage())
        requestPage(*ticket);
}

void KeHuDetailController::requestPage(const Pager::Ticket& ticket) {
    // The reply may come after the screen is gone; the QPointer turns null then.
    QPointer<KeHuDetailController> self(this);
    // Sends the page number, the page size of kPageSize rows and the member's id.
    MemberQuery::send(QStringLiteral("memberinfoorder"),
                      {{QStringLiteral("page"), QString::number(ticket.page)},
                       {QStringLiteral("per_num"), QString::number(kPageSize)},
                       {QStringLiteral("member_id"), Contacts::shown(m_kehuItem->member_id)}},
                      [self, ticket](bool ok, const QJsonObject& reply) {
        if (!self || !self->m_pager.isCurrent(ticket))
            return; // a reload from page 1 took over
        self->m_hud.dismiss();
        // A transport failure: the pager learns the ticket failed, the error is shown, and the
        // no-network picture is chosen.
        if (!ok) {
            self->m_pager.fail(ticket);
            self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error);
            self->showEmpty(true);
        } else if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
            const QJsonValue data = Envelope::data(reply);
            // A page-1 answer replaces whatever rows are held, so page 1 never lands after stale
            // rows.
            if (ticket.page == self->m_pager.firstPage())
                self->m_dataSource.clear();
            self->m_dataSource.append(SporderList::setDataSource(data, 1));
            const qint64 total = ns::integerValue(data.toObject().value(QStringLiteral("total_num")));
            // Example: total_num 45 gives more after page 1 (20 rows) and page 2 (40), and none
            // after page 3, since 45 > 45 is false.
            self->m_pager.accept(ticket, total > self->m_dataSource.size());
            self->showEmpty(false);
        } else {
            self->m_pager.fail(ticket);
            self->showEmpty(false);
        }
        // Every answer that was not dropped ends the pull-to-refresh spinner and redraws.
        self->m_refresh->endRefreshing();
        self->m_tableView->reloadData();
    });
}

void KeHuDetailController::showEmpty(bool networkFailed) {
    // The chosen file name is kept for the emptyPicture accessor.
    m_emptyPicture = networkFailed ? QStringLiteral("nonet.png") : QStringLiteral("nodingdan.png");
    m_viewBg->setPixmap(QPixmap(QStringLiteral(":/images/") + m_emptyPicture));
    m_labelBg->setText(networkFailed ? QStringLiteral("请检查网络连接")
                                     : QStringLiteral("现在还没有订单？快去给Ta下单吧!"));
    // Picture and text are set on every answer, but the overlay shows only while the list is
    // empty; a failed later page leaves the rows in view.
    setEmptyShown(m_dataSource.isEmpty());
}

int KeHuDetailController::numberOfRows(TableView*, int) {
    return int(m_dataSource.size());
}

double KeHuDetailController::heightForRow(TableView*, const IndexPath&) {
    return MySporderListViewCell::kRowHeight;
}

TableViewCell* KeHuDetailController::cellForRow(TableView* table, const IndexPath& ip) {
    auto* cell = qobject_cast<MySporderListViewCell*>(
        table->dequeueReusableCell(QLatin1String(MySporderListViewCell::kReuseIdentifier)));
    // A cell of another type, or a row past the list, is returned untouched, which may be null.
    if (!cell || ip.row >= m_dataSource.size())
        return cell;
    cell->setSelectionHighlight(false);
    QPointer<KeHuDetailController> self(this);
    // The button callback holds a QPointer, so a press after the controller is gone does nothing;
    // the row index comes back as the second argument.
    cell->setDataWith(m_dataSource.at(ip.row), ip, [self](int button, const IndexPath& at) {
        if (self)
            self->rowButton(button, at);
    });
    return cell;
}

void KeHuDetailController::didSelectRow(TableView* table, const IndexPath& ip) {
    table->deselectRow(ip);
    // The order number travels as the segue sender and is read in prepareForSegue.
    if (ip.row >= 0 && ip.row < m_dataSource.size())
        performSegue(QStringLiteral("sporderdetail"), ns::labelText(m_dataSource.at(ip.row).order_sn));
}

void KeHuDetailController::rowButton(int button, const IndexPath& ip) {
    // A row index from a button press may be out of range after the list has been reloaded.
    if (ip.row < 0 || ip.row >= m_dataSource.size())
        return;
    // A copy, because a reload clears m_dataSource while the alert or request still needs the
    // order.
    const SporderList order = m_dataSource.at(ip.row);
    // CustomerRules picks one action from the button number and the order's state.
    switch (CustomerRules::memberOrderAction(button, order)) {
    // Cancel passes an empty success text, so the HUD is dismissed rather than showing a message.
    case Action::Cancel: change(SporderOperations::Change::Cancel, order, Hud::loadingText(), {}); break;
    case Action::Track: m_operations.pushTracking(order.logistics_company_id, order.logistics_order); break;
    case Action::Pay: performSegue(QStringLiteral("zhifu"), ns::labelText(order.order_sn)); break;
    case Action::ShareGift: SporderOperations::shareGift(order.pay_url, m_operations.hud()); break;
    case Action::Purchase:
        change(SporderOperations::Change::Purchase, order, Hud::loadingText(), QStringLiteral("采购完成"));
        break;
    case Action::Ship: m_operations.pushShipping(order.order_sn); break;
    case Action::Remind: m_operations.remind(1000); break;
    case Action::ConfirmReceipt: {
        QPointer<KeHuDetailController> self(this);
        // Only index 1 of the alert's answers goes on to complete the order.
        Alert::showAlert(QStringLiteral("确认收货"), QString(), QStringLiteral("取消"), {QStringLiteral("确认")},
                         [self, order](Alert*, int index) {
            if (self && index == 1)
                self->change(SporderOperations::Change::Complete, order, QStringLiteral("加载中"),
                             QStringLiteral("订单完成"));
        });
        break;
    }
    case Action::None: break;
    }
}

void KeHuDetailController::change(SporderOperations::Change change, const SporderList& order, const QString& working,
                                  const QString& success) {
    // The same order number names the operation and goes as its order_sn parameter.
    const QString sn = ns::labelText(order.order_sn);
    QPointer<KeHuDetailController> self(this);
    m_operations.send(change, sn, {{QStringLiteral("order_sn"), sn}}, working, [self, success](const QJsonObject&) {
        if (!self)
            return;
        // The operation's own message ends; a covered screen shows nothing over the one on top.
        if (success.isEmpty())
            self->m_operations.hud().dismiss();
        else
            self->m_operations.hud().showSuccess(success, Hud::Touches::Block);
        // The list is reloaded only when Hud::mayShowFor allows it for this screen; otherwise the
        // next viewWillAppear reloads it.
        if (Hud::mayShowFor(self))
            self->reload();
    });
}

void KeHuDetailController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    // Both segues pass the order number from the sender to the destination's order_id.
    if (segue.identifier() == QLatin1String("sporderdetail") || segue.identifier() == QLatin1String("zhifu"))
        segue.setDestinationValue("order_id", sender.toString());
}
