/*
 * Runs the shop tab: a header with the shop's data and three segments, a bar of brands beneath,
 * and a paged list of the shown segment's goods with a panel for an empty list. Loading runs
 * segment, then brand list, then first brand, then pages. xuanze clears rows and asks brands;
 * handleBrandList builds the bar and calls HandleData, which resets the pager and asks page 1, and
 * FootData asks further pages. Each request carries a serial or pager ticket, and a reply whose
 * serial or ticket is no longer current is dropped. viewWillAppear reloads counts and shop info,
 * and first drops everything when the session generation has changed.
 */
#include "goods/GoodsManageViewController.h"

#include "core/DravikWebViewController.h"
#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "goods/AllGoodsViewCell.h"
#include "goods/BrandBar.h"
#include "goods/GoodManagerViewCell.h"
#include "goods/GoodsEmptyView.h"
#include "goods/GoodsRowActions.h"
#include "goods/SearchViewController.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Popover.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "platform/uikit/Style.h"

#include <QPainter>
#include <QPushButton>

namespace {


// The popover's menu: a dark translucent panel with three plain entries and white rules.
class PopoverMenu : public QWidget {
public:
    // 105 high to hold three 30-high entries at y 0, 35 and 70, with rules at y 32 and 67 between
    // them.
    PopoverMenu() {
        resize(100, 105);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background: rgba(0,0,0,77);"));
    }
    // Each entry is a child of the menu and goes with it.
    QPushButton* entry(const QString& title, int y) {
        auto* b = new Button(title, this);
        b->setGeometry(0, y, 100, 30);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 14px; border: none;"
                                        " background: transparent; }"));
        return b;
    }
    void rule(int y) {
        auto* line = new QWidget(this);
        line->setGeometry(0, y, 100, 1);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("background: white;"));
    }
};

} // namespace

// The shelf runner is given m_hud by address, so its messages appear on this screen's HUD.
GoodsManageViewController::GoodsManageViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent), m_shelf(new GoodsShelf::Runner(this, &m_hud)) {}

// Counts over 99 are capped in the title: 150 gives "base(99+)", 7 gives "base(7)".
QString GoodsManageViewController::countTitle(const QString& base, const QJsonValue& count) {
    if (ns::intValue(count) > 99)
        return QStringLiteral("%1(99+)").arg(base);
    return QStringLiteral("%1(%2)").arg(base, ns::text(count));
}

void GoodsManageViewController::viewDidLoad() {
    // Remembered so viewWillAppear can tell that a sign-out happened while the tab was away.
    m_session = SessionHooks::sessionGeneration();
    const int w = Window::screenSizeOf(this).width();
    TableView* table = tableView();
    GoodsSegmentRows::prepareTable(table);

    setTitle(QStringLiteral("店铺"));
    m_barButton1 = new BarButtonItem(::Style::picture("more"), this);
    m_searchButton = new BarButtonItem(::Style::picture("searchItem"), this);
    setRightBarButtonItems({m_barButton1, m_searchButton});
    m_barButton2 = new BarButtonItem(::Style::picture("shopSetting"), this);
    setLeftBarButtonItem(m_barButton2);
    connect(m_barButton1, &BarButtonItem::triggered, this, &GoodsManageViewController::upData);
    connect(m_searchButton, &BarButtonItem::triggered, this, &GoodsManageViewController::searchtoDo);
    connect(m_barButton2, &BarButtonItem::triggered, this, &GoodsManageViewController::setting);

    // The header is a 9:26 band plus 30 px for the segments. At w = 390: 390 * 9 / 26 = 135, plus
    // 30 gives 165, and the segmented control sits at y 135.
    const int headHeight = w * 9 / 26 + 30;
    m_headView = new HeadView(QRect(0, 0, w, headHeight));
    m_headView->setDelegate(this);
    QPointer<GoodsManageViewController> self(this);
    // A non-zero first value opens the shop's share address, read at tap time, so it follows the
    // latest merchant info.
    m_headView->setData(std::nullopt, [self](int preview, int) {
        if (self && preview != 0)
            self->pushBrowser(self->m_shareUrl);
    });
    m_seg = new SegmentedControl({QStringLiteral("在售"), QStringLiteral("售罄"), QStringLiteral("仓库")},
                                 m_headView);
    m_seg->setTintColor(QColor(0, 122, 255));
    m_seg->setAttribute(Qt::WA_StyledBackground);
    m_seg->setStyleSheet(QStringLiteral("background: white;"));
    m_seg->setSelectedSegmentIndex(0);
    m_seg->setGeometry(-2, headHeight - 30, w + 4, 30);
    connect(m_seg, &SegmentedControl::valueChanged, this, &GoodsManageViewController::xuanze);
    table->setTableHeaderView(m_headView);

    m_titleView = new QWidget;
    m_titleView->setAttribute(Qt::WA_StyledBackground);
    m_titleView->setStyleSheet(QStringLiteral("background: white;"));
    m_titleView->resize(w, 70);

    m_refresh = new PullToRefresh(table, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &GoodsManageViewController::HandleData);
    // Dragging to the list's end asks the next page through FootData.
    connect(table, &TableView::scrolledToEndAfterDrag, this, &GoodsManageViewController::FootData);

    // A child of the viewport, so layoutEmptyView has to move it on every scroll and content
    // change to keep it below the header and brand bar.
    m_tianView = new GoodsEmptyView(table->viewport());
    showFirstEmptyView();
    connect(table, &TableView::didScroll, this, [this] { layoutEmptyView(); });
    connect(table, &TableView::contentSizeChanged, this, [this] { layoutEmptyView(); });
    layoutEmptyView();

    // The brand list starts the first page load. An image_resh notification asks for it again,
    // reloading the list.
    createUser();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("image_resh"),
                                                    [this](const auto&) { createUser(); });
}

// The empty list's panel as the tab first shows it, before any list has come.
void GoodsManageViewController::showFirstEmptyView() {
    m_tianView->showState(QStringLiteral("nogood.png"),
                          QStringLiteral("现在还没有商品？点击“ 待售”。添加自己喜欢的商品吧!"));
    m_tianView->setHidden(false);
}

void GoodsManageViewController::layoutEmptyView() {
    if (!m_tianView)
        return;
    // Below the header and the brand bar, wherever the list is scrolled.
    const double top = (m_headView ? m_headView->height() : 0) + 36 - tableView()->contentOffset();
    m_tianView->placeFrom(int(top));
}

void GoodsManageViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Checked before loading, so counts and shop info asked below belong to the current session.
    if (m_session != SessionHooks::sessionGeneration())
        dropSession();
    layoutEmptyView();
    // Counts and shop info are asked again on every appearance; their serials drop replies to
    // earlier asks.
    refreshNum();
    dianpuSource();
}

void GoodsManageViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    // A working HUD left up would otherwise stay over the screen that covers this one.
    m_hud.dismiss();
}

// The tab outlives a sign-out: what the old session showed goes, and the new one loads afresh.
void GoodsManageViewController::dropSession() {
    m_session = SessionHooks::sessionGeneration();
    // Resetting the pager voids page tickets, and bumping the count and shop serials drops replies
    // still owed to the old session.
    m_shelf->forget();
    m_pager.reset();
    ++m_countSerial;
    ++m_shopSerial;
    m_rows.own.clear();
    m_rows.warehouse.clear();
    m_shopInfo = QJsonObject();
    m_shareUrl = QStringLiteral("");
    m_catId = QString();
    removeBrandBar();
    setTitle(QStringLiteral("店铺"));
    m_headView->setData(std::nullopt);
    m_seg->setTitleForSegmentAtIndex(QStringLiteral("在售"), 0);
    m_seg->setTitleForSegmentAtIndex(QStringLiteral("售罄"), 1);
    m_seg->setTitleForSegmentAtIndex(QStringLiteral("仓库"), 2);
    // It starts again as it first loaded: on sale, nothing said of a list yet.
    m_seg->setSelectedSegmentIndex(0);
    m_rows.type = GoodsSegmentRows::typeForSegment(0);
    showFirstEmptyView();
    tableView()->reloadData();
    // Asks a fresh brand list; its new serial also drops any brand reply from before.
    createUser();
}

// --- segments, brands and counts ------------------------------------------------------------

void GoodsManageViewController::xuanze(int index) {
    m_rows.type = GoodsSegmentRows::typeForSegment(index);
    // A page still on its way belongs to the segment left behind.
    m_pager.reset();
    m_rows.own.clear();
    m_rows.warehouse.clear();
    tableView()->reloadData();
    // Blocks touches until handleBrandList or the page reply dismisses the HUD.
    m_hud.showWorking(Hud::loadingText(), Hud::Touches::Block);
    createUser();
    // Counts are refreshed so the segment titles match the list about to load.
    refreshNum();
}

void GoodsManageViewController::createUser() {
    const quint64 serial = ++m_brandSerial;
    // Taken at request time. It decides whether the all-goods entry is added and which parser
    // reads the reply, even if the segment changes before the reply.
    const bool own = !isWarehouse();
    QPointer<GoodsManageViewController> self(this);
    NetApi::defaultNetApi().postBrandlist({}, [self, serial, own](bool ok, const QJsonObject& reply) {
        // Quick segment switches: only the answer to the latest request counts.
        if (!self || serial != self->m_brandSerial)
            return;
        self->handleBrandList(own, ok, reply);
    });
}

void GoodsManageViewController::handleBrandList(bool own, bool ok, const QJsonObject& reply) {
    QList<CatList> list;
    // The all-goods entry, id "0", is added only for non-warehouse segments. Such a list is never
    // empty, so even a failed brand request still loads a first page.
    if (own)
        list.append(CatList(QStringLiteral("0"), QStringLiteral("全部商品")));
    if (!ok) {
        m_hud.showError(Envelope::networkError());
        tianjiashop2();
    } else if (Envelope::isSuccess(reply)) {
        list += own ? CatList::setDataParams(reply) : CatList::setDataParamSupplier(reply);
    } else {
        m_hud.showError(Envelope::message(reply));
    }
    // The bar is rebuilt on every current reply, failed ones included.
    removeBrandBar();
    m_brands = list;
    QPointer<GoodsManageViewController> self(this);
    m_segmentControl = BrandBar::make(
        list, QRectF(0, 0, m_titleView->width(), 36),
        [self](int i) {
            // Checked against m_brands, which removeBrandBar empties, so a tap on a bar being
            // replaced finds no brand.
            if (!self || i < 0 || i >= self->m_brands.size())
                return;
            self->m_catId = self->m_brands.at(i).cat_id;
            self->m_hud.showWorking(QStringLiteral("加载中"), Hud::Touches::Block);
            self->HandleData();
        },
        m_titleView);
    if (!list.isEmpty()) {
        // The first brand (all goods, for non-warehouse segments) is chosen by default.
        m_catId = list.first().cat_id;
        // Only while on top: a covered tab loads its list without blocking the screen above.
        if (Hud::mayShowFor(this))
            m_hud.showWorking(QStringLiteral("加载中"), Hud::Touches::Block);
        HandleData();
        return;
    }
    // No brand to show: nothing loads, so nothing else would lift the blocking HUD.
    m_catId = QString();
    m_pager.reset();
    if (isWarehouse())
        m_rows.warehouse.clear();
    else
        m_rows.own.clear();
    m_hud.dismiss();
    // A network failure already showed the no-network panel; the goods panel replaces it only when
    // a reply came back.
    if (ok)
        tianjiashop();
    tableView()->reloadData();
}

// Its brands go with the bar; the next brand list brings a new one.
void GoodsManageViewController::removeBrandBar() {
    m_brands.clear();
    if (m_segmentControl) {
        m_segmentControl->hide();
        // Hidden at once and deleted by the event loop.
        m_segmentControl->deleteLater();
    }
    m_segmentControl = nullptr;
}

void GoodsManageViewController::refreshNum() {
    const quint64 serial = ++m_countSerial;
    QPointer<GoodsManageViewController> self(this);
    NetApi::defaultNetApi().postCount({}, [self, serial](bool ok, const QJsonObject& reply) {
        // A failed count leaves the segment titles as they were.
        if (!self || serial != self->m_countSerial || !ok || !Envelope::isSuccess(reply))
            return;
        const QJsonObject data = Envelope::data(reply).toObject();
        // in_sale goes to segment 0, sold_out to 1, for_sale to 2.
        self->m_seg->setTitleForSegmentAtIndex(countTitle(QStringLiteral("在售"), data.value(QLatin1String("in_sale"))), 0);
        self->m_seg->setTitleForSegmentAtIndex(countTitle(QStringLiteral("售罄"), data.value(QLatin1String("sold_out"))), 1);
        self->m_seg->setTitleForSegmentAtIndex(countTitle(QStringLiteral("仓库"), data.value(QLatin1String("for_sale"))), 2);
    });
}

void GoodsManageViewController::dianpuSource() {
    const quint64 serial = ++m_shopSerial;
    QPointer<GoodsManageViewController> self(this);
    NetApi::defaultNetApi().postMerchantinfo({}, [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_shopSerial)
            return;
        // The header and title change only when acceptOrShowError lets the reply through;
        // otherwise the old shop data stays.
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        const QJsonObject data = Envelope::data(reply).toObject();
        self->m_headView->setData(data);
        // Kept for the header's preview tap and the popover's preview entry.
        self->m_shareUrl = ns::labelText(data.value(QLatin1String("url")));
        // Passed to shop settings by prepareForSegue.
        self->m_shopInfo = data;
        self->setTitle(ns::labelText(data.value(QLatin1String("merchant_name"))));
    });
}

// --- the list ------------------------------------------------------------------------------

void GoodsManageViewController::HandleData() {
    // A full refresh: both lists are emptied, and the reset pager hands out the ticket for the
    // first page.
    m_rows.own.clear();
    m_rows.warehouse.clear();
    refreshDataWith(m_pager.reset());
}

void GoodsManageViewController::FootData() {
    // No ticket means no further page may be asked, and nothing happens.
    if (auto ticket = m_pager.requestPage()) {
        refreshDataWith(*ticket);
        tableView()->reloadData();
    }
}

void GoodsManageViewController::refreshDataWith(const Pager::Ticket& ticket) {
    QVariantMap params{{QStringLiteral("page_num"), QString::number(ticket.page)},
                       {QStringLiteral("per_num"), QString::number(kPerPage)}};
    // A null m_catId, set by dropSession or by an empty brand list, sends no brand filter. The
    // all-goods entry sends "0".
    if (!m_catId.isNull())
        params.insert(QStringLiteral("brand_id"), m_catId);
    // Taken at request time, so the reply fills the list it was asked for even if the segment
    // changes.
    const bool warehouse = isWarehouse();
    QPointer<GoodsManageViewController> self(this);
    auto complete = [self, ticket, warehouse](bool ok, const QJsonObject& reply) {
        if (!self || !self->m_pager.isCurrent(ticket))
            return; // superseded by a refresh, a brand or a segment change
        if (!ok) {
            self->m_pager.fail(ticket);
            self->m_hud.showError(Envelope::networkError());
            // Rows already shown stay; the no-network panel shows only when the shown segment has
            // none.
            self->tianjiashop2();
        } else if (Envelope::isSuccess(reply)) {
            self->m_hud.dismiss();
            const QJsonValue data = Envelope::data(reply);
            // Rows go into the list chosen by the warehouse flag captured at request time.
            self->m_rows.take(warehouse, data, true);
            const int total = ns::intValue(ModelList::member(data, QStringLiteral("total")));
            // Another page is expected only when the reported total equals kPerPage. A shorter
            // total marks this page as the last.
            self->m_pager.accept(ticket, total == kPerPage);
            self->tianjiashop();
        } else {
            self->m_pager.fail(ticket);
            self->m_hud.showError(Envelope::message(reply));
            self->tianjiashop();
        }
        // Every outcome ends the pull-to-refresh and redraws the list.
        self->m_refresh->endRefreshing();
        self->tableView()->reloadData();
    };
    // Only the warehouse shows its HUD here, and only while on top; other loads get theirs from
    // xuanze or the brand bar.
    if (warehouse && Hud::mayShowFor(this))
        m_hud.showWorking(Hud::loadingText());
    m_rows.fetch(params, complete);
}

void GoodsManageViewController::tianjiashop() {
    QString text;
    // m_rows.type chooses the text; any type other than "1" and "3" gets the third one.
    if (m_rows.type == QLatin1String("1"))
        text = QStringLiteral("现在还没有商品？点击待售上架商品。添加自己喜欢的商品吧!");
    else if (m_rows.type == QLatin1String("3"))
        text = QStringLiteral("无售罄商品!");
    else
        text = QStringLiteral("商品已全部上架!");
    m_tianView->showState(QStringLiteral("nogood.png"), text);
    // The panel shows only while the shown segment has no rows.
    m_tianView->setHidden(m_rows.count() > 0);
}

void GoodsManageViewController::tianjiashop2() {
    m_tianView->showState(QStringLiteral("nonet.png"), QStringLiteral("请检查网络连接"));
    // The shown segment's rows decide, not the on-sale rows in every segment.
    m_tianView->setHidden(m_rows.count() > 0);
}

// The table's questions all go to m_rows, which answers for the shown segment.
int GoodsManageViewController::numberOfRows(TableView*, int) { return m_rows.count(); }

double GoodsManageViewController::heightForRow(TableView*, const IndexPath&) { return m_rows.rowHeight(); }

TableViewCell* GoodsManageViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    return m_rows.cell(tv, ip, this);
}

void GoodsManageViewController::didSelectRow(TableView*, const IndexPath& ip) { m_rows.openRow(this, ip.row); }

// --- row actions ---------------------------------------------------------------------------

void GoodsManageViewController::goodManagerAction(int code, const GoodManager& row) {
    // After a shelf request succeeds, the list is redrawn, the empty panel updated, counts asked
    // again and the request's message shown.
    m_rows.ownAction(this, this, m_shelf, code, row, [this](const GoodsShelf::Request& request) {
        tableView()->reloadData();
        tianjiashop();
        refreshNum();
        m_hud.showSuccess(request.successMessage);
    });
}

void GoodsManageViewController::warehouseAction(int code, const Goods& row) {
    m_rows.warehouseAction(this, m_shelf, code, row, [this](const GoodsShelf::Request& request) {
        refreshNum();
        tableView()->reloadData();
        tianjiashop();
        m_hud.showSuccess(request.successMessage);
    });
}

// --- navigation ----------------------------------------------------------------------------

void GoodsManageViewController::pushBrowser(const QString& address) {
    GoodsRowActions::openPage(this, address);
}

void GoodsManageViewController::upData() {
    // A tap while the menu is open does nothing.
    if (m_popover && m_popover->isVisible())
        return;
    auto* menu = new PopoverMenu;
    connect(menu->entry(QStringLiteral("发布商品"), 0), &QPushButton::clicked, this, &GoodsManageViewController::clickBtn1);
    connect(menu->entry(QStringLiteral("店铺预览"), 35), &QPushButton::clicked, this, &GoodsManageViewController::clickBtn2);
    connect(menu->entry(QStringLiteral("邀请码输入"), 70), &QPushButton::clicked, this, &GoodsManageViewController::clickBtn3);
    menu->rule(32);
    menu->rule(67);
    if (!m_popover)
        m_popover = new Popover(this);
    // Shown on the tab bar controller, or else the window, so the menu can lie over more than this
    // view.
    QWidget* host = tabBarController() ? static_cast<QWidget*>(tabBarController()) : window();
    // Under the right end of the navigation bar, opening downward.
    const QPoint point = mapTo(host, QPoint(width() - 30, 0));
    m_popover->showAtPoint(point, host, menu, Popover::Direction::Down);
}

void GoodsManageViewController::clickBtn1() {
    // The menu closes before the next screen opens; each entry does the same.
    if (m_popover)
        m_popover->dismiss();
    performSegue(QStringLiteral("fabu"));
}

void GoodsManageViewController::clickBtn2() {
    if (m_popover)
        m_popover->dismiss();
    pushBrowser(m_shareUrl);
}

void GoodsManageViewController::clickBtn3() {
    if (m_popover)
        m_popover->dismiss();
    performSegue(QStringLiteral("yaoqingma"));
}

void GoodsManageViewController::setting() { performSegue(QStringLiteral("shopset")); }

// A tap on the header image goes to shop settings.
void GoodsManageViewController::headImageClick() { setting(); }

void GoodsManageViewController::searchtoDo() {
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto* search = new SearchViewController;
    // The search screen hides the tab bar while it is pushed.
    search->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(search, true);
}

void GoodsManageViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant&) {
    // Shop settings get the last merchant info. After a sign-out this is an empty object until new
    // info arrives.
    if (segue.identifier() == QLatin1String("shopset"))
        segue.setDestinationValue("dict", m_shopInfo);
}

void GoodsManageViewController::tongZhi() {
    GoodsRowActions::askAfterCartAdd(&GoodsRowActions::selectCartTab);
}
