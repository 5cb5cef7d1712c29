/*
 * Shows the granted goods page by page, filtered by a brand bar, with a search field in the
 * navigation bar and a button on each row to put a product on sale. viewDidLoad builds the table,
 * empty view and search, then asks for the brand list. brandsArrived builds the bar with "全部"
 * first and starts the first page. Late answers are dropped through Pager tickets for pages and
 * m_searchSerial for searches; m_putting blocks a repeated on-sale press. Both tables share the
 * row methods, which pick m_resultData or m_dataSource by which table asks.
 */
#include "goods/AllGoodsTableViewController.h"

#include "core/Envelope.h"
#include "core/FootView.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "core/TamselSegmentControl.h"
#include "goods/AllGoodsViewCell.h"
#include "goods/BrandBar.h"
#include "goods/GoodsEmptyView.h"
#include "goods/GoodsRowActions.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/StoryboardSegue.h"

namespace {
// Height of the brand bar; the table starts directly below it.
constexpr int kBarHeight = 36;
} // namespace

AllGoodsTableViewController::AllGoodsTableViewController(QWidget* parent) : ViewController(parent) {}

TableView* AllGoodsTableViewController::searchResultsTableView() const {
    // Null before viewDidLoad; numberOfRows and cellForRow compare the asking table against it.
    return m_search ? m_search->searchResultsTableView() : nullptr;
}

void AllGoodsTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("全部商品"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AllGoodsTableViewController { background: rgb(240,240,243); }"));

    m_table = new TableView(this);
    m_table->registerClass<AllGoodsViewCell>(QLatin1String(AllGoodsViewCell::kReuseIdentifier));
    m_table->setSeparatorsVisible(false);
    m_table->setBackgroundColor(QColor(240, 240, 243));
    // The foot view's lodingType is set to 0 while more pages may come, and to 1 at the end or
    // after a network failure.
    m_footView = new FootView;
    m_footView->resize(width(), FootView::kHeight);
    m_list.attach(m_table, this, this, m_footView);
    m_list.onRefresh([this] { HandleData(); });
    m_list.onEndReached([this] { FootData(); });

    m_tianView = new GoodsEmptyView(m_table->viewport());
    m_tianView->serveAsEmptyView(m_list, QStringLiteral("nogood.png"), QStringLiteral("商品已全部上架！"),
                                 [this] { return m_dataSource.isEmpty(); });
    m_tianView->showState(QStringLiteral("nogood.png"), QStringLiteral("商品已全部上架！"));
    // The empty view stays hidden until m_list, with the isEmpty check, decides to show it.
    m_tianView->hide();

    m_searchBar = new SearchBar;
    m_searchBar->resize(200, 44);
    m_searchBar->setPlaceholder(QStringLiteral("输入商品名字"));
    setTitleView(m_searchBar);
    m_search = new SearchDisplayController(m_searchBar, this);
    m_search->setSearchResultsDataSource(this);
    m_search->setSearchResultsDelegate(this);
    // The results table uses the same cell class and id, because cellForRow dequeues that id from
    // either table.
    searchResultsTableView()->registerClass<AllGoodsViewCell>(QLatin1String(AllGoodsViewCell::kReuseIdentifier));
    searchResultsTableView()->setSeparatorsVisible(false);
    connect(m_search, &SearchDisplayController::didBeginSearch, this, [this] {
        // No way back while searching: the bar's cancel ends the search first.
        setLeftBarButtonItem(new BarButtonItem(QString(), this));
        setHidesBackButton(true);
    });
    connect(m_search, &SearchDisplayController::didEndSearch, this, [this] {
        // The empty left item placed at search start is removed, then deleted once control returns
        // to the event loop.
        if (BarButtonItem* item = leftBarButtonItem()) {
            setLeftBarButtonItem(nullptr);
            item->deleteLater();
        }
        setHidesBackButton(false);
        ++m_searchSerial; // an answer still on its way is for a search that ended
        m_searchHud.dismiss();
        // Results are cleared so the next search starts from nothing.
        m_resultData.clear();
    });
    connect(m_searchBar, &SearchBar::textDidChange, this, &AllGoodsTableViewController::searchText);
    // The brand bar doesn't exist yet; layoutViews skips it until brandsArrived creates it.
    layoutViews();

    QPointer<AllGoodsTableViewController> self(this);
    // Pages wait for the brand list: HandleData is first called from brandsArrived, whatever that
    // request's outcome.
    NetApi::defaultNetApi().getData({{QStringLiteral("c"), QStringLiteral("brandlist")}},
                                    [self](bool ok, const QJsonObject& reply) {
                                        if (self)
                                            self->brandsArrived(ok, reply);
                                    });
}

void AllGoodsTableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Hides a previous empty state while the screen comes back.
    m_list.hideEmpty();
}

void AllGoodsTableViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    m_hud.dismiss();
    m_searchHud.dismiss();
}

void AllGoodsTableViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    m_hud.dismiss();
}

void AllGoodsTableViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

void AllGoodsTableViewController::layoutViews() {
    if (!m_table)
        return;
    if (m_segmentControl)
        m_segmentControl->setGeometry(0, 0, width(), kBarHeight);
    // Example: a height of 600 puts the table at y 36 with height 564. qMax keeps the height from
    // going negative.
    m_table->setGeometry(0, kBarHeight, width(), qMax(0, height() - kBarHeight));
    m_tianView->setGeometry(m_table->viewport()->rect());
}

// --- brands and pages ------------------------------------------------------------------------

void AllGoodsTableViewController::brandsArrived(bool ok, const QJsonObject& reply) {
    // "全部" with cat_id "0" is always first, so even a failed brand request leaves one brand and a
    // valid m_catId.
    QList<CatList> list{CatList(QStringLiteral("0"), QStringLiteral("全部"))};
    if (!ok) {
        m_hud.showError(Envelope::networkError());
        // Offline: the list shows the offline empty state and the foot view shows its end state.
        m_list.showEmpty(PagedTable::Empty::Offline);
        m_footView->lodingType(1);
    } else if (Envelope::isSuccess(reply, Envelope::Error)) {
        // The brands of the granted goods: the seller's own brands would filter to nothing here.
        list += CatList::setDataParamSupplier(reply);
    } else {
        // A refused brand reply still builds the bar with just "全部" and loads goods.
        m_hud.showError(Envelope::message(reply, Envelope::Error));
    }
    m_brands = list;
    QPointer<AllGoodsTableViewController> self(this);
    // Taps reach selectBrand through a weak pointer, so a bar outliving the screen does nothing.
    m_segmentControl = BrandBar::make(list, QRectF(0, 0, width(), kBarHeight),
                                      [self](int i) {
                                          if (self)
                                              self->selectBrand(i);
                                      },
                                      this);
    layoutViews();
    m_catId = list.first().cat_id;
    HandleData();
}

void AllGoodsTableViewController::selectBrand(int index) {
    // Guards against an index outside the brands this bar was built from.
    if (index < 0 || index >= m_brands.size())
        return;
    m_catId = m_brands.at(index).cat_id;
    HandleData();
}

void AllGoodsTableViewController::HandleData() {
    m_dataSource.clear();
    m_footView->lodingType(0);
    // Rows are already cleared; the request goes out before the table redraws empty.
    refreshDataWith(m_list.pager().reset());
    m_table->reloadData();
}

void AllGoodsTableViewController::FootData() {
    if (auto ticket = m_list.pager().requestPage())
        refreshDataWith(*ticket);
}

void AllGoodsTableViewController::refreshDataWith(const Pager::Ticket& ticket) {
    // The loading HUD shows only when Hud::mayShowFor allows it for this screen.
    if (Hud::mayShowFor(this))
        m_hud.showWorking(Hud::loadingText());
    const QVariantMap params{{QStringLiteral("c"), QStringLiteral("productgranted")},
                             {QStringLiteral("page"), QString::number(ticket.page)},
                             {QStringLiteral("per_num"), QString::number(kPerPage)},
                             {QStringLiteral("brand_id"), m_catId}};
    QPointer<AllGoodsTableViewController> self(this);
    NetApi::defaultNetApi().getData(params, [self, ticket](bool ok, const QJsonObject& reply) {
        if (!self || !self->m_list.isCurrent(ticket))
            return; // a refresh or a brand tap came after it
        if (!ok) {
            self->m_hud.showError(Envelope::networkError());
            self->m_list.pageFailed(ticket, true);
            self->m_footView->lodingType(1);
        } else if (Envelope::isSuccess(reply, Envelope::Error)) {
            self->m_hud.dismiss();
            const QJsonValue data = Envelope::data(reply);
            self->m_dataSource += Goods::setDataSource(data);
            // Example: total_num 45 with 45 rows loaded gives more = false, so paging stops and
            // the foot view shows its end state.
            const qint64 total = ns::integerValue(ModelList::member(data, QStringLiteral("total_num")));
            const bool more = total > self->m_dataSource.size();
            self->m_list.pageLoaded(ticket, more);
            self->m_footView->lodingType(more ? 0 : 1);
        } else {
            self->m_hud.showError(Envelope::message(reply, Envelope::Error));
            // A refused page leaves the foot view as it was; only a network failure sets it to the
            // end state.
            self->m_list.pageFailed(ticket, false);
        }
        self->m_list.finish();
    });
}

// --- search ----------------------------------------------------------------------------------

void AllGoodsTableViewController::searchText(const QString& text) {
    // Each text change takes a new serial, so only the answer to the latest text is shown.
    const quint64 serial = ++m_searchSerial;
    m_searchHud.showWorking(Hud::loadingText());
    QPointer<AllGoodsTableViewController> self(this);
    NetApi::defaultNetApi().getData(
        {{QStringLiteral("c"), QStringLiteral("productgranted")}, {QStringLiteral("product_name"), text}},
        [self, serial](bool ok, const QJsonObject& reply) {
            if (!self || serial != self->m_searchSerial)
                return; // the text changed since
            // A refused or failed search keeps the previous results; the table is reloaded either
            // way.
            if (self->m_searchHud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
                self->m_searchHud.dismiss();
                self->m_resultData = Goods::setDataSource(Envelope::data(reply));
            }
            if (TableView* results = self->searchResultsTableView())
                results->reloadData();
        });
}

// --- rows ------------------------------------------------------------------------------------

int AllGoodsTableViewController::numberOfRows(TableView* tv, int) {
    // The search results table gets m_resultData; any other table gets m_dataSource.
    return int(tv == searchResultsTableView() ? m_resultData.size() : m_dataSource.size());
}

TableViewCell* AllGoodsTableViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    auto* cell = static_cast<AllGoodsViewCell*>(
        tv->dequeueReusableCell(QLatin1String(AllGoodsViewCell::kReuseIdentifier)));
    // value() gives a default Goods for an out-of-range row instead of failing.
    const Goods row = (tv == searchResultsTableView() ? m_resultData : m_dataSource).value(ip.row);
    cell->setSecondTitle(QStringLiteral("图片"));
    cell->setSecondForAll(true);
    QPointer<AllGoodsTableViewController> self(this);
    // The cell reports presses with a code: 1 puts the product on sale, 2 opens its detail (see
    // rowAction).
    cell->setDataWith(row, ip, [self](int code, const QString&, const Goods& g) {
        if (self)
            self->rowAction(code, g);
    });
    // Only goods not yet on sale can be taken on sale here.
    cell->shangJiaButton()->setEnabled(ns::intValue(row.is_add) == 0 &&
                                       !m_putting.contains(ns::text(row.product_id)));
    return cell;
}

void AllGoodsTableViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    const QList<Goods>& rows = tv == searchResultsTableView() ? m_resultData : m_dataSource;
    // Rows outside the chosen list are ignored.
    if (ip.row >= 0 && ip.row < rows.size())
        GoodsRowActions::openPage(this, rows.at(ip.row).detail_url);
}

void AllGoodsTableViewController::rowAction(int code, const Goods& row) {
    // Code 1 acts only while is_add is still 0. Code 2 passes product_id on to prepareForSegue.
    // Other codes do nothing.
    if (code == 1) {
        if (ns::intValue(row.is_add) == 0)
            putOnSale(row);
    } else if (code == 2) {
        performSegue(QStringLiteral("todetail"), ns::text(row.product_id));
    }
}

void AllGoodsTableViewController::putOnSale(const Goods& row) {
    const QString id = ns::text(row.product_id);
    // A product whose request is still running can't be sent again; its button is also disabled in
    // cellForRow.
    if (m_putting.contains(id))
        return;
    m_putting.insert(id);
    m_hud.showWorking(Hud::loadingText());
    QPointer<AllGoodsTableViewController> self(this);
    NetApi::defaultNetApi().postUpdateGoods(
        {{QStringLiteral("sp_discount_tpl_product_id"), id}, {QStringLiteral("proportion"), QStringLiteral("0")}},
        [self, id](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            // Removed from m_putting whatever the outcome, so after a failure the button works
            // again.
            self->m_putting.remove(id);
            if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
                self->m_hud.showSuccess(QStringLiteral("上架成功"));
                // A product now on sale leaves the main list, which holds only goods not yet on
                // sale.
                self->m_dataSource.removeIf([&](const Goods& g) { return ns::text(g.product_id) == id; });
                // The search results keep the row, now on sale.
                for (Goods& g : self->m_resultData)
                    if (ns::text(g.product_id) == id)
                        g.is_add = QStringLiteral("1");
                self->m_list.showEmpty(PagedTable::Empty::NoRows);
            }
            // Both tables redraw so the buttons reflect m_putting and the new is_add.
            self->m_table->reloadData();
            if (TableView* results = self->searchResultsTableView())
                results->reloadData();
        });
    // Reloading right away turns the pressed row's button off while the request runs.
    m_table->reloadData();
    if (TableView* results = searchResultsTableView())
        results->reloadData();
}

void AllGoodsTableViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    // The product_id from rowAction becomes the destination's product_id property.
    if (segue.identifier() == QLatin1String("todetail"))
        segue.setDestinationValue("product_id", sender);
}
