/*
 * Lists account movements in a paged table, filtered to all, income or expenses. m_list wires the
 * table to pull-to-refresh and end-of-list callbacks. HandleData empties the list and asks for
 * page 1 from a reset pager; FootData asks the pager for the next page, if any. Each request
 * carries a Pager::Ticket, and received drops tickets that are no longer current, appends the page
 * and reports whether it was full. An EmptyListView over the table's viewport stands for an empty
 * list.
 */
#include "finance/SpAccountController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "finance/EmptyListView.h"
#include "finance/SpacCountViewCell.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/SegmentedControl.h"

#include <QPointer>

namespace {
const QString kAccountCellId = QStringLiteral("account");
// The segment fills this 36-high band and the table starts below it.
constexpr int kAccountSegmentHeight = 36;
} // namespace

SpAccountController::SpAccountController(QWidget* parent) : ViewController(parent) {}

void SpAccountController::viewDidLoad() {
    setTitle(QStringLiteral("收支明细"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_table = new TableView(this);
    m_table->registerClass<SpacCountViewCell>(kAccountCellId);
    m_list.attach(m_table, this, this);
    m_list.onRefresh([this] { HandleData(); });
    m_list.onEndReached([this] { FootData(); });

    // Parented to the viewport so that it lies over the rows.
    m_tianView = new EmptyListView(m_table->viewport());
    // The list consults this predicate, which is true while m_dataSource holds nothing.
    m_tianView->serveAsEmptyView(m_list, QStringLiteral("现在还没有收入记录!"), QStringLiteral("nodingdan"),
                                 [this] { return m_dataSource.isEmpty(); });
    m_tianView->hide();

    m_segment = new SegmentedControl({QStringLiteral("全部"), QStringLiteral("收入"), QStringLiteral("支出")}, this);
    m_segment->setTintColor(QColor(0, 122, 255));
    m_segment->setSelectedSegmentIndex(0);
    m_segment->setAutoFillBackground(true);
    connect(m_segment, &SegmentedControl::valueChanged, this, &SpAccountController::xuanze);
    layout();

    // Only the first load and a filter change show the loading HUD; pull-to-refresh calls
    // HandleData without it.
    m_hud.showWorking(Hud::loadingText());
    HandleData();
}

void SpAccountController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    m_list.hideEmpty();
}

void SpAccountController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Replies can still arrive after the screen leaves, so the HUD is taken down here.
    m_hud.dismiss();
}

void SpAccountController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layout();
}

void SpAccountController::layout() {
    if (!m_table)
        return;
    const int w = width();
    // The segment is 10 wider than the screen and starts at -5, so its side edges fall outside the
    // view.
    m_segment->setGeometry(-5, 0, w + 10, kAccountSegmentHeight);
    m_table->setGeometry(0, kAccountSegmentHeight, w, std::max(0, height() - kAccountSegmentHeight));
    m_tianView->setGeometry(0, 0, w, height());
}

void SpAccountController::xuanze(int index) {
    // Index 1 gives "1", 2 gives "2", and 0 or any other index gives "0".
    m_type = index == 1 ? QStringLiteral("1") : index == 2 ? QStringLiteral("2") : QStringLiteral("0");
    m_hud.showWorking(Hud::loadingText());
    HandleData();
}

void SpAccountController::HandleData() {
    // Rows of the old filter are cleared before page 1 is requested, so they never stand under the
    // new filter.
    m_dataSource.clear();
    m_table->reloadData();
    refreshDataWith(m_list.pager().reset());
}

void SpAccountController::FootData() {
    // requestPage yields no ticket when no page follows or one is already loading.
    if (auto ticket = m_list.pager().requestPage())
        refreshDataWith(*ticket);
}

void SpAccountController::refreshDataWith(const Pager::Ticket& ticket) {
    // The values are sent as strings: page 3, for example, is "3", and per_num is always "20".
    const QVariantMap params{{QStringLiteral("page"), QString::number(ticket.page)},
                             {QStringLiteral("per_num"), QString::number(kPageSize)},
                             {QStringLiteral("outin"), m_type}};
    QPointer<SpAccountController> self(this);
    NetApi::defaultNetApi().postAccountinfo(params, [self, ticket](bool ok, const QJsonObject& reply) {
        if (self)
            self->received(ticket, ok, reply);
    });
}

void SpAccountController::received(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply) {
    if (!m_list.isCurrent(ticket))
        return; // a filter change or a refresh has started again since
    if (m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        m_hud.dismiss();
        const QList<SpacCount> page = SpacCount::setDataSource(reply);
        m_dataSource.append(page);
        // A full page of 20 or more means more may follow; a page of 12 ends the list.
        m_list.pageLoaded(ticket, page.size() >= kPageSize);
    } else {
        // !ok is true for a transport failure and false for a reply the back-end refused.
        m_list.pageFailed(ticket, !ok); // the same page is asked for again, never skipped
    }
    // finish runs after both outcomes.
    m_list.finish();
}

TableViewCell* SpAccountController::cellForRow(TableView* tv, const IndexPath& ip) {
    auto* cell = static_cast<SpacCountViewCell*>(tv->dequeueReusableCell(kAccountCellId));
    // A row outside the list is returned without data.
    if (ip.row >= 0 && ip.row < m_dataSource.size())
        cell->setDatawith(m_dataSource.at(ip.row));
    return cell;
}
