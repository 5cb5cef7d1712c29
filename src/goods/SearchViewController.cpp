/*
 * A searchable goods list. viewDidLoad puts a search bar in the navigation title and a segmented
 * control in the table's section header, and text changes, pull-to-refresh and segment changes all
 * end in search. search sends one page through m_rows with a numbered callback, and only the reply
 * with the newest number updates the rows. The table delegate methods and the row actions forward
 * to m_rows, with m_shelf doing the shelf requests and m_hud reporting progress.
 */
#include "goods/SearchViewController.h"

#include "core/Envelope.h"
#include "goods/GoodsRowActions.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Window.h"

#include <QPointer>

SearchViewController::SearchViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent), m_shelf(new GoodsShelf::Runner(this, &m_hud)) {}

void SearchViewController::viewDidLoad() {
    const int w = Window::screenSizeOf(this).width();
    m_searchbar = new SearchBar;
    m_searchbar->resize(w - 40, 44);
    m_searchbar->setShowsCancelButton(true);
    connect(m_searchbar, &SearchBar::textDidChange, this, &SearchViewController::search);
    connect(m_searchbar, &SearchBar::cancelButtonClicked, this, &SearchViewController::cancel);
    setTitleView(m_searchbar);

    TableView* table = tableView();
    GoodsSegmentRows::prepareTable(table);
    m_titleView = new QWidget;
    m_titleView->setAttribute(Qt::WA_StyledBackground);
    m_titleView->setStyleSheet(QStringLiteral("background: white;"));
    // This widget is returned as the section header, which heightForHeader makes 40 points high.
    m_titleView->resize(w, 30);
    m_seg = new SegmentedControl({QStringLiteral("在售"), QStringLiteral("售罄"), QStringLiteral("仓库")},
                                 m_titleView);
    m_seg->setSelectedSegmentIndex(0);
    m_seg->setTintColor(QColor(153, 153, 153));
    m_seg->setGeometry(10, 10, w - 20, 25);
    connect(m_seg, &SegmentedControl::valueChanged, this, &SearchViewController::changeType);
    m_refresh = new PullToRefresh(table, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &SearchViewController::search);
    // The first page loads at once, with the bar's initial text.
    search();
}

void SearchViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    m_searchbar->becomeFirstResponder();
}

void SearchViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("image_resh"));
}

void SearchViewController::changeType(int index) {
    // The blocking HUD keeps touches out until the new segment's reply comes back.
    m_rows.type = GoodsSegmentRows::typeForSegment(index);
    m_hud.showWorking(Hud::loadingText(), Hud::Touches::Block);
    search();
}

void SearchViewController::cancel() {
    m_searchbar->resignFirstResponder();
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void SearchViewController::search() {
    QVariantMap params{{QStringLiteral("per_num"), QString::number(kPerPage)}};
    const QString text = m_searchbar->text();
    // Only a null text leaves product_name out; an empty string from a cleared bar is still sent.
    if (!text.isNull())
        params.insert(QStringLiteral("product_name"), text);
    // Captured with the request, so the reply is filed under the segment it was asked for.
    const bool warehouse = m_rows.isWarehouse();
    // Each call bumps the counter: if keystrokes send requests 5 and 6 and the reply to 5 arrives
    // last, it is ignored.
    const quint64 serial = ++m_serial;
    QPointer<SearchViewController> self(this);
    auto complete = [self, serial, warehouse](bool ok, const QJsonObject& reply) {
        // Only the answer to the latest text and segment is shown.
        if (!self || serial != self->m_serial)
            return;
        if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
            self->m_hud.dismiss();
            self->m_rows.take(warehouse, Envelope::data(reply), false);
        }
        // Reached on failure as well, so the refresh control stops and the table redraws with the
        // earlier rows kept.
        self->m_refresh->endRefreshing();
        self->tableView()->reloadData();
    };
    if (warehouse)
        m_hud.showWorking(Hud::loadingText());
    m_rows.fetch(params, complete);
}

int SearchViewController::numberOfRows(TableView*, int) { return m_rows.count(); }

double SearchViewController::heightForRow(TableView*, const IndexPath&) { return m_rows.rowHeight(); }

TableViewCell* SearchViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    return m_rows.cell(tv, ip, this);
}

void SearchViewController::didSelectRow(TableView*, const IndexPath& ip) { m_rows.openRow(this, ip.row); }

void SearchViewController::goodManagerAction(int code, const GoodManager& row) {
    // The keyboard goes away before the action runs.
    m_searchbar->resignFirstResponder();
    // On success the table is reloaded and the request's success message is shown.
    m_rows.ownAction(this, this, m_shelf, code, row, [this](const GoodsShelf::Request& request) {
        tableView()->reloadData();
        m_hud.showSuccess(request.successMessage);
    });
}

void SearchViewController::warehouseAction(int code, const Goods& row) {
    m_searchbar->resignFirstResponder();
    m_rows.warehouseAction(this, m_shelf, code, row, [this](const GoodsShelf::Request& request) {
        tableView()->reloadData();
        m_hud.showSuccess(request.successMessage);
    });
}

void SearchViewController::tongZhi() {
    QPointer<SearchViewController> self(this);
    // The callback pops the search without animation and then selects the cart tab; the tab switch
    // happens even if this controller is already gone.
    GoodsRowActions::askAfterCartAdd([self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(false);
        GoodsRowActions::selectCartTab();
    });
}
