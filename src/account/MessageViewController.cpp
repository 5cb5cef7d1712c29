/*
 * Shows the server's notices in a paged table with pull-to-refresh. viewDidLoad builds the table,
 * the refresh control and an empty-state overlay, then loads page 1. Every load goes through a
 * Pager ticket: loadPage posts the request, and received keeps the reply only while that ticket is
 * still current. A tap routes by the notice's type_id to a segue or to another tab.
 */
#include "account/MessageViewController.h"

#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/TabBarController.h"

#include <QPointer>

namespace {
const QString kMessageCellId = QStringLiteral("message");
// The tab that a type "5" notice switches to, after this screen is popped.
constexpr int kGoodsTab = 2;
} // namespace

// --- cell ---------------------------------------------------------------------------------

MessageCell::MessageCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), typeLabel(new Label(this)), contentLabel(new Label(this)),
      timeLabel(new Label(this)) {
    setSelectionHighlight(false);
    typeLabel->setFont(::Style::pixelFont(15, QFont::Bold));
    typeLabel->setStyleSheet(QStringLiteral("color: rgb(51,51,51);"));
    contentLabel->setFont(::Style::pixelFont(13));
    contentLabel->setStyleSheet(QStringLiteral("color: rgb(120,120,120);"));
    timeLabel->setFont(::Style::pixelFont(12));
    timeLabel->setStyleSheet(QStringLiteral("color: rgb(160,160,160);"));
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MessageCell::setMessage(const Message& m) {
    typeLabel->setText(ns::labelText(m.type_name));
    contentLabel->setText(ns::labelText(m.content)); // one line of the notice, a longer one ending in "…"
    timeLabel->setText(ns::labelText(m.add_time));
    layoutDefaultViews();
}

void MessageCell::layoutDefaultViews() {
    const int w = width();
    // For w = 375 the time spans x 210–360, right-aligned. The type ends at 205, leaving a 5-point
    // gap before the time. The content line spans 15–360.
    timeLabel->setGeometry(w - 165, 9, 150, 20);
    typeLabel->setGeometry(15, 9, w - 185, 20);
    contentLabel->setGeometry(15, 32, w - 30, 20);
}

// --- screen -------------------------------------------------------------------------------

MessageViewController::MessageViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

void MessageViewController::viewDidLoad() {
    setTitle(QStringLiteral("消息"));
    TableView* table = tableView();
    table->registerClass<MessageCell>(kMessageCellId);
    auto* footer = new QWidget; // nothing below the rows
    footer->resize(0, 0);
    table->setTableFooterView(footer);

    m_refresh = new PullToRefresh(table, QStringLiteral("MessageViewController"));
    connect(m_refresh, &PullToRefresh::refresh, this, &MessageViewController::refresh);
    // Every drag that reaches the end asks for more; loadMore leaves it to the pager whether a
    // page is due.
    connect(table, &TableView::scrolledToEndAfterDrag, this, &MessageViewController::loadMore);

    // The overlay covers the viewport but lets mouse events through, so the table still scrolls
    // and pulls to refresh while it shows.
    m_tianView = new QWidget(table->viewport());
    m_tianView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyLabel = new Label(emptyText(), m_tianView);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setStyleSheet(QStringLiteral("color: rgb(170,170,170);"));
    m_emptyLabel->setFont(::Style::pixelFont(17));
    // The label is 100 high and ends 10 above the middle; for h = 600 it sits at y 190–290.
    layoutEmptyView();
    m_tianView->hide();

    // The spinner shows for the first load as it would for a pull.
    m_refresh->beginRefreshing();
    refresh();
}

void MessageViewController::resizeEvent(QResizeEvent* event) {
    TableViewController::resizeEvent(event);
    layoutEmptyView();
}

void MessageViewController::layoutEmptyView() {
    // resizeEvent can arrive before viewDidLoad has built the overlay.
    if (!m_tianView)
        return;
    const int w = width();
    const int h = height();
    m_tianView->setGeometry(0, 0, w, h);
    m_emptyLabel->setGeometry(0, h / 2 - 110, w, 100);
}

void MessageViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // The overlay hides on each appearance; only received shows it again.
    m_tianView->hide();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, true);
}

void MessageViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    auto& defaults = UserDefaults::standardUserDefaults();
    // Stored as the string "0" and written out at once.
    defaults.setObject(QStringLiteral("0"), QStringLiteral("new_message"));
    defaults.synchronize();
}

void MessageViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    // Dismissed so nothing this screen showed stays up after it leaves.
    m_hud.dismiss();
}

void MessageViewController::refresh() {
    m_dataSource.clear();
    // The table must not keep rows its data source no longer has while page 1 loads.
    tableView()->reloadData();
    // reset gives the page 1 ticket, after which tickets handed out earlier are no longer current.
    loadPage(m_pager.reset());
}

void MessageViewController::loadMore() {
    if (auto ticket = m_pager.requestPage())
        loadPage(*ticket);
}

void MessageViewController::loadPage(const Pager::Ticket& ticket) {
    const QVariantMap params{
        {QStringLiteral("page_num"), QString::number(ticket.page)},
        {QStringLiteral("page_size"), QString::number(kPageSize)},
    };
    // The reply may come after the screen is destroyed; the guarded pointer turns it into a no-op.
    QPointer<MessageViewController> self(this);
    NetApi::defaultNetApi().postContents_action(params,
                                                [self, ticket](bool ok, const QJsonObject& reply) {
                                                    if (self)
                                                        self->received(ticket, ok, reply);
                                                });
}

void MessageViewController::received(const Pager::Ticket& ticket, bool ok,
                                     const QJsonObject& reply) {
    // If page 2 is loading when a refresh starts, its late reply is dropped rather than appended
    // to the new page 1 list.
    if (!m_pager.isCurrent(ticket))
        return; // a refresh has asked for page 1 again since
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        // On failure nothing is appended and the pager is told this ticket's load failed.
        m_pager.fail(ticket);
    } else {
        m_hud.dismiss();
        m_dataSource.append(Message::setData(reply));
        // "num" is the server's total. With num = 45, two pages give 40 rows, so there are more;
        // after page 3 gives 45, there are none.
        const qint64 num =
            ns::integerValue(ModelList::member(Envelope::data(reply), QStringLiteral("num")));
        m_pager.accept(ticket, num > m_dataSource.size());
    }
    // Runs on both success and failure, so the spinner never stays up.
    m_refresh->endRefreshing();
    tableView()->reloadData();
    // This also covers a failed first page, which leaves the list empty.
    m_tianView->setVisible(m_dataSource.isEmpty());
}

TableViewCell* MessageViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    auto* cell = static_cast<MessageCell*>(tableView->dequeueReusableCell(kMessageCellId));
    cell->setMessage(m_dataSource.at(ip.row));
    return cell;
}

void MessageViewController::didSelectRow(TableView*, const IndexPath& ip) {
    // Guards against a tap landing on a row the data source no longer has.
    if (ip.row < 0 || ip.row >= m_dataSource.size())
        return;
    // type_id is compared as text, so a number and a string with the same digits match alike.
    const QString type = ns::text(m_dataSource.at(ip.row).type_id);
    if (type == QLatin1String("2") || type == QLatin1String("4")) {
        performSegue(QStringLiteral("toliebiao"));
    } else if (type == QLatin1String("3")) {
        performSegue(QStringLiteral("toaccount"));
    } else if (type == QLatin1String("5")) {
        // Read the tab bar before leaving the stack: a popped screen has no parents.
        QPointer<TabBarController> tabs = tabBarController();
        // The pop is not animated, so the tab switch follows at once.
        if (NavigationController* nav = navigationController())
            nav->popViewController(false);
        if (tabs)
            tabs->setSelectedIndex(kGoodsTab);
    }
}
