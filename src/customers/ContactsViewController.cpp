/*
 * Drives the customer list screen: a Folmark table whose rows are customer groups and whose sub
 * rows are their members, plus a search results table filled from the server. m_TagTitle holds one
 * record per group row, and m_contents holds one list per row whose element 0 is that same group
 * record and the rest its members, so both lists must stay index-aligned. A load runs getTagTitle,
 * whose reply chains into refreshDataWith for the "全部" row; a group's own members are fetched the
 * first time its row is tapped. Every reply checks a serial captured when it was sent
 * (m_loadSerial for the group table, m_searchSerial for search) and is dropped once a newer load
 * or search has begun.
 */
#include "customers/ContactsViewController.h"

#include "core/Envelope.h"
#include "customers/ContatcsTableViewCell.h"
#include "customers/CustomerRules.h"
#include "customers/GroupChangeQueue.h"
#include "customers/MemberQuery.h"
#include "customers/RelationArt.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/SearchBar.h"
#include "platform/uikit/SearchDisplayController.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QJsonArray>
#include <QPointer>

namespace {
constexpr int kSegmentBar = 44;
constexpr int kSearchBar = 44;
} // namespace

ContactsViewController::ContactsViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("客户管理"));
}

// Clears the delegate and data source pointers that point back at this object, so the tables hold
// no pointer to it once it is destroyed.
ContactsViewController::~ContactsViewController() {
    if (m_searchDisplay) {
        m_searchDisplay->setSearchResultsDataSource(nullptr);
        m_searchDisplay->setSearchResultsDelegate(nullptr);
    }
    if (m_tableview)
        m_tableview->setFolmarkDelegate(nullptr), m_tableview->setDataSource(nullptr), m_tableview->setDelegate(nullptr);
}

void ContactsViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, ::Style::groupedBackground());
    m_segment = new SegmentedControl({QStringLiteral("微商"), QStringLiteral("客户")}, this);
    connect(m_segment, &SegmentedControl::valueChanged, this, &ContactsViewController::xuanze);

    m_tableview = new Folmark(this);
    m_tableview->setFolmarkDelegate(this);
    m_tableview->registerClass<FolmarkCell>(QStringLiteral("FolmarkCell"));
    m_tableview->registerClass<ContatcsTableViewCell>(ContatcsTableViewCell::reuseId());

    // The search bar sits in the table's header view, so it scrolls with the groups; layoutViews
    // keeps that header at the view's width.
    m_header = new QWidget;
    m_header->resize(width(), kSearchBar);
    m_searchBar = new SearchBar(m_header);
    m_searchBar->setPlaceholder(QStringLiteral("输入姓名或电话"));
    m_tableview->setTableHeaderView(m_header);
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_tableview->setTableFooterView(footer);

    m_searchDisplay = new SearchDisplayController(m_searchBar, this);
    TableView* results = m_searchDisplay->searchResultsTableView();
    results->registerClass<ContatcsTableViewCell>(ContatcsTableViewCell::reuseId());
    m_searchDisplay->setSearchResultsDataSource(this);
    m_searchDisplay->setSearchResultsDelegate(this);
    connect(m_searchBar, &SearchBar::textDidChange, this, &ContactsViewController::searchTextDidChange);
    // Ending the search bumps m_searchSerial, so a reply still on its way fails its serial check,
    // and empties the results so the next search starts blank.
    connect(m_searchDisplay, &SearchDisplayController::didEndSearch, this, [this] {
        ++m_searchSerial;
        m_searchHud.dismiss(); // its reply is dropped now
        m_resultData.clear();
        m_searchDisplay->searchResultsTableView()->reloadData();
    });
    // Cancel only empties the results, without reloading a table or touching the serial.
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this, [this] { m_resultData.clear(); });

    m_addItem = new BarButtonItem(RelationArt::image(QStringLiteral("add")), this);
    connect(m_addItem, &BarButtonItem::triggered, this, &ContactsViewController::xianshi);
    setRightBarButtonItem(m_addItem);

    // Group changes go out after group management closes, often after this list has shown
    // again; hidden, it loads them as it next appears.
    connect(&GroupChangeQueue::shared(), &GroupChangeQueue::changed, this, [this] {
        if (isOnScreen())
            getTagTitle();
    });

    // This loading hud stays up until a group or member reply, or viewWillDisappear, dismisses it.
    m_hud.showWorking(Hud::loadingText());
    m_contype = CustomerRules::kDistributors;
    m_segment->setSelectedSegmentIndex(0);
    layoutViews();
}

void ContactsViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutViews();
}

void ContactsViewController::layoutViews() {
    // resizeEvent can arrive before viewDidLoad has built the views; every view is created in that
    // method, so a null table means none of them exist yet.
    if (!m_tableview)
        return;
    // The segment is inset 15 at the sides and 7 at the top and bottom of its 44-high bar. At
    // width 375 it is 345 by 30, and the table fills everything below y 44.
    m_segment->setGeometry(15, 7, width() - 30, kSegmentBar - 14);
    m_tableview->setGeometry(0, kSegmentBar, width(), height() - kSegmentBar);
    m_header->resize(width(), kSearchBar);
    m_searchBar->setGeometry(0, 0, width(), kSearchBar);
}

void ContactsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Each appearance rebuilds the whole list from the server, which is how changes made in other
    // screens show up; expanded groups are folded back.
    getTagTitle();
    m_tableview->collapseCurrentlyExpandedIndexPaths();
}

void ContactsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Only the group hud is dismissed here; a search still running keeps m_searchHud up.
    m_hud.dismiss();
}

// ---- loading ------------------------------------------------------------------------------------

void ContactsViewController::getTagTitle() {
    // The new serial makes any group, member or group-member reply still on its way from an
    // earlier load get dropped.
    const quint64 serial = ++m_loadSerial;
    m_contents.clear();
    m_TagTitle.clear();
    // The "全部" row is made locally with group id "0", so the table has a row at once and row 0
    // belongs to it; its count and members arrive from refreshDataWith.
    auto all = std::make_shared<Contacts>();
    all->groupName = QStringLiteral("全部");
    all->groupId = QStringLiteral("0");
    m_TagTitle.append(all);
    m_contents.append({all});
    reloadTableViewWithData();

    QPointer<ContactsViewController> self = this;
    // The type is copied, so the request carries the type that was chosen when it was sent.
    const QString contype = m_contype;
    MemberQuery::send(QStringLiteral("membergroup"), {{QStringLiteral("type"), contype}},
                      [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_loadSerial)
            return; // a later load (or another type) took over
        self->m_hud.dismiss();
        // On a failed request or an error envelope, the message is shown and the list keeps only
        // "全部", with no member request sent.
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        // Each element of the data array becomes a group row after "全部". Its record also starts
        // that row's entry in m_contents, which keeps both lists index-aligned.
        for (const QJsonValue& v : Envelope::data(reply).toArray()) {
            ContactsPtr group = Contacts::fromGroup(v.toObject());
            self->m_TagTitle.append(group);
            self->m_contents.append({group});
        }
        self->reloadTableViewWithData();
        // Members of "全部" are requested only after the groups arrive, so refreshDataWith can rely
        // on m_contents having its first entry.
        self->refreshDataWith();
    });
}

void ContactsViewController::refreshDataWith() {
    m_isLoadingMore = true;
    // This takes the current serial without bumping it, because the request belongs to the load
    // that called it; a later getTagTitle makes its reply stale.
    const quint64 serial = m_loadSerial;
    QPointer<ContactsViewController> self = this;
    MemberQuery::send(CustomerRules::listAction(m_contype), {}, [self, serial](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        if (serial != self->m_loadSerial)
            return;
        // The flag is cleared only by a reply of the current load; a dropped reply leaves it set
        // until a later reply arrives.
        self->m_isLoadingMore = false;
        self->m_hud.dismiss();
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        if (self->m_contents.isEmpty())
            return;
        // The server's total_num becomes the "全部" row's count, which cellForRow both shows and
        // uses to decide whether the row can expand.
        self->m_TagTitle.first()->number = Envelope::data(reply).toObject().value(QStringLiteral("total_num"));
        self->m_contents.first().append(Contacts::setData(reply));
        self->reloadTableViewWithData();
    });
}

void ContactsViewController::reloadTableViewWithData() {
    m_tableview->refreshData();
}

void ContactsViewController::xuanze(int segment) {
    // Any index other than 0 selects customers.
    m_contype = segment == 0 ? CustomerRules::kDistributors : CustomerRules::kCustomers;
    m_hud.showWorking(Hud::loadingText(), Hud::Touches::Block);
    getTagTitle();
}

// Index 0 is the micro-merchant application and 1 a new customer; any other index opens nothing.
void ContactsViewController::xianshi() {
    auto* sheet = new ActionSheet(QStringLiteral("选择添加种类"), QStringLiteral("取消"), QStringLiteral("微商申请"),
                                  {QStringLiteral("添加客户")}, this);
    // The sheet can answer after this controller is gone, so the handler holds a QPointer and
    // returns when it is null.
    QPointer<ContactsViewController> self = this;
    sheet->setHandler([self](ActionSheet*, int index) {
        if (!self)
            return;
        if (index == 0)
            self->performSegue(QStringLiteral("addweishang"));
        else if (index == 1)
            self->performSegue(QStringLiteral("addkehu"));
    });
    sheet->showInView(m_tableview);
}

void ContactsViewController::footviewClick() {
    performSegue(QStringLiteral("groupmanger"));
}

void ContactsViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    ViewController* dest = segue.destinationViewController();
    if (segue.identifier() == QLatin1String("groupmanger")) {
        // The destination may be wrapped in a navigation controller, in which case its top
        // controller receives the values.
        if (auto* nav = qobject_cast<NavigationController*>(dest))
            dest = nav->topViewController();
        if (!dest)
            return;
        QVariantList groups;
        // Group management gets the group records themselves, element 0 of each entry with "全部"
        // first, together with the current type.
        for (const auto& entry : std::as_const(m_contents))
            groups.append(QVariant::fromValue(entry.value(0)));
        dest->setValueForKey("contatcs", groups);
        dest->setValueForKey("groupType", m_contype);
    } else if (segue.identifier() == QLatin1String("kehudetail") && dest) {
        // The detail screen gets the member record passed as sender, shared with this list or with
        // the search results, together with the current type.
        dest->setValueForKey("kehuItem", sender);
        dest->setValueForKey("type", m_contype);
    }
}

// ---- search -------------------------------------------------------------------------------------

void ContactsViewController::searchTextDidChange(const QString& text) {
    // Each change of text sends a request, and the serial makes only the reply for the latest text
    // count.
    const quint64 serial = ++m_searchSerial;
    m_searchHud.showWorking(Hud::loadingText());
    QPointer<ContactsViewController> self = this;
    MemberQuery::send(QStringLiteral("memberinfosearch"),
                      {{CustomerRules::searchKey(text), text}, {QStringLiteral("member_type"), m_contype}},
                      [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_searchSerial)
            return; // a later text was typed, or the search ended
        self->m_searchHud.dismiss();
        // Only a good reply replaces the results. On an error the previous results stay, and the
        // results table is still reloaded.
        if (self->m_searchHud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
            self->m_resultData = Contacts::setData(reply);
            self->reloadTableViewWithData();
        }
        self->m_searchDisplay->searchResultsTableView()->reloadData();
    });
}

// ---- the group table ----------------------------------------------------------------------------

int ContactsViewController::numberOfRows(Folmark*, int) {
    // One row per group, with "全部" first.
    return int(m_contents.size());
}

int ContactsViewController::numberOfSubRows(Folmark*, const FolmarkIndexPath& ip) {
    // Element 0 of an entry is the group record, so the members are the rest: an entry of 1 record
    // has no sub rows, and one of 4 has 3.
    return ip.row >= 0 && ip.row < m_contents.size() ? int(m_contents[ip.row].size()) - 1 : 0;
}

bool ContactsViewController::shouldExpandSubRows(Folmark*, const FolmarkIndexPath& ip) {
    // Expansion comes from the group record's isExpand, which didSelectRow toggles; records are
    // rebuilt on each load, so each group starts folded.
    return ip.row >= 0 && ip.row < m_TagTitle.size() && m_TagTitle[ip.row]->isExpand;
}

TableViewCell* ContactsViewController::cellForRow(Folmark* table, const FolmarkIndexPath& ip) {
    auto* cell = qobject_cast<FolmarkCell*>(table->dequeueReusableCell(QStringLiteral("FolmarkCell")));
    if (!cell || ip.row >= m_TagTitle.size())
        return cell;
    const Contacts& group = *m_TagTitle[ip.row];
    Label* text = cell->textLabel();
    QFont f = text->font();
    f.setPixelSize(16);
    f.setBold(true);
    text->setFont(f);
    ViewColors::setTextColor(text, QColor(51, 51, 51));
    text->setText(Contacts::shown(group.groupName));
    cell->numLab->setText(CustomerRules::countText(group.number));
    // A missing count leaves expandability as the reused cell already had it; a count of "0" makes
    // the row not expandable, and any other count makes it expandable.
    if (const std::optional<bool> expandable = CustomerRules::countExpandable(group.number))
        cell->setExpandable(*expandable);
    return cell;
}

TableViewCell* ContactsViewController::cellForSubRow(Folmark* table, const FolmarkIndexPath& ip) {
    auto* cell = qobject_cast<ContatcsTableViewCell*>(table->dequeueReusableCell(ContatcsTableViewCell::reuseId()));
    // Sub rows index straight into the entry; didSelectSubRow rejects index 0, which holds the
    // group record.
    if (!cell || ip.row >= m_contents.size() || ip.subRow >= m_contents[ip.row].size())
        return cell;
    cell->setDatasource(*m_contents[ip.row][ip.subRow], m_contype);
    // The separator line is hidden under the last member of a group.
    cell->spetrView->setVisible(ip.subRow != m_contents[ip.row].size() - 1);
    return cell;
}

void ContactsViewController::didSelectRow(Folmark*, const FolmarkIndexPath& ip) {
    if (ip.row < 0 || ip.row >= m_TagTitle.size())
        return;
    const ContactsPtr group = m_TagTitle[ip.row];
    // Every tap on a group row flips its expansion, the "全部" row included.
    group->isExpand = !group->isExpand;
    // Members are fetched only for a real group (row 0 is "全部", which refreshDataWith fills), only
    // for a tap on the row itself, and only while the entry holds just the group record, meaning
    // its members were never loaded.
    if (ip.row < 1 || ip.subRow != 0 || m_contents[ip.row].size() != 1)
        return;
    m_hud.showWorking(QStringLiteral("加载中"), Hud::Touches::Block);
    // This reuses the current serial rather than taking a new one, so a rebuild of the list while
    // the request runs drops its reply.
    const quint64 serial = m_loadSerial;
    QPointer<ContactsViewController> self = this;
    MemberQuery::send(QStringLiteral("membergrouprel"),
                      {{QStringLiteral("group_id"), Contacts::shown(group->groupId)}},
                      [self, serial, group](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_loadSerial)
            return; // the list was rebuilt meanwhile: this group's row is gone
        self->m_hud.dismiss();
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        // The row is looked up again through the captured group pointer. A second reply for the
        // same group finds more than the group record and returns, so two quick taps cannot add
        // the members twice.
        const int row = int(self->m_TagTitle.indexOf(group));
        if (row < 0 || self->m_contents[row].size() != 1)
            return;
        const QList<ContactsPtr> members = Contacts::setData1(reply);
        // An empty member list leaves the entry at size 1, so the next tap asks the server again.
        if (members.isEmpty())
            return;
        self->m_contents[row].append(members);
        self->reloadTableViewWithData();
    });
}

void ContactsViewController::didSelectSubRow(Folmark*, const FolmarkIndexPath& ip) {
    if (ip.row < 0 || ip.row >= m_contents.size() || ip.subRow < 1 || ip.subRow >= m_contents[ip.row].size())
        return;
    const ContactsPtr member = m_contents[ip.row][ip.subRow];
    // The group's id is written into the member record itself, which the list shares, so the
    // detail screen knows the group. From "全部" the id is "0", which CustomerRules::hasGroup counts
    // as no group.
    member->groupId = m_contents[ip.row].first()->groupId;
    performSegue(QStringLiteral("kehudetail"), QVariant::fromValue(member));
}

// ---- search results -----------------------------------------------------------------------------

int ContactsViewController::numberOfRows(TableView*, int) {
    return int(m_resultData.size());
}

TableViewCell* ContactsViewController::cellForRow(TableView* table, const IndexPath& ip) {
    auto* cell = qobject_cast<ContatcsTableViewCell*>(table->dequeueReusableCell(ContatcsTableViewCell::reuseId()));
    if (cell && ip.row < m_resultData.size()) {
        cell->setDatasource(*m_resultData[ip.row], m_contype);
        // Search results draw no separator line.
        cell->spetrView->hide();
    }
    return cell;
}

void ContactsViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    table->deselectRow(ip);
    // The chosen result's own record goes to the detail screen; unlike the group path, its groupId
    // stays as the search reply gave it.
    if (ip.row >= 0 && ip.row < m_resultData.size())
        performSegue(QStringLiteral("kehudetail"), QVariant::fromValue(m_resultData[ip.row]));
}
