/*
 * Runs the goods picker. viewDidLoad builds the brand bar holder, the paged table, the search bar
 * with its search display and the empty view, then asks for the brand list. The brand reply builds
 * the bar and loads page one of the first brand. Each brand tap, pull-to-refresh or end of list
 * goes through HandleData or FootData into refreshDataWith, whose replies must match the pager's
 * current ticket before their rows reach m_dataSource. Search text goes to searchTextDidChange,
 * whose replies fill m_resultData only while their serial is the latest. Both tables share this
 * controller as data source and delegate, and rowsOf picks the list by table.
 */
#include "orders/SelectViewController.h"

#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "core/TamselSegmentControl.h"
#include "goods/BrandBar.h"
#include "goods/GoodsEmptyView.h"
#include "goods/GoodsRowActions.h"
#include "goods/SelectViewCell.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/ViewColors.h"

namespace {
// The reuse id under which both the main table and the search results table register
// SelectViewCell, so cellForRow can dequeue it from either table.
const QString kSelectCellId = QStringLiteral("selectview");
} // namespace

SelectViewController::SelectViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("在售商品"));
}

// Detaches this controller as data source and delegate of both tables, so neither table keeps a
// pointer to it once it is gone.
SelectViewController::~SelectViewController() {
    if (m_searchDisplay) {
        m_searchDisplay->setSearchResultsDataSource(nullptr);
        m_searchDisplay->setSearchResultsDelegate(nullptr);
    }
    // m_tableView is still null when viewDidLoad never ran.
    if (m_tableView)
        m_tableView->setDataSource(nullptr), m_tableView->setDelegate(nullptr);
}

void SelectViewController::viewDidLoad() {
    setProperty(NavigationBar::kBackBarButtonTitle, QStringLiteral("返回"));
    ViewColors::setBackgroundColor(this, QColor(240, 240, 243));
    m_brandHolder = new QWidget(this);
    ViewColors::setBackgroundColor(m_brandHolder, Qt::white);
    m_brandHolder->setAutoFillBackground(true);

    m_tableView = new TableView(this);
    m_tableView->registerClass<SelectViewCell>(kSelectCellId);
    m_list.attach(m_tableView, this, this, new QWidget);
    // Pull-to-refresh reloads from page one and reaching the end of the list asks for the next
    // page.
    m_list.onRefresh([this] { HandleData(); });
    m_list.onEndReached([this] { FootData(); });
    m_tableView->setBackgroundColor(QColor(240, 240, 243));

    m_searchBar = new SearchBar;
    m_searchBar->resize(200, 44);
    m_searchBar->setPlaceholder(QStringLiteral("输入商品名字"));
    m_searchBar->setShowsCancelButton(false);
    setTitleView(m_searchBar);
    m_searchDisplay = new SearchDisplayController(m_searchBar, this);
    m_searchDisplay->searchResultsTableView()->registerClass<SelectViewCell>(kSelectCellId);
    m_searchDisplay->setSearchResultsDataSource(this);
    m_searchDisplay->setSearchResultsDelegate(this);
    connect(m_searchBar, &SearchBar::textDidChange, this, &SelectViewController::searchTextDidChange);
    connect(m_searchBar, &SearchBar::searchButtonClicked, this, [this] { m_searchBar->resignFirstResponder(); });
    // While a search is shown, the left bar item is replaced; didEndSearch puts the normal back
    // button back by clearing it.
    connect(m_searchDisplay, &SearchDisplayController::didBeginSearch, this, [this] {
        // An empty button in place of the back button while searching.
        setLeftBarButtonItem(new BarButtonItem(QString(), this));
    });
    connect(m_searchDisplay, &SearchDisplayController::didEndSearch, this, [this] {
        ++m_searchSerial; // answers still on their way are for a search that is over
        m_searchHud.dismiss();
        setLeftBarButtonItem(nullptr);
        // Old results are dropped so the next search starts from an empty result table.
        m_resultData.clear();
        m_searchDisplay->searchResultsTableView()->reloadData();
    });

    m_tianView = new GoodsEmptyView(m_tableView->viewport());
    // The empty view is tied to the paged list and only counts as empty while m_dataSource has no
    // rows.
    m_tianView->serveAsEmptyView(m_list, QStringLiteral("nogood.png"),
                                 QStringLiteral("现在还没有商品？点击待售上架商品。添加自己喜欢的商品吧!"),
                                 [this] { return m_dataSource.isEmpty(); });
    m_tianView->hide();
    // Lays out once here, because a resize may have come before any of these views existed.
    layoutViews();
    // Everything else waits for the brand list: its reply builds the bar and loads the first page.
    loadBrands();
}

void SelectViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

void SelectViewController::layoutViews() {
    // resizeEvent can arrive before viewDidLoad, when there are no views to place yet.
    if (!m_tableView)
        return;
    m_brandHolder->setGeometry(0, 0, width(), kBrandBar);
    if (m_segmentControl)
        m_segmentControl->setGeometry(0, 0, width(), kBrandBar);
    // The table sits under the 36-high brand bar: in a 600-high controller it starts at y 36 and
    // is 564 high; a controller lower than 36 gives it height 0.
    m_tableView->setGeometry(0, kBrandBar, width(), qMax(0, height() - kBrandBar));
    m_tianView->setGeometry(m_tableView->viewport()->rect());
}

void SelectViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Any empty or offline state left from an earlier visit is hidden when the screen comes back.
    m_list.hideEmpty();
}

void SelectViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Both HUDs are dismissed so no loading overlay stays over the next screen.
    m_hud.dismiss();
    m_searchHud.dismiss();
}

// --- brands ----------------------------------------------------------------------------------

void SelectViewController::loadBrands() {
    // The reply may come after the controller is gone; QPointer turns null then and the reply is
    // ignored.
    QPointer<SelectViewController> self(this);
    NetApi::defaultNetApi().postBrandlist({}, [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // The "全部商品" entry with cat id "0" always comes first, so the bar is built even when the
        // brand request fails and buildBrandBar always has a first entry.
        QList<CatList> brands{CatList(QStringLiteral("0"), QStringLiteral("全部商品"))};
        // acceptOrShowError shows its own error; only a transport failure (ok false) also marks
        // the list offline, while a server refusal keeps just the "all" entry.
        if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            brands += CatList::setDataParams(reply);
        else if (!ok)
            self->m_list.showEmpty(PagedTable::Empty::Offline);
        self->buildBrandBar(brands);
    });
}

void SelectViewController::buildBrandBar(const QList<CatList>& brands) {
    m_brands = brands;
    // The old bar is deleted later; the QPointer member turns null once it is.
    if (m_segmentControl)
        m_segmentControl->deleteLater();
    QPointer<SelectViewController> self(this);
    m_segmentControl = BrandBar::make(brands, QRectF(0, 0, width(), kBrandBar),
                                      [self](int i) {
                                          if (self)
                                              self->selectBrand(i);
                                      },
                                      m_brandHolder);
    // The first brand, "全部商品" on the load path, is the one shown first.
    m_catId = brands.first().cat_id;
    HandleData();
}

void SelectViewController::selectBrand(int index) {
    // An index outside m_brands is ignored, leaving the current brand and its rows.
    if (index < 0 || index >= m_brands.size())
        return;
    m_catId = m_brands.at(index).cat_id;
    HandleData();
}

// --- the list --------------------------------------------------------------------------------

void SelectViewController::HandleData() {
    // The old brand's rows are cleared at once so they do not show while the new first page loads.
    m_dataSource.clear();
    m_tableView->reloadData();
    // reset starts the pager over and hands out the first page's ticket; older tickets stop being
    // current, so their replies are dropped.
    refreshDataWith(m_list.pager().reset());
}

void SelectViewController::FootData() {
    // requestPage gives a ticket only when the pager allows another page; otherwise the end of the
    // list does nothing.
    if (const auto ticket = m_list.pager().requestPage()) {
        refreshDataWith(*ticket);
        m_tableView->reloadData();
    }
}

void SelectViewController::refreshDataWith(const Pager::Ticket& ticket) {
    // Touches are blocked while a page loads.
    m_hud.showWorking(Hud::loadingText(), Hud::Touches::Block);
    const QVariantMap params{{QStringLiteral("page_num"), QString::number(ticket.page)},
                             {QStringLiteral("per_num"), QString::number(kPerPage)},
                             {QStringLiteral("type"), QStringLiteral("1")},
                             {QStringLiteral("brand_id"), m_catId}};
    QPointer<SelectViewController> self(this);
    NetApi::defaultNetApi().postProductlist(params, [self, ticket](bool ok, const QJsonObject& reply) {
        if (!self || !self->m_list.isCurrent(ticket))
            return; // a page of an older brand or refresh
        self->m_hud.dismiss();
        // On failure the pager is told whether the network itself failed (ok false) or the server
        // refused.
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
            self->m_list.pageFailed(ticket, !ok);
        } else {
            const QJsonValue data = Envelope::data(reply);
            // A first page replaces the rows instead of being appended to them.
            if (ticket.page == self->m_list.pager().firstPage())
                self->m_dataSource.clear();
            self->m_dataSource += GoodManager::setDataSource(data);
            // More pages are expected only when "total" equals the page size: a total of 20 keeps
            // paging on, 13 ends it.
            const int total = ns::intValue(ModelList::member(data, QStringLiteral("total")));
            self->m_list.pageLoaded(ticket, total == kPerPage);
        }
        // finish runs after both success and failure, so the refresh control always stops.
        self->m_list.finish();
    });
}

// --- search ----------------------------------------------------------------------------------

void SelectViewController::searchTextDidChange(const QString& text) {
    // Each text takes a new serial: "a" might get 5 and "ab" 6, and the reply carrying 5 is then
    // dropped.
    const quint64 serial = ++m_searchSerial;
    m_searchHud.showWorking(Hud::loadingText());
    QPointer<SelectViewController> self(this);
    // A search asks for one batch of up to 50 goods by name, with no page number.
    NetApi::defaultNetApi().postProductlist(
        {{QStringLiteral("per_num"), QString::number(kSearchSize)},
         {QStringLiteral("type"), QStringLiteral("1")},
         {QStringLiteral("product_name"), text}},
        [self, serial](bool ok, const QJsonObject& reply) {
            if (!self || serial != self->m_searchSerial)
                return; // an older text's answer
            self->m_searchHud.dismiss();
            // A failed search keeps the previous results; the result table is reloaded either way.
            if (self->m_searchHud.acceptOrShowError(ok, reply, Envelope::networkError()))
                self->m_resultData = GoodManager::setDataSource(Envelope::data(reply));
            self->m_searchDisplay->searchResultsTableView()->reloadData();
        });
}

// --- rows ------------------------------------------------------------------------------------

const QList<GoodManager>& SelectViewController::rowsOf(TableView* table) const {
    // The search results table reads m_resultData and any other table reads m_dataSource.
    return m_searchDisplay && table == m_searchDisplay->searchResultsTableView() ? m_resultData : m_dataSource;
}

int SelectViewController::numberOfRows(TableView* table, int) { return int(rowsOf(table).size()); }

TableViewCell* SelectViewController::cellForRow(TableView* table, const IndexPath& ip) {
    // The cast gives null when the dequeued cell is not a SelectViewCell; such a cell is returned
    // unfilled.
    auto* cell = qobject_cast<SelectViewCell*>(table->dequeueReusableCell(kSelectCellId));
    const QList<GoodManager>& rows = rowsOf(table);
    // A row outside the list leaves the cell as dequeued.
    if (cell && ip.row >= 0 && ip.row < rows.size())
        cell->setDataWith(rows.at(ip.row));
    return cell;
}

void SelectViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    // The row is deselected first, so it does not stay highlighted even when the tap is ignored.
    table->deselectRow(ip);
    const QList<GoodManager>& rows = rowsOf(table);
    if (ip.row < 0 || ip.row >= rows.size())
        return;
    pick(rows.at(ip.row));
}

void SelectViewController::pick(const GoodManager& row) {
    // Goods whose stock reads as 0 cannot be picked; the tap does nothing.
    if (ns::intValue(row.stock) == 0)
        return;
    GoodsRowActions::openSpecSheet(this, this, row);
}

// Called once the spec sheet has added goods to the cart; the ask's confirming answer pops this
// picker back to the order screen.
void SelectViewController::tongZhi() {
    QPointer<SelectViewController> self(this);
    GoodsRowActions::askAfterCartAdd([self] {
        // The picker may already be closed or off the navigation stack by then, so both are
        // checked.
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
}
