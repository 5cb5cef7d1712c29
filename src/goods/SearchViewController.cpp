#include "goods/SearchViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "goods/AllGoodsViewCell.h"
#include "goods/GoodManagerViewCell.h"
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

namespace {
const QString kLoading = QStringLiteral("加载中...");
const QString kNetError = QStringLiteral("网络错误");
} // namespace

SearchViewController::SearchViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent), m_shelf(new GoodsShelf::Runner(this, &m_hud)) {
    tableView()->registerClass<GoodManagerViewCell>(QLatin1String(GoodManagerViewCell::kReuseIdentifier));
    tableView()->registerClass<AllGoodsViewCell>(QLatin1String(AllGoodsViewCell::kReuseIdentifier));
}

void SearchViewController::viewDidLoad() {
    const int w = Window::screenSizeOf(this).width();
    m_searchbar = new SearchBar;
    m_searchbar->resize(w - 40, 44);
    m_searchbar->setShowsCancelButton(true);
    connect(m_searchbar, &SearchBar::textDidChange, this, &SearchViewController::search);
    connect(m_searchbar, &SearchBar::cancelButtonClicked, this, &SearchViewController::cancel);
    setTitleView(m_searchbar);

    TableView* table = tableView();
    table->setSeparatorsVisible(false);
    table->setTableFooterView(new QWidget);
    table->setBackgroundColor(QColor(240, 240, 243));
    m_titleView = new QWidget;
    m_titleView->setAttribute(Qt::WA_StyledBackground);
    m_titleView->setStyleSheet(QStringLiteral("background: white;"));
    m_titleView->resize(w, 30);
    m_seg = new SegmentedControl({QStringLiteral("在售"), QStringLiteral("售罄"), QStringLiteral("仓库")},
                                 m_titleView);
    m_seg->setSelectedSegmentIndex(0);
    m_seg->setTintColor(QColor(153, 153, 153));
    m_seg->setGeometry(10, 8, w - 20, 25);
    connect(m_seg, &SegmentedControl::valueChanged, this, &SearchViewController::changeType);
    m_refresh = new PullToRefresh(table, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &SearchViewController::search);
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
    m_type = index == 0 ? QStringLiteral("1") : index == 1 ? QStringLiteral("3") : QStringLiteral("2");
    m_hud.showWorking(kLoading, Hud::Touches::Block);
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
    if (!text.isNull())
        params.insert(QStringLiteral("product_name"), text);
    const bool warehouse = isWarehouse();
    const quint64 serial = ++m_serial;
    QPointer<SearchViewController> self(this);
    auto complete = [self, serial, warehouse](bool ok, const QJsonObject& reply) {
        // Only the answer to the latest text and segment is shown.
        if (!self || serial != self->m_serial)
            return;
        if (self->m_hud.acceptOrShowError(ok, reply, kNetError)) {
            self->m_hud.dismiss();
            const QJsonValue data = Envelope::data(reply);
            if (warehouse)
                self->m_allSource = Goods::setDataSource(data);
            else
                self->m_dataSource = GoodManager::setDataSource(data);
        }
        self->m_refresh->endRefreshing();
        self->tableView()->reloadData();
    };
    if (warehouse) {
        m_hud.showWorking(kLoading);
        NetApi::defaultNetApi().postSupplierproducts(params, complete);
    } else {
        params.insert(QStringLiteral("type"), m_type == QLatin1String("1") ? QStringLiteral("1")
                                                                           : QStringLiteral("2"));
        NetApi::defaultNetApi().postProductlist(params, complete);
    }
}

int SearchViewController::numberOfRows(TableView*, int) {
    return int(isWarehouse() ? m_allSource.size() : m_dataSource.size());
}

double SearchViewController::heightForRow(TableView*, const IndexPath&) {
    return isWarehouse() ? 175 : GoodManagerViewCell::kRowHeight;
}

TableViewCell* SearchViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    QPointer<SearchViewController> self(this);
    if (isWarehouse())
        return GoodsRowActions::warehouseCell(tv, ip, m_allSource.value(ip.row), [self](int code, const Goods& g) {
            if (self)
                self->warehouseAction(code, g);
        });
    return GoodsRowActions::shelfCell(tv, ip, m_dataSource.value(ip.row), [self](int code, const GoodManager& row) {
        if (self)
            self->goodManagerAction(code, row);
    });
}

void SearchViewController::didSelectRow(TableView*, const IndexPath& ip) {
    if (isWarehouse()) {
        if (ip.row < m_allSource.size())
            GoodsRowActions::openPage(this, m_allSource.at(ip.row).detail_url);
        return;
    }
    if (ip.row >= m_dataSource.size() || ns::intValue(m_dataSource.at(ip.row).stock) == 0)
        return;
    GoodsRowActions::openPage(this, m_dataSource.at(ip.row).detail_url);
}

void SearchViewController::goodManagerAction(int code, const GoodManager& row) {
    m_searchbar->resignFirstResponder();
    switch (code) {
    case 1:
        GoodsRowActions::share(row);
        return;
    case 2: {
        QPointer<SearchViewController> self(this);
        const GoodsShelf::Request request = GoodsShelf::requestFor(row);
        m_shelf->run(request, [self, request](bool ok, const QString& id) {
            if (!self || !ok)
                return;
            GoodsShelf::apply(self->m_dataSource, id);
            self->tableView()->reloadData();
            self->m_hud.showSuccess(request.successMessage);
        });
        return;
    }
    case 3:
        GoodsRowActions::openSpecSheet(this, this, row);
        return;
    default:
        GoodsRowActions::openEditor(this, row.product_id);
    }
}

void SearchViewController::warehouseAction(int code, const Goods& row) {
    m_searchbar->resignFirstResponder();
    if (code == 2) {
        GoodsRowActions::openEditor(this, row.product_id);
        return;
    }
    if (code != 1)
        return;
    QPointer<SearchViewController> self(this);
    const GoodsShelf::Request request = GoodsShelf::requestFor(row);
    m_shelf->run(request, [self, request](bool ok, const QString& id) {
        if (!self || !ok)
            return;
        GoodsShelf::apply(self->m_allSource, request, id);
        self->tableView()->reloadData();
        self->m_hud.showSuccess(request.successMessage);
    });
}

void SearchViewController::tongZhi() {
    QPointer<SearchViewController> self(this);
    GoodsRowActions::askAfterCartAdd([self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(false);
        GoodsRowActions::selectCartTab();
    });
}
