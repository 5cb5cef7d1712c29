/*
 * Keeps the brand rows behind both statistics tables and answers the table's data-source and
 * delegate calls from them. The screen calls attach once, then takes a number from nextRequest
 * before each request and passes that number with the reply to read. read drops any reply that a
 * newer request has overtaken. Otherwise it replaces the rows and lets PagedTable close the
 * refresh header and reload.
 */
#include "finance/CollectionTable.h"

#include "core/Envelope.h"
#include "core/ScreenHud.h"
#include "finance/CollectionViewCell.h"

namespace {
const QString kCollectionCellId = QStringLiteral("collect");
} // namespace

CollectionTable::~CollectionTable() {
    // The screen's table outlives this member by a moment: it must not ask a gone source.
    if (TableView* table = m_list.table()) {
        // Both pointers are cleared, since the table would otherwise keep calling this object
        // after it is destroyed.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void CollectionTable::attach(TableView* table, const QStringList& columns, std::function<void()> refresh) {
    table->registerClass<CollectionViewCell>(kCollectionCellId);
    m_list.attach(table, this, this);
    m_list.onRefresh(std::move(refresh));
    // The header is created without a parent. viewForHeader hands it to the table.
    m_header = new CollectionHeaderView(columns);
}

bool CollectionTable::read(ScreenHud& hud, quint64 sent, bool ok, const QJsonObject& reply) {
    // The generation check runs first, so a stale reply leaves the rows, the HUD and the refresh
    // header untouched.
    if (!m_generation.isLatest(sent))
        return false;
    // Clearing before the success check means a failed reply leaves the table empty rather than
    // showing the previous period's rows.
    m_rows.clear();
    if (hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        hud.dismiss();
        m_rows = CollectionItem::setDataSource(reply);
    }
    m_list.finish();
    return true;
}

TableViewCell* CollectionTable::cellForRow(TableView* tv, const IndexPath& ip) {
    auto* cell = static_cast<CollectionViewCell*>(tv->dequeueReusableCell(kCollectionCellId));
    // Out-of-range rows get the dequeued cell without new data.
    if (ip.row >= 0 && ip.row < m_rows.size())
        cell->setDataWith(m_rows.at(ip.row));
    return cell;
}

double CollectionTable::heightForHeader(TableView*, int) { return CollectionHeaderView::kHeight; }

QWidget* CollectionTable::viewForHeader(TableView*, int) { return m_header; }

// Rows can be selected only to flash; the selection is cleared at once and nothing opens.
void CollectionTable::didSelectRow(TableView* tv, const IndexPath& ip) { tv->deselectRow(ip); }
