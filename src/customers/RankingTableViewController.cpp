/*
 * Ranks the cached partner list on the device with PartnerRanking::rank. The key comes from the
 * segment (contribution or count) and the length from m_topValue. The ranking is rebuilt after
 * load, after a segment change and after any action sheet choice, and the table rows read
 * m_paihangArr. Selecting a row performs the "paihang_hehuo" segue carrying PartnerHandOver
 * values, and prepareForSegue hands those values on.
 */
#include "customers/RankingTableViewController.h"

#include "customers/PartnerHandOver.h"
#include "customers/RelationCells.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/StoryboardSegue.h"

namespace {
// These are indexed by the action sheet button position: 0 is Top10, 1 is Top20, 2 is Top100.
const QList<int> kTops{10, 20, 100};
}

RankingTableViewController::RankingTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

void RankingTableViewController::viewDidLoad() {
    // Each load starts again at 10, which matches the "Top10" title given to the left item below.
    m_topValue = 10;
    tableView()->registerClass<WeiShangTableViewCell>(WeiShangTableViewCell::reuseId());
    auto* footer = new QWidget;
    footer->resize(0, 0);
    tableView()->setTableFooterView(footer);

    m_topItem = new BarButtonItem(QStringLiteral("Top10"), this);
    connect(m_topItem, &BarButtonItem::triggered, this, &RankingTableViewController::changeTop);
    setLeftBarButtonItem(m_topItem);
    auto* close = new BarButtonItem(QStringLiteral("关闭"), this);
    connect(close, &BarButtonItem::triggered, this, &RankingTableViewController::guanbi);
    setRightBarButtonItem(close);

    m_segment = new SegmentedControl({QStringLiteral("贡献榜"), QStringLiteral("活力榜")}, this);
    m_segment->setSelectedSegmentIndex(0);
    m_segment->resize(160, 29);
    connect(m_segment, &SegmentedControl::valueChanged, this, &RankingTableViewController::segmentChanged);
    setTitleView(m_segment);
    setTitle(QStringLiteral("排行榜"));
    updataWith();
}

void RankingTableViewController::updataWith() {
    // Before viewDidLoad builds the segment, m_segment is null and the contribution key is used.
    // Index 1 ("活力榜") ranks by num.
    const auto key = m_segment && m_segment->selectedSegmentIndex() == 1 ? PartnerRanking::Key::Num
                                                                         : PartnerRanking::Key::Gongxian;
    m_paihangArr = PartnerRanking::rank(m_dataArr, key, m_topValue);
    tableView()->reloadData();
}

void RankingTableViewController::changeTop() {
    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("Top10"), QStringLiteral("Top20"), QStringLiteral("Top100")}, this);
    sheet->setHandler([this](ActionSheet*, int index) { actionSheetClicked(index); });
    sheet->showInView(this);
}

void RankingTableViewController::actionSheetClicked(int buttonIndex) {
    // A button index outside 0..2 keeps the current count and title. For example, index 1 sets 20
    // and the title "Top20".
    if (buttonIndex >= 0 && buttonIndex < kTops.size()) {
        m_topValue = kTops.at(buttonIndex);
        m_topItem->setTitle(QStringLiteral("Top%1").arg(m_topValue));
    }
    updataWith(); // the cancel button ranks again too
}

void RankingTableViewController::segmentChanged() { updataWith(); }

void RankingTableViewController::guanbi() { dismissViewController(true); }

TableViewCell* RankingTableViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    auto* cell = static_cast<WeiShangTableViewCell*>(tableView->dequeueReusableCell(WeiShangTableViewCell::reuseId()));
    // The rank goes on the cached record itself, so it shows wherever the partner shows.
    const PartnerRanking::Row& row = m_paihangArr.at(ip.row);
    // The rank must be set before setDataWith, because the cell reads index to decide whether
    // "NO.<rank>" shows.
    row.partner->index = row.index;
    cell->setDataWith(*row.partner);
    return cell;
}

double RankingTableViewController::heightForRow(TableView*, const IndexPath&) {
    // Every ranking row is a partner row with a fixed height.
    return WeiShangTableViewCell::kRowHeight;
}

void RankingTableViewController::didSelectRow(TableView* tableView, const IndexPath& ip) {
    tableView->deselectRow(ip);
    // Row numbers outside the ranking are ignored, after the row is deselected.
    if (ip.row < 0 || ip.row >= m_paihangArr.size())
        return;
    // The identifier must match the one tested in prepareForSegue, or the handed-over values are
    // never applied.
    performSegue(QStringLiteral("paihang_hehuo"), PartnerHandOver::values(*m_paihangArr.at(ip.row).partner));
}

void RankingTableViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    if (segue.identifier() == QLatin1String("paihang_hehuo"))
        PartnerHandOver::prepare(segue, sender.toMap());
}
