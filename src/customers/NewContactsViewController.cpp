/*
 * Runs the contacts hub, whose three tabs (partners, suppliers, customers) are picked from a
 * drop-down on the title. Partners are read from the shared ContactApi group, or fetched in one
 * large request when that group is empty. They are shown in lettered sections with a side index.
 * Suppliers and customers are loaded page by page, and each request carries a Pager ticket so that
 * replies overtaken by a refresh are dropped. Partner search filters a snapshot on a background
 * worker, one job at a time through a queue. Supplier and customer search asks the server and tags
 * each request with a serial. A session-generation check on appearance and in replies clears
 * everything from an ended session. The "user_info_cd" notification only marks the tabs stale, and
 * they reload on the next appearance.
 */
#include "customers/NewContactsViewController.h"

#include "core/ContactApi.h"
#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "core/SessionHooks.h"
#include "customers/PartnerHandOver.h"
#include "customers/RankingTableViewController.h"
#include "customers/RelationArt.h"
#include "customers/RelationCells.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DropDownMenu.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/SectionIndexView.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

namespace {

const QColor kTint(0, 122, 255);
const QString kMenuCellId = QStringLiteral("menu");
constexpr int kBarHeight = 44;
// The partner-count band under the search bar. The partners tab therefore has a header of 44 + 56
// = 100, and the other tabs only 44.
constexpr int kTagHeight = 56;
// The drop-down is 50 per type, capped at half the screen: with three types and a height of 600 it
// is min(300, 150) = 150.
constexpr double kMenuRowHeight = 50;

// A count of "12" gives "总人数:12人".
QString partnerCountText(const QString& count) { return QStringLiteral("总人数:%1人").arg(count); }

} // namespace

NewContactsViewController::NewContactsViewController(QWidget* parent) : ViewController(parent) {}

NewContactsViewController::~NewContactsViewController() {
    // The tables outlive this part of the object for a moment as children: cut them loose.
    if (m_tableview)
        m_tableview->setDataSource(nullptr), m_tableview->setDelegate(nullptr);
    if (m_menuTableView)
        m_menuTableView->setDataSource(nullptr), m_menuTableView->setDelegate(nullptr);
    // The results table uses this controller too, so it is cut loose in the same way.
    if (m_searchDisplay) {
        m_searchDisplay->setSearchResultsDataSource(nullptr);
        m_searchDisplay->setSearchResultsDelegate(nullptr);
    }
}

// The index into this list is used directly as the tab: the menu row chosen becomes
// m_currentTypeIndex, and updateUI reads the title at that index. Its order therefore has to
// follow the Tab values.
QStringList NewContactsViewController::contactTypes() {
    return {QStringLiteral("合伙人"), QStringLiteral("供应商"), QStringLiteral("客户")};
}

QString NewContactsViewController::placeholderFor(int tab) {
    // Suppliers are searched by merchant name; partners and customers by name or phone.
    return tab == Suppliers ? QStringLiteral("输入供应商名称") : QStringLiteral("输入姓名或手机号");
}

// ---- building the screen ----------------------------------------------------------------------

void NewContactsViewController::viewDidLoad() {
    m_isRefresh = false;
    // viewWillAppear compares this value with the current generation to tell that the session has
    // changed.
    m_generation = SessionHooks::sessionGeneration();
    ViewColors::setBackgroundColor(this, Qt::white);

    m_tableview = new TableView(this);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    // Both the main table and the results table get all three cell classes, because cellForRow
    // dequeues by the current tab from whichever table asks.
    m_tableview->registerClass<WeiShangTableViewCell>(WeiShangTableViewCell::reuseId());
    m_tableview->registerClass<GongYingTableViewCell>(GongYingTableViewCell::reuseId());
    m_tableview->registerClass<KeHuTableViewCell>(KeHuTableViewCell::reuseId());
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_tableview->setTableFooterView(footer);

    m_rankItem = new BarButtonItem(RelationArt::image(QStringLiteral("paihang")), this);
    connect(m_rankItem, &BarButtonItem::triggered, this, &NewContactsViewController::goPaiHangVC);

    m_myIndexTitles = ContactGroup::sectionTitles();
    m_sectionIndex = new SectionIndexView(this);
    // The index starts with the search symbol, so index position 0 means the search bar and
    // position n means section n - 1 (see sectionIndexTouched).
    m_sectionIndex->setTitles(QStringList{SectionIndexView::searchSymbol()} + m_myIndexTitles);
    connect(m_sectionIndex, &SectionIndexView::touched, this,
            &NewContactsViewController::sectionIndexTouched);

    m_contactTypeButton = new Button(this);
    m_contactTypeButton->setFlat(true);
    m_contactTypeButton->setCursor(Qt::PointingHandCursor);
    m_contactTypeButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; font-size: 17px;"
                       " font-weight: bold; color: black; padding: 0 6px; }"));
    connect(m_contactTypeButton, &QPushButton::clicked, this,
            &NewContactsViewController::mapTypeButtonTapped);
    setTitleView(m_contactTypeButton);

    m_menuTableView = new TableView(this);
    // The menu shares this data source and delegate; every table callback checks for
    // m_menuTableView first.
    m_menuTableView->setDataSource(this);
    m_menuTableView->setDelegate(this);
    m_menuTableView->setRowHeight(kMenuRowHeight);
    m_menuTableView->hide();

    // Header: the search bar, then the count band (partners only).
    m_customHeadView = new QWidget;
    ViewColors::setBackgroundColor(m_customHeadView, ::Style::groupedBackground());
    m_customHeadView->setAutoFillBackground(true);
    m_searchBar = new SearchBar(m_customHeadView);
    m_searchBar->setGeometry(0, 0, width(), kBarHeight);
    m_tagView = new QWidget(m_customHeadView);
    m_tagView->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(m_tagView, Qt::white);
    // Hidden until the partner count is known; readPartnerCache and partnersReceived show it
    // again.
    m_tagView->hide();
    m_tagImg = new Label(m_tagView);
    m_tagImg->setGeometry(15, 8, 40, 40);
    m_tagImg->setPixmap(RelationArt::image(QStringLiteral("biaoqian")));
    // Placeholder text until a cache read or a server reply gives the count.
    m_numLable = new Label(QStringLiteral("统计中"), m_tagView);
    m_numLable->setGeometry(70, 18, 200, 20);
    QFont f = m_numLable->font();
    f.setPixelSize(15);
    m_numLable->setFont(f);

    m_buttonAdd = new BarButtonItem(RelationArt::image(QStringLiteral("add")), this);
    connect(m_buttonAdd, &BarButtonItem::triggered, this, &NewContactsViewController::addContatcs);
    m_customerListItem = new BarButtonItem(QStringLiteral("客户管理"), this);
    connect(m_customerListItem, &BarButtonItem::triggered, this, &NewContactsViewController::openCustomerList);
    m_refreshBut = new BarButtonItem(RelationArt::image(QStringLiteral("refresh")), this);
    connect(m_refreshBut, &BarButtonItem::triggered, this, &NewContactsViewController::refreshData);

    m_searchDisplay = new SearchDisplayController(m_searchBar, this);
    TableView* results = m_searchDisplay->searchResultsTableView();
    results->registerClass<WeiShangTableViewCell>(WeiShangTableViewCell::reuseId());
    results->registerClass<GongYingTableViewCell>(GongYingTableViewCell::reuseId());
    results->registerClass<KeHuTableViewCell>(KeHuTableViewCell::reuseId());
    // The same controller serves the results table, and isResults is how each callback tells it
    // apart from the main list.
    m_searchDisplay->setSearchResultsDataSource(this);
    m_searchDisplay->setSearchResultsDelegate(this);
    connect(m_searchBar, &SearchBar::textDidChange, this,
            &NewContactsViewController::searchTextDidChange);
    connect(m_searchBar, &SearchBar::searchButtonClicked, this,
            [this] { m_searchDisplay->setActive(false); });
    connect(m_searchDisplay, &SearchDisplayController::didEndSearch, this,
            &NewContactsViewController::searchDisplayControllerDidEndSearch);

    m_refresh = new PullToRefresh(m_tableview, QStringLiteral("table"));
    // Pulling down reloads the current tab from the start; dragging to the end asks FootData for
    // the next page.
    connect(m_refresh, &PullToRefresh::refresh, this, &NewContactsViewController::HandleData);
    connect(m_tableview, &TableView::scrolledToEndAfterDrag, this, &NewContactsViewController::FootData);

    // The layout is set before updateUI so that the header sizing and the first partner load work
    // with the real width.
    layoutViews();
    updateUI();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("user_info_cd"),
                                                    [this](const Notification&) { updateData(); });
}

void NewContactsViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

void NewContactsViewController::layoutViews() {
    // resizeEvent can arrive before viewDidLoad has built the views.
    if (!m_tableview)
        return;
    m_tableview->setGeometry(rect());
    // The index runs down the right edge below the search bar, and is raised above the table so
    // its touches are not taken by the rows.
    m_sectionIndex->setGeometry(width() - SectionIndexView::kWidth, kBarHeight, SectionIndexView::kWidth,
                                height() - kBarHeight);
    m_sectionIndex->raise();
    m_customHeadView->resize(width(), m_customHeadView->height());
    m_searchBar->setGeometry(0, 0, width(), kBarHeight);
    m_tagView->setGeometry(0, kBarHeight, width(), kTagHeight);
    const int menuHeight = int(std::min(height() / 2.0, kMenuRowHeight * contactTypes().size()));
    m_menuTableView->resize(width(), menuHeight);
}

void NewContactsViewController::setHeaderHeight(int height) {
    m_customHeadView->resize(width(), height);
    // Set again so the table lays its rows out under the new height.
    m_tableview->setTableHeaderView(m_customHeadView);
}

void NewContactsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    // Any session change since the last appearance drops every list. Even a pending refresh is
    // skipped; updateUI then loads the partner tab again.
    if (m_generation != SessionHooks::sessionGeneration()) {
        // Another seller's (or a signed-out) session: nothing of the old one stays on screen.
        m_generation = SessionHooks::sessionGeneration();
        dropSessionData();
        updateUI();
        return;
    }
    if (m_isRefresh)
        HandleData();
}

void NewContactsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Any working or error message belongs to this screen and ends when it leaves.
    m_hud.dismiss();
}

void NewContactsViewController::dropSessionData() {
    // The group is taken from the shared cache as it stands now: it may belong to the new session,
    // or be null.
    m_group = ContactApi::shareInstance().group;
    m_gongyingData.clear();
    m_kehuData.clear();
    m_gPager.reset();
    m_kPager.reset();
    // With every tab marked unloaded, the updateUI that follows reloads the partner tab, and the
    // other tabs reload on their next visit.
    for (bool& loaded : m_loaded)
        loaded = false;
    m_isRefresh = false;
    m_numLable->setText(QStringLiteral("统计中"));
    // The hub starts again on the partners, as it first loads.
    m_currentTypeIndex = Partners;
    m_contactType = Partners;
    if (m_searchDisplay->isActive())
        m_searchDisplay->setActive(false); // empties the results
    m_partnerResults.clear();
    m_supplierResults.clear();
    m_customerResults.clear();
    // The search queue, the snapshots and the serial are all reset, so any filter or server search
    // still running for the old session is ignored when it returns.
    searchContextChanged();
    m_tableview->reloadData();
}

// ---- the tab shown ----------------------------------------------------------------------------

void NewContactsViewController::updateUI() {
    const int tab = m_currentTypeIndex;
    // The title button shows the tab name with a drop-down mark, and it is resized to fit the new
    // text.
    m_contactTypeButton->setText(contactTypes().at(tab) + QStringLiteral(" ▾"));
    m_contactTypeButton->adjustSize();
    setTitle(contactTypes().at(tab));
    // The ranking button exists only on the partners tab.
    setLeftBarButtonItem(tab == Partners ? m_rankItem : nullptr);
    m_searchBar->setPlaceholder(placeholderFor(tab));
    if (tab == Partners)
        m_tagImg->setPixmap(RelationArt::image(QStringLiteral("biaoqian")));
    else if (tab == Customers)
        m_tagImg->setPixmap(RelationArt::image(QStringLiteral("biaoqian2")));
    // Partners get add and refresh, suppliers only add, and customers only the customer-management
    // item.
    if (tab == Partners)
        setRightBarButtonItems({m_buttonAdd, m_refreshBut});
    else if (tab == Suppliers)
        setRightBarButtonItems({m_buttonAdd});
    else
        setRightBarButtonItems({m_customerListItem});
    // The count band shows only on the partners tab and only after its count is known.
    m_tagView->setVisible(tab == Partners && m_loaded[Partners]);
    m_sectionIndex->setVisible(tab == Partners);
    setHeaderHeight(tab == Partners ? kBarHeight + kTagHeight : kBarHeight);
    m_tableview->reloadData();
    // Only a tab's first visit, or a visit after updateData or a session change, loads data;
    // otherwise the held list is shown as it is.
    if (!m_loaded[tab])
        HandleData();
}

void NewContactsViewController::HandleData() {
    // Cleared so that the next appearance does not reload again.
    m_isRefresh = false;
    switch (m_currentTypeIndex) {
    case Partners:
        readPartnerCache();
        break;
    case Suppliers:
        // The list is emptied and redrawn before page 1 is asked for. The reset pager hands back
        // the page-1 ticket, and any reply to an older ticket is dropped.
        m_gongyingData.clear();
        m_tableview->reloadData();
        loadPage(Suppliers, m_gPager.reset());
        break;
    default:
        m_kehuData.clear();
        m_tableview->reloadData();
        loadPage(Customers, m_kPager.reset());
        break;
    }
}

// Reads partners from the shared cache. Partners are never paged, so this also ends any
// pull-to-refresh straight away.
void NewContactsViewController::readPartnerCache() {
    m_refresh->endRefreshing();
    if (m_fetchingPartners)
        return; // the running fetch brings the list
    m_tagView->hide();
    // The long-timeout flag from refreshData is turned off, because no partner fetch is running at
    // this point.
    SessionHooks::setPostPartners(false);
    // When the cache now holds a different group, any search snapshot of the old one is invalid.
    if (m_group != ContactApi::shareInstance().group) {
        m_group = ContactApi::shareInstance().group;
        searchContextChanged();
    }
    m_numLable->setText(partnerCountText(QString::number(m_group ? m_group->contacts.size() : 0)));
    // A missing or empty cache starts a full fetch. Until its reply arrives the band shows
    // "总人数:0人".
    if (!m_group || m_group->contacts.isEmpty())
        refreshData();
    // The tab is marked loaded even while that fetch runs, so updateUI does not start a second
    // one; refreshData also refuses while m_fetchingPartners is set.
    m_loaded[Partners] = true;
    m_tagView->setVisible(m_currentTypeIndex == Partners);
    m_tableview->reloadData();
}

void NewContactsViewController::FootData() {
    // Partners arrive in a single request, so there is no next page to ask for.
    if (m_currentTypeIndex == Partners)
        return;
    const Tab tab = Tab(m_currentTypeIndex);
    Pager& pager = tab == Suppliers ? m_gPager : m_kPager;
    // When the pager gives no ticket, no request is sent.
    if (auto ticket = pager.requestPage())
        loadPage(tab, *ticket);
}

bool NewContactsViewController::isLoadingMore() const {
    if (m_currentTypeIndex == Partners)
        return m_fetchingPartners;
    // For suppliers and customers this is the pager of that tab, not the pager of the tab that
    // started a load.
    return pager(Tab(m_currentTypeIndex)).isLoading();
}

// Sends one page request for a supplier or customer tab, with the ticket's page as page_num. The
// QPointer drops a reply that arrives after this controller is gone. The ticket travels with the
// reply, so pageReceived can tell whether it is still wanted.
void NewContactsViewController::loadPage(Tab tab, const Pager::Ticket& ticket) {
    m_tagView->hide();
    m_hud.showWorking(QStringLiteral("加载数据"));
    const QVariantMap params{{QStringLiteral("status"), QStringLiteral("0")},
                             {QStringLiteral("per_page"), QString::number(kPageSize)},
                             {QStringLiteral("page_num"), QString::number(ticket.page)}};
    QPointer<NewContactsViewController> self(this);
    auto done = [self, tab, ticket](bool ok, const QJsonObject& reply) {
        if (self)
            self->pageReceived(tab, ticket, ok, reply);
    };
    if (tab == Suppliers)
        NetApi::defaultNetApi().postMysuppliers(params, done);
    else
        NetApi::defaultNetApi().postMykehu(params, done);
    // The refresh control ends as soon as the request is sent; the working message stays until the
    // reply.
    m_refresh->endRefreshing();
}

void NewContactsViewController::pageReceived(Tab tab, const Pager::Ticket& ticket, bool ok,
                                             const QJsonObject& reply) {
    // The pager of the tab that sent the request is used, not the tab shown now. A page for
    // suppliers that arrives while customers are on screen is still stored in the supplier list.
    Pager& pager = tab == Suppliers ? m_gPager : m_kPager;
    if (!pager.isCurrent(ticket))
        return; // a refresh (or a new session) asked for page 1 again since
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        // The pager is told this ticket failed.
        pager.fail(ticket);
        if (ok)
            m_refresh->endRefreshing();
        return;
    }
    m_hud.dismiss();
    m_refresh->endRefreshing();
    const QJsonValue data = Envelope::data(reply);
    // The server's total decides whether more pages follow. With a total of 45 and pages of 20,
    // after 20 and 40 held there are more; after 45 there are none.
    const qint64 total = ns::integerValue(ModelList::member(data, QStringLiteral("total")));
    qsizetype held = 0;
    if (tab == Suppliers) {
        // Each page is appended, and HandleData has emptied the list before page 1.
        m_gongyingData.append(ContactApi::getGongYingData(data));
        held = m_gongyingData.size();
    } else {
        m_kehuData.append(ContactApi::getKeHuData(data));
        held = m_kehuData.size();
    }
    pager.accept(ticket, total > held);
    m_loaded[tab] = true;
    m_tableview->reloadData();
}

// ---- partners from the server -----------------------------------------------------------------

void NewContactsViewController::refreshData() {
    if (m_fetchingPartners)
        return;
    m_fetchingPartners = true;
    m_hud.showWorking(QStringLiteral("数量较多您耐心等待..."));
    SessionHooks::setPostPartners(true);
    const QVariantMap params{{QStringLiteral("status"), QStringLiteral("0")},
                             {QStringLiteral("per_page"), QStringLiteral("10000")},
                             {QStringLiteral("page_num"), QStringLiteral("1")}};
    QPointer<NewContactsViewController> self(this);
    const quint64 generation = SessionHooks::sessionGeneration();
    NetApi::defaultNetApi().postMypartners(params, [self, generation](bool ok, const QJsonObject& reply) {
        if (self)
            self->partnersReceived(generation, ok, reply);
        else
            SessionHooks::setPostPartners(false);
    });
}

void NewContactsViewController::partnersReceived(quint64 generation, bool ok, const QJsonObject& reply) {
    // Whatever the outcome, the long timeout ends with this request.
    SessionHooks::setPostPartners(false);
    m_fetchingPartners = false;
    // The pull-to-refresh ends on every outcome, including a stale or failed reply.
    m_refresh->endRefreshing();
    if (generation != SessionHooks::sessionGeneration()) {
        m_hud.dismiss(); // a reply of a session that has ended: nothing of it is kept
        return;
    }
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
        return;
    m_hud.dismiss();
    ContactApi& cache = ContactApi::shareInstance();
    // The shared cache turns the reply into the new group, and this screen reads from it. Any
    // search snapshot of the old group is then invalid.
    m_group = cache.jsonChangeContactGroup(reply);
    searchContextChanged();
    // The band shows the server's "total", which may differ from the number of records held.
    m_numLable->setText(partnerCountText(
        ns::text(ModelList::member(Envelope::data(reply), QStringLiteral("total")))));
    m_loaded[Partners] = true;
    // The new group is archived by the cache.
    cache.consaveArchiver();
    m_tagView->setVisible(m_currentTypeIndex == Partners);
    m_tableview->reloadData();
}

void NewContactsViewController::updateData() {
    // Every tab is marked stale, but nothing loads here; viewWillAppear calls HandleData on the
    // next appearance, and a tab first loads when it is shown.
    for (bool& loaded : m_loaded)
        loaded = false;
    m_isRefresh = true;
}

// ---- drop-down of types -----------------------------------------------------------------------

void NewContactsViewController::mapTypeButtonTapped() {
    // The size is worked out again on each tap, because the screen may have been resized since
    // viewDidLoad.
    const int menuHeight = int(std::min(height() / 2.0, kMenuRowHeight * contactTypes().size()));
    m_menuTableView->resize(width(), menuHeight);
    m_menuTableView->reloadData();
    // The drop-down is built on the first tap and reused afterwards. The same button toggles it
    // open and shut.
    if (!m_dropdownView) {
        m_dropdownView = new DropDownMenu(m_menuTableView, this);
        m_dropdownView->setMenuBackgroundColor(Qt::white);
    }
    if (m_dropdownView->isOpen())
        m_dropdownView->dismiss();
    else
        m_dropdownView->showInView(this);
}

void NewContactsViewController::chooseType(int index) {
    // A row outside the three types is ignored.
    if (index < 0 || index >= contactTypes().size())
        return;
    if (m_dropdownView)
        m_dropdownView->dismiss();
    // The list changes once the menu has closed.
    dispatch::after(DropDownMenu::animationDurationMs(), this, [this, index] {
        // Changing tab ends any search, because the results and the serial belong to the tab being
        // left. Choosing the same tab only runs updateUI again.
        if (index != m_currentTypeIndex) {
            if (m_searchDisplay->isActive())
                m_searchDisplay->setActive(false);
            searchContextChanged();
        }
        m_currentTypeIndex = index;
        m_contactType = index;
        updateUI();
    });
}

// ---- bar buttons ------------------------------------------------------------------------------

void NewContactsViewController::goPaiHangVC() {
    // The ranking needs at least one partner; with none, a message is shown instead.
    if (!m_group || m_group->contacts.isEmpty()) {
        // Held like every message of this screen, so it ends when the screen disappears.
        m_hud.showWorking(QStringLiteral("没有合伙人哦"));
        return;
    }
    // The screen's own storyboard is used when there is one, otherwise "Main".
    Storyboard* board = storyboard() ? storyboard() : Storyboard::storyboardWithName(QStringLiteral("Main"));
    auto* ranking = qobject_cast<RankingTableViewController*>(
        board->instantiateViewControllerWithIdentifier(QStringLiteral("paihangVC")));
    if (!ranking)
        return;
    ranking->setDataArr(m_group->contacts);
    auto* nav = new NavigationController(ranking);
    presentViewController(nav, true);
}

void NewContactsViewController::openCustomerList() {
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    if (ViewController* vc = Storyboard::storyboardWithName(QStringLiteral("Main"))
                                 ->instantiateViewControllerWithIdentifier(QStringLiteral("contactsVC")))
        nav->pushViewController(vc, true);
}

void NewContactsViewController::addContatcs() {
    NavigationController* nav = navigationController();
    // The customers tab has no add button (see updateUI), so this returns early there too.
    if (!nav || m_currentTypeIndex == Customers)
        return;
    // Partners open "weishangYaoqing" and suppliers open "jiaruGongying".
    const QString scene = m_currentTypeIndex == Partners ? QStringLiteral("weishangYaoqing")
                                                         : QStringLiteral("jiaruGongying");
    if (ViewController* vc = Storyboard::storyboardWithName(QStringLiteral("Main"))
                                 ->instantiateViewControllerWithIdentifier(scene))
        nav->pushViewController(vc, true);
}

// ---- search -----------------------------------------------------------------------------------

void NewContactsViewController::searchTextDidChange(const QString& text) {
    // Partners are filtered locally. Text that trims to empty starts nothing, and the results
    // already shown stay.
    if (m_currentTypeIndex == Partners) {
        const QString trimmed = PartnerSearch::trim(text);
        if (!trimmed.isEmpty())
            beginSearchContacts(trimmed);
        return;
    }
    // Suppliers and customers search the server for page 1 only, kSearchPageSize rows, with the
    // text under "merchant_name" or "consignee".
    QVariantMap params{{QStringLiteral("status"), QStringLiteral("0")},
                       {QStringLiteral("per_page"), QString::number(kSearchPageSize)},
                       {QStringLiteral("page_num"), QStringLiteral("1")}};
    params.insert(m_currentTypeIndex == Suppliers ? QStringLiteral("merchant_name") : QStringLiteral("consignee"),
                  text);
    // Each new text bumps the serial; searchReceived ignores any reply carrying an older one.
    const quint64 serial = ++m_searchSerial;
    QPointer<NewContactsViewController> self(this);
    auto done = [self, serial](bool ok, const QJsonObject& reply) {
        if (self)
            self->searchReceived(serial, ok, reply);
    };
    if (m_currentTypeIndex == Suppliers)
        NetApi::defaultNetApi().postMysuppliers(params, done);
    else
        NetApi::defaultNetApi().postMykehu(params, done);
}

void NewContactsViewController::searchReceived(quint64 serial, bool ok, const QJsonObject& reply) {
    // Only the reply to the latest text of this tab and this search counts.
    if (serial != m_searchSerial || !m_searchDisplay->isActive())
        return;
    if (!m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        if (ok)
            m_refresh->endRefreshing();
        return;
    }
    m_hud.dismiss();
    m_refresh->endRefreshing();
    const QJsonValue data = Envelope::data(reply);
    if (m_currentTypeIndex == Suppliers)
        m_supplierResults = ContactApi::getGongYingData(data);
    else
        m_customerResults = ContactApi::getKeHuData(data);
    m_searchDisplay->searchResultsTableView()->reloadData();
}

void NewContactsViewController::beginSearchContacts(const QString& text) {
    if (m_currentTypeIndex != Partners)
        return;
    // When the queue gives no job, no filter starts here; runFilter later starts whatever job the
    // queue's finish hands back.
    if (auto job = m_searchQueue.begin(text))
        runFilter(*job);
}

// Filters a snapshot of the partner group on a background worker, then applies the result on this
// object. The result counts only when the queue still says the job is current and the session has
// not changed. In either case the next queued job, if any, starts at once, so only one filter runs
// at a time.
void NewContactsViewController::runFilter(const PartnerSearchQueue::Job& job) {
    // The worker gets its own copy of the keys and records, never the live list.
    const PartnerSearch::Snapshot snapshot = m_snapshots.of(m_group);
    const QString text = job.text;
    const quint64 generation = SessionHooks::sessionGeneration();
    dispatch::background(
        this, [snapshot, text] { return QVariant::fromValue(PartnerSearch::filter(snapshot, text)); },
        [this, job, generation](const QVariant& result) {
            const PartnerSearchQueue::Finish finish = m_searchQueue.finish(job);
            if (finish.current && generation == SessionHooks::sessionGeneration()) {
                m_partnerResults = result.value<QList<ContactHolderPtr>>();
                m_searchDisplay->searchResultsTableView()->reloadData();
            }
            if (finish.next)
                runFilter(*finish.next);
        });
}

void NewContactsViewController::searchContextChanged() {
    // Three things are invalidated at once: the partner filter queue, the cached snapshots, and
    // the serial of server searches still in flight.
    m_searchQueue.changeContext();
    m_snapshots = {};
    ++m_searchSerial;
}

void NewContactsViewController::searchDisplayControllerDidEndSearch() {
    // The search bar is put back at the top of the header, at full width.
    m_searchBar->setGeometry(0, 0, width(), kBarHeight);
    m_partnerResults.clear();
    m_supplierResults.clear();
    m_customerResults.clear();
    searchContextChanged();
    // The results are emptied and redrawn, so the next search starts from a blank table.
    m_searchDisplay->searchResultsTableView()->reloadData();
}

int NewContactsViewController::searchResultCount() const {
    switch (m_currentTypeIndex) {
    case Partners: return int(m_partnerResults.size());
    case Suppliers: return int(m_supplierResults.size());
    default: return int(m_customerResults.size());
    }
}

// ---- section index ----------------------------------------------------------------------------

void NewContactsViewController::sectionIndexTouched(int position) {
    if (m_currentTypeIndex != Partners)
        return;
    // Position 0, the search symbol, scrolls to the top, where the search bar is.
    if (position <= 0) {
        m_tableview->setContentOffset(m_tableview->minimumOffset()); // the search bar in view
        return;
    }
    // Position 3 means section 2. The offset is capped at the table's maximum, so touching a late
    // letter scrolls as far as it can instead of past the end.
    const int section = position - 1;
    if (section >= m_tableview->numberOfSections())
        return;
    m_tableview->setContentOffset(std::min(m_tableview->rectForHeader(section).top(),
                                           m_tableview->maximumOffset()));
}

// ---- tables -----------------------------------------------------------------------------------

bool NewContactsViewController::isResults(TableView* tableView) const {
    // Both the main table and the menu give false here.
    return m_searchDisplay && tableView == m_searchDisplay->searchResultsTableView();
}

int NewContactsViewController::partnerSectionCount() const { return int(m_myIndexTitles.size()); }

const QList<ContactHolderPtr>& NewContactsViewController::partnerSection(int section) const {
    // A missing group, or a section past what the group holds, yields this empty list, so callers
    // always have a list to read.
    static const QList<ContactHolderPtr> none;
    if (!m_group || section < 0 || section >= m_group->sectionsArray.size())
        return none;
    return m_group->sectionsArray.at(section);
}

int NewContactsViewController::numberOfSections(TableView* tableView) {
    // The partner tab always has one section per index title, even when the group holds fewer;
    // partnerSection covers the missing ones.
    if (tableView == m_tableview && m_currentTypeIndex == Partners)
        return partnerSectionCount();
    return 1;
}

int NewContactsViewController::numberOfRows(TableView* tableView, int section) {
    if (tableView == m_menuTableView)
        return int(contactTypes().size());
    if (isResults(tableView))
        return searchResultCount();
    switch (m_currentTypeIndex) {
    case Partners: return int(partnerSection(section).size());
    case Suppliers: return int(m_gongyingData.size());
    default: return int(m_kehuData.size());
    }
}

TableViewCell* NewContactsViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    if (tableView == m_menuTableView) {
        TableViewCell* cell = tableView->dequeueReusableCell(kMenuCellId);
        // Menu cells are not registered, so one is built when none can be reused. The current tab
        // gets the checkmark.
        if (!cell)
            cell = new TableViewCell(kMenuCellId);
        cell->textLabel()->setText(contactTypes().at(ip.row));
        cell->textLabel()->setStyleSheet(QStringLiteral("color: rgb(0,122,255); background: transparent;"));
        cell->setAccessoryType(ip.row == m_currentTypeIndex ? TableViewCell::Accessory::Checkmark
                                                            : TableViewCell::Accessory::None);
        return cell;
    }
    const bool results = isResults(tableView);
    switch (m_currentTypeIndex) {
    case Partners: {
        // The cast relies on the classes registered on both tables in viewDidLoad.
        auto* cell = static_cast<WeiShangTableViewCell*>(
            tableView->dequeueReusableCell(WeiShangTableViewCell::reuseId()));
        const ContactHolderPtr& p = results ? m_partnerResults.at(ip.row) : partnerSection(ip.section).at(ip.row);
        cell->setDataWith(*p);
        return cell;
    }
    case Suppliers: {
        auto* cell = static_cast<GongYingTableViewCell*>(
            tableView->dequeueReusableCell(GongYingTableViewCell::reuseId()));
        cell->setDataWith(results ? m_supplierResults.at(ip.row) : m_gongyingData.at(ip.row));
        return cell;
    }
    default: {
        auto* cell = static_cast<KeHuTableViewCell*>(tableView->dequeueReusableCell(KeHuTableViewCell::reuseId()));
        cell->setDataWith(results ? m_customerResults.at(ip.row) : m_kehuData.at(ip.row));
        // Customer rows hide their mark and move the description to 70 from the left.
        cell->mark->hide();
        cell->setDescribeLeading(70);
        return cell;
    }
    }
}

QString NewContactsViewController::titleForHeader(TableView* tableView, int section) {
    if (tableView == m_tableview && m_currentTypeIndex == Partners)
        return m_myIndexTitles.value(section);
    return {};
}

double NewContactsViewController::heightForRow(TableView* tableView, const IndexPath&) {
    if (tableView == m_menuTableView)
        return kMenuRowHeight;
    // Supplier and customer rows share the supplier row height.
    return m_currentTypeIndex == Partners ? WeiShangTableViewCell::kRowHeight : GongYingTableViewCell::kRowHeight;
}

double NewContactsViewController::heightForHeader(TableView* tableView, int section) {
    if (tableView != m_tableview || m_currentTypeIndex != Partners)
        return 0;
    // Letters with no partners get a header of zero height, and no band.
    return partnerSection(section).isEmpty() ? 0 : 22;
}

QWidget* NewContactsViewController::viewForHeader(TableView* tableView, int section) {
    if (tableView != m_tableview || m_currentTypeIndex != Partners || partnerSection(section).isEmpty())
        return nullptr;
    // A new band is built on each call, sized to the current width.
    auto* band = new QWidget;
    band->setAutoFillBackground(true);
    ViewColors::setBackgroundColor(band, ::Style::groupedBackground());
    band->resize(width(), 22);
    auto* label = new Label(m_myIndexTitles.value(section), band);
    label->setGeometry(15, 0, 200, 22);
    QFont f = label->font();
    f.setPixelSize(12);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    return band;
}

void NewContactsViewController::didSelectRow(TableView* tableView, const IndexPath& ip) {
    if (tableView == m_menuTableView) {
        // The menu row is deselected before the tab changes.
        tableView->deselectRow(ip);
        chooseType(ip.row);
        return;
    }
    tableView->deselectRow(ip);
    showRow(m_currentTypeIndex, ip, isResults(tableView));
}

void NewContactsViewController::showRow(int tab, const IndexPath& ip, bool fromResults) {
    if (tab == Partners) {
        const QList<ContactHolderPtr>& list = fromResults ? m_partnerResults : partnerSection(ip.section);
        // Bounds are checked again, because the list may have changed between the tap and this
        // call.
        if (ip.row < 0 || ip.row >= list.size())
            return;
        // Partners hand over their values through PartnerHandOver; suppliers pass a map of id,
        // logo and name; customers pass the holder itself inside a QVariant.
        performSegue(QStringLiteral("hehuoren"), PartnerHandOver::values(*list.at(ip.row)));
    } else if (tab == Suppliers) {
        const QList<gonyingModle>& list = fromResults ? m_supplierResults : m_gongyingData;
        if (ip.row < 0 || ip.row >= list.size())
            return;
        const gonyingModle& s = list.at(ip.row);
        performSegue(QStringLiteral("gongyingVC"),
                     QVariantMap{{"idd", ns::text(s.idd)}, {"logo", ns::text(s.logo)}, {"name", ns::text(s.title)}});
    } else {
        const QList<KehuHolder>& list = fromResults ? m_customerResults : m_kehuData;
        if (ip.row < 0 || ip.row >= list.size())
            return;
        performSegue(QStringLiteral("khmsgVC"), QVariant::fromValue(list.at(ip.row)));
    }
}

void NewContactsViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    const QString id = segue.identifier();
    // For "khmsgVC" the sender is the customer holder itself, not a map, so it is passed on
    // unchanged as "kehu".
    if (id == QLatin1String("khmsgVC")) {
        segue.setDestinationValue("kehu", sender);
        return;
    }
    // The other segues carry a map built in showRow.
    const QVariantMap values = sender.toMap();
    if (id == QLatin1String("hehuoren")) {
        PartnerHandOver::prepare(segue, values);
    } else if (id == QLatin1String("gongyingVC")) {
        segue.setDestinationValue("idd", values.value("idd"));
        segue.setDestinationValue("logo", values.value("logo"));
        segue.setDestinationValue("name", values.value("name"));
    }
}
