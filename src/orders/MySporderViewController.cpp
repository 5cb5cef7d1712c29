/*
 * Lists orders in pages, filtered by a status segment and by a kind, with a search by consignee or
 * phone shown in a second table. Both tables use this controller as data source and delegate,
 * which picks m_resultData or m_dataSource depending on the table asking. Paging runs through
 * m_pager: reload resets it and requests the first page, and loadMore requests the next.
 * pageReceived drops tickets that are no longer current, so pages from an earlier segment, kind or
 * reload never mix in. Searches use m_searchSerial the same way. Row buttons map through
 * SporderActions to order actions; a cancel or purchase refreshes the list its row came from.
 */
#include "orders/MySporderViewController.h"

#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "customers/MySporderListViewCell.h"
#include "customers/SporderActions.h"
#include "orders/OrderSegmentBar.h"
#include "platform/foundation/NSText.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPointer>

using SporderActions::Action;

namespace {

const QString kSporderCellId = QLatin1String(MySporderListViewCell::kReuseIdentifier);
constexpr int kSegmentHeight = 40;
constexpr int kSearchHeight = 44;

// Drawn at device pixel ratio 2, so the 44×44 pixmap is 22×22 logical pixels: a ring of radius 6
// centred at (9.5, 9.5) with a handle from (14, 14) to (19, 19).
QPixmap searchIcon() {
    QPixmap pm(44, 44);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Style::systemBlue(), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(9.5, 9.5), 6, 6);
    p.drawLine(QPointF(14, 14), QPointF(19, 19));
    return pm;
}

// Loads a picture from the ":/images/" resource prefix by file name.
QPixmap image(const QString& name) {
    return QPixmap(QStringLiteral(":/images/") + name);
}

} // namespace

MySporderViewController::MySporderViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("订单列表"));
}

QStringList MySporderViewController::segmentTitles() {
    return {QStringLiteral("全  部"), QStringLiteral("待付款"), QStringLiteral("待发货"), QStringLiteral("已发货"),
            QStringLiteral("已完成")};
}

// Statuses "1" to "4" match segment indices 1 to 4 from selectSegment; "0" and any other value get
// the general text.
QString MySporderViewController::emptyText(const QString& type) {
    if (type == u"1")
        return QStringLiteral("现在还没有未支付的订单!");
    if (type == u"2")
        return QStringLiteral("现在还没有已支付的订单!");
    if (type == u"3")
        return QStringLiteral("现在还没有已发货的订单!");
    if (type == u"4")
        return QStringLiteral("现在还没有完成的订单!");
    return QStringLiteral("现在还没有订单？点击我的店铺去分享商品给小伙伴吧!");
}

// All digits asks by phone, anything else by consignee: "138" goes as phone, "张3" as consignee.
// Empty text counts as all digits, so it is sent as an empty phone.
QVariantMap MySporderViewController::searchParams(const QString& text) {
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return {{digits ? QStringLiteral("phone") : QStringLiteral("consignee"), text},
            {QStringLiteral("per_num"), QString::number(kSearchSize)}};
}

void MySporderViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, ::Style::groupedBackground());

    m_tableView = new TableView(this);
    m_tableView->setBackgroundColor(::Style::groupedBackground());
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(true);
    m_tableView->registerClass<MySporderListViewCell>(kSporderCellId);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    // Pulling down calls reload; dragging to the end calls loadMore.
    m_refresh = new PullToRefresh(m_tableView, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &MySporderViewController::reload);
    connect(m_tableView, &TableView::scrolledToEndAfterDrag, this, &MySporderViewController::loadMore);

    // The empty-list view over the table: a picture and a text.
    m_tianView = new QWidget(this);
    ViewColors::setBackgroundColor(m_tianView, ::Style::groupedBackground());
    m_viewBg = new Label(m_tianView);
    m_viewBg->setScaledContents(true);
    m_labelBg = new Label(m_tianView);
    m_labelBg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_labelBg->setWordWrap(true);
    ViewColors::setTextColor(m_labelBg, QColor(170, 170, 170));
    m_tianView->hide();

    // The white segment bar under the navigation bar, with a light shadow.
    m_segmentBack = new QWidget(this);
    ViewColors::setBackgroundColor(m_segmentBack, Qt::white);
    auto* shadow = new QGraphicsDropShadowEffect(m_segmentBack);
    shadow->setOffset(0, 0.5);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(211, 211, 211, 128));
    m_segmentBack->setGraphicsEffect(shadow);
    // The segment is selected before the connection is made, so this fires no selectSegment; the
    // first load comes from viewWillAppear.
    m_segments = new OrderSegmentBar(segmentTitles(), m_segmentBack);
    m_segments->setSelectedSegmentIndex(0);
    connect(m_segments, &SegmentedControl::valueChanged, this, &MySporderViewController::selectSegment);

    // Title: the kind button and its arrow.
    m_titleView = new QWidget;
    m_titleView->setFixedSize(94, 44);
    m_titleButton = new Button(m_titleView);
    m_titleButton->setGeometry(0, 0, 80, 44);
    m_titleButton->setFlat(true);
    m_titleButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The kind's title shrinks to fit the button rather than being cut at its sides.
    m_titleLabel = new Label(m_titleButton);
    m_titleLabel->setShrinks(true);
    m_titleLabel->setGeometry(m_titleButton->rect());
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(::Style::pixelFont(17, QFont::Bold));
    ViewColors::setTextColor(m_titleLabel, Qt::black);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setText(DingDanFenLeiViewController::kindTitles().at(0));
    m_image = new Label(m_titleView);
    m_image->setGeometry(80, 15, 14, 14);
    m_image->setScaledContents(true);
    m_image->setPixmap(image(QStringLiteral("xiajiantou.png")));
    connect(m_titleButton, &QPushButton::clicked, this, &MySporderViewController::showKindChooser);
    setTitleView(m_titleView);

    auto* searchItem = new BarButtonItem(searchIcon(), this);
    connect(searchItem, &BarButtonItem::triggered, this, &MySporderViewController::searchClicked);
    setRightBarButtonItem(searchItem);

    // The search: its bar and the results, shown while searching.
    m_searchBar = new SearchBar(this);
    // It lies over the segment bar while searching: its own ground hides the segments.
    ViewColors::setBackgroundColor(m_searchBar, ::Style::groupedBackground());
    m_searchBar->setPlaceholder(QStringLiteral("输入姓名或电话"));
    m_searchBar->hide();
    m_resultsView = new TableView(this);
    m_resultsView->setBackgroundColor(::Style::groupedBackground());
    m_resultsView->setSeparatorsVisible(false);
    m_resultsView->setAllowsSelection(true);
    m_resultsView->registerClass<MySporderListViewCell>(kSporderCellId);
    m_resultsView->setDataSource(this);
    m_resultsView->setDelegate(this);
    m_resultsView->hide();
    connect(m_searchBar, &SearchBar::textDidChange, this, &MySporderViewController::searchTextChanged);
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this, &MySporderViewController::endSearch);
    connect(m_searchBar, &SearchBar::textDidBeginEditing, this, [this] {
        setHidesBackButton(true);
        m_searchBar->setShowsCancelButton(true);
    });
    // Also called from resizeEvent, so the views follow every size change.
    layoutViews();
}

void MySporderViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

void MySporderViewController::layoutViews() {
    // resizeEvent can arrive before viewDidLoad has built the views.
    if (!m_tableView)
        return;
    const int w = width(), h = height();
    m_segmentBack->setGeometry(0, 0, w, kSegmentHeight);
    m_segments->setGeometry(5, 0, w - 10, kSegmentHeight);
    m_tableView->setGeometry(0, kSegmentHeight, w, h - kSegmentHeight);
    // The empty view covers exactly the table. With a table 600 high, mid is 300, so the 80×80
    // picture sits at y 110 and the text at y 200.
    m_tianView->setGeometry(m_tableView->geometry());
    const int mid = m_tianView->height() / 2;
    m_viewBg->setGeometry((w - 80) / 2, mid - 190, 80, 80);
    m_labelBg->setGeometry(0, mid - 100, w, 100);
    m_searchBar->setGeometry(0, 0, w, kSearchHeight);
    m_resultsView->setGeometry(0, kSearchHeight, w, h - kSearchHeight);
    // Keeps the segment bar above the table so its shadow falls over the table's top edge.
    m_segmentBack->raise();
}

void MySporderViewController::viewWillAppear(bool animated) {
    // Each appearance hides the empty view, drops the loaded rows and starts again from the first
    // page.
    ViewController::viewWillAppear(animated);
    m_tianView->hide();
    m_hud.showWorking(Hud::loadingText());
    reload();
}

void MySporderViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    m_hud.dismiss();
    m_searchHud.dismiss();
}

void MySporderViewController::reload() {
    // The rows and the table are emptied before asking, and reset() makes every earlier page
    // ticket stale.
    m_dataSource.clear();
    m_tableView->reloadData();
    requestPage(m_pager.reset());
}

void MySporderViewController::loadMore() {
    // When the pager gives no ticket, no page is asked.
    if (auto ticket = m_pager.requestPage())
        requestPage(*ticket);
}

void MySporderViewController::requestPage(const Pager::Ticket& ticket) {
    const QVariantMap params{
        {QStringLiteral("page"), QString::number(ticket.page)},
        {QStringLiteral("per_num"), QString::number(kPageSize)},
        {QStringLiteral("status"), m_type},
        {QStringLiteral("type"), m_fenLei},
    };
    QPointer<MySporderViewController> self(this);
    NetApi::defaultNetApi().postOrders(params, [self, ticket](bool ok, const QJsonObject& reply) {
        if (self)
            self->pageReceived(ticket, ok, reply);
    });
}

void MySporderViewController::pageReceived(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply) {
    if (!m_pager.isCurrent(ticket))
        return; // a reload, segment, kind or appearance came after it
    const bool success = ok && Envelope::isSuccess(reply);
    if (success) {
        m_hud.dismiss();
        const QJsonValue data = Envelope::data(reply);
        const QList<SporderList> rows = SporderList::setDataSource(data, 1);
        m_dataSource.append(rows);
        // Example: with a total of 25, 20 rows loaded means another page is due; at 25 loaded,
        // paging ends.
        const qint64 total = ns::integerValue(ModelList::member(data, QStringLiteral("total")));
        // An empty page ends paging even when the total says otherwise.
        m_pager.accept(ticket, !rows.isEmpty() && total > m_dataSource.size());
    } else {
        m_hud.showError(ok ? Envelope::message(reply) : Envelope::networkError());
        m_pager.fail(ticket); // the next scroll to the end asks for the same page again
    }
    // Only a transport failure shows the no-network picture; a refused reply shows the current
    // status's empty text.
    updateEmptyView(!ok);
    m_refresh->endRefreshing();
    m_tableView->reloadData();
}

void MySporderViewController::updateEmptyView(bool networkFailed) {
    m_viewBg->setPixmap(image(networkFailed ? QStringLiteral("nonet.png") : QStringLiteral("nodingdan.png")));
    m_labelBg->setText(networkFailed ? QStringLiteral("请检查网络连接") : emptyText(m_type));
    // The empty view stays hidden while searching, because the results table lies over it.
    m_tianView->setVisible(m_dataSource.isEmpty() && !m_searching);
}

void MySporderViewController::selectSegment(int index) {
    // The segment index becomes the status text: "0" for all, "1" to "4" for the others.
    m_type = QString::number(index);
    m_hud.showWorking(Hud::loadingText());
    reload();
}

void MySporderViewController::showKindChooser() {
    Storyboard* second = Storyboard::storyboardWithName(QStringLiteral("Second"));
    auto* chooser = qobject_cast<DingDanFenLeiViewController*>(
        second->instantiateViewControllerWithIdentifier(QStringLiteral("fenlei"), {{"fenLeitype", m_fenLei}}));
    if (!chooser)
        return;
    chooser->setDelegate(this);
    presentViewController(new NavigationController(chooser), true);
}

// Called back by the chooser; only the kind and the title change here, and the list uses the new
// kind from its next reload on.
void MySporderViewController::selectnum(int kind) {
    m_fenLei = QString::number(kind);
    const QStringList titles = DingDanFenLeiViewController::kindTitles();
    // 0 and 1 pick their own titles, and any other kind shows the third: kind 5 shows
    // titles.at(2).
    m_titleLabel->setText(kind == 0 ? titles.at(0) : kind == 1 ? titles.at(1) : titles.at(2));
}

void MySporderViewController::searchClicked() {
    // Setting m_searching keeps updateEmptyView and endSearch from showing the empty view under
    // the results.
    m_searching = true;
    m_tianView->hide();
    m_searchBar->show();
    m_searchBar->raise();
    m_resultsView->show();
    m_resultsView->raise();
    setHidesBackButton(true);
    m_searchBar->setShowsCancelButton(true);
    m_searchBar->becomeFirstResponder();
}

void MySporderViewController::searchTextChanged(const QString& text) {
    search(text);
}

void MySporderViewController::search(const QString& text) {
    m_searchHud.showWorking(Hud::loadingText());
    // Each text gets a new serial; a reply whose serial is no longer the latest is dropped.
    const quint64 serial = ++m_searchSerial;
    QPointer<MySporderViewController> self(this);
    NetApi::defaultNetApi().postOrders(searchParams(text), [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_searchSerial)
            return; // a newer text (or the end of the search) superseded it
        // On a refused or failed reply the old results stay, but the table is reloaded either way.
        if (self->m_searchHud.acceptOrShowError(ok, reply, Envelope::networkError())) {
            self->m_searchHud.dismiss();
            self->m_resultData = SporderList::setDataSource(Envelope::data(reply), 1);
        }
        self->m_resultsView->reloadData();
    });
}

void MySporderViewController::endSearch() {
    // Bumping the serial drops any search reply still on its way.
    ++m_searchSerial;
    m_searchHud.dismiss();
    m_searching = false;
    m_searchBar->setShowsCancelButton(false);
    m_searchBar->resignFirstResponder();
    m_searchBar->setText(QString());
    m_searchBar->hide();
    m_resultsView->hide();
    setHidesBackButton(false);
    m_resultData.clear();
    m_resultsView->reloadData();
    // While a page is loading the empty view stays hidden, since that page may fill the list.
    m_tianView->setVisible(m_dataSource.isEmpty() && !m_pager.isLoading());
}

int MySporderViewController::numberOfRows(TableView* tableView, int) {
    // The table pointer decides which list answers, because this controller serves both tables.
    return int(tableView == m_resultsView ? m_resultData.size() : m_dataSource.size());
}

TableViewCell* MySporderViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    const bool inResults = tableView == m_resultsView;
    auto* cell = static_cast<MySporderListViewCell*>(tableView->dequeueReusableCell(kSporderCellId));
    const QList<SporderList>& rows = inResults ? m_resultData : m_dataSource;
    // The callback keeps only the table's side; rowButton looks the row up again when tapped and
    // checks its bounds, since the list can change between drawing and tapping.
    cell->setDataWith(rows.at(ip.row), ip, [this, inResults](int button, const IndexPath& at) {
        rowButton(button, at, inResults);
    });
    return cell;
}

double MySporderViewController::heightForRow(TableView*, const IndexPath&) {
    return MySporderListViewCell::kRowHeight;
}

void MySporderViewController::didSelectRow(TableView* tableView, const IndexPath& ip) {
    const QList<SporderList>& rows = tableView == m_resultsView ? m_resultData : m_dataSource;
    // Taps outside the current rows are ignored; the order number goes to the detail segue as
    // sender.
    if (ip.row >= 0 && ip.row < rows.size())
        performSegue(QStringLiteral("sporderdetail"), ns::labelText(rows.at(ip.row).order_sn));
}

void MySporderViewController::rowButton(int button, const IndexPath& ip, bool inResults) {
    const QList<SporderList>& rows = inResults ? m_resultData : m_dataSource;
    if (ip.row < 0 || ip.row >= rows.size())
        return;
    // The order is copied because the lists can be replaced while the action's request runs.
    const SporderList order = rows.at(ip.row);
    switch (SporderActions::actionFor(button, ns::labelText(order.order_type), order.type)) {
    case Action::Cancel: cancelOrder(order, inResults); break;
    case Action::Track: m_operations.pushTracking(order.logistics_company_id, order.logistics_order); break;
    case Action::Pay: performSegue(QStringLiteral("zhifu"), ns::labelText(order.order_sn)); break;
    case Action::ShareGift: SporderOperations::shareGift(order.pay_url, m_operations.hud()); break;
    case Action::Purchase: purchase(order, inResults); break;
    case Action::Ship: m_operations.pushShipping(order.order_sn); break;
    case Action::Remind: m_operations.remind(1000); break;
    case Action::ConfirmReceipt: {
        // Kept in a member because the alert's callback receives only the button index.
        m_nowOrderId = ns::labelText(order.order_sn);
        QPointer<MySporderViewController> self(this);
        Alert::showAlert(QStringLiteral("确认收货"), QString(), QStringLiteral("取消"), {QStringLiteral("确认")},
                         [self](Alert*, int index) {
            if (self)
                self->confirmReceipt(index);
        });
        break;
    }
    case Action::None: break;
    }
}

void MySporderViewController::cancelOrder(const SporderList& order, bool inResults) {
    const QString sn = ns::labelText(order.order_sn);
    QPointer<MySporderViewController> self(this);
    m_operations.send(SporderOperations::Change::Cancel, sn, {{QStringLiteral("order_sn"), sn}},
                      Hud::loadingText(), [self, sn, inResults](const QJsonObject&) {
        if (!self)
            return;
        self->m_operations.hud().dismiss();
        // Cancelling from the results repeats the search when it is still open. Under the all
        // segment the whole list is asked again; in a status segment the row is removed without a
        // request.
        if (inResults && self->m_searching) {
            self->search(self->m_searchBar->text());
        } else if (self->m_type == u"0") {
            self->reload();
        } else {
            // By its number: the rows may have moved while the request ran.
            self->m_dataSource.removeIf([&sn](const SporderList& o) { return ns::labelText(o.order_sn) == sn; });
            self->m_tableView->reloadData();
            self->updateEmptyView(false);
        }
    });
}

void MySporderViewController::purchase(const SporderList& order, bool inResults) {
    const QString sn = ns::labelText(order.order_sn);
    QPointer<MySporderViewController> self(this);
    m_operations.send(SporderOperations::Change::Purchase, sn, {{QStringLiteral("order_sn"), sn}},
                      Hud::loadingText(), [self, inResults](const QJsonObject&) {
        if (!self)
            return;
        self->m_operations.hud().showSuccess(QStringLiteral("采购完成"), Hud::Touches::Block);
        if (inResults && self->m_searching)
            self->search(self->m_searchBar->text());
        else
            self->reload();
    });
}

void MySporderViewController::confirmReceipt(int buttonIndex) {
    // Any index other than 1 leaves the order as it is.
    if (buttonIndex != 1)
        return;
    // The number is copied, so a later tap that overwrites m_nowOrderId cannot change this
    // request.
    const QString sn = m_nowOrderId;
    QPointer<MySporderViewController> self(this);
    m_operations.send(SporderOperations::Change::Complete, sn, {{QStringLiteral("order_sn"), sn}},
                      QStringLiteral("加载中"), [self](const QJsonObject&) {
        if (!self)
            return;
        self->m_operations.hud().showSuccess(QStringLiteral("订单完成"), Hud::Touches::Block);
        self->reload();
    });
}

void MySporderViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    // Both segues receive the order number, passed as the sender, as "order_id".
    if (segue.identifier() == u"sporderdetail" || segue.identifier() == u"zhifu")
        segue.setDestinationValue("order_id", sender.toString());
}
