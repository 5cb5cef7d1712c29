/*
 * Keeps, for each section, one entry per row: whether the row is open and how many sub-rows it
 * has. It converts between display rows, where each open row is followed by its sub-rows, and
 * model paths {section, row, subRow}, with subRow 0 meaning the row itself. Unknown sections read
 * as empty, and the setters ignore rows out of range.
 */
#include "customers/FolmarkState.h"

int FolmarkState::numberOfExpandedSubrowsInSection(int section) const {
    int total = 0;
    for (const Entry& e : m_sections.value(section))
        if (e.isExpanded)
            total += e.subrowsCount;
    return total;
}

// Row i sits at display row total + i, where total counts the sub-rows of earlier open rows.
// Example: entries [open 2, closed, open 1] map display rows 0–2 to row 0, row 3 to row 1, rows
// 4–5 to row 2, and row 6 to the default path.
FolmarkIndexPath FolmarkState::correspondingIndexPathForRowAtIndexPath(const IndexPath& display) const {
    const QList<Entry> entries = m_sections.value(display.section);
    int total = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const int k = entries[i].isExpanded ? entries[i].subrowsCount : 0;
        const int d = display.row - total - i;
        if (d < 0)
            break;
        if (d <= k)
            return {display.section, i, d};
        total += k;
    }
    return {};
}

IndexPath FolmarkState::displayIndexPath(int section, int row) const {
    const QList<Entry> entries = m_sections.value(section);
    int display = 0;
    // With the entries above, row 2 lands at display row (1+2)+(1+0) = 4. A row past the end stops
    // at the section's total.
    for (int i = 0; i < row && i < entries.size(); ++i)
        display += 1 + (entries[i].isExpanded ? entries[i].subrowsCount : 0);
    return {section, display};
}

bool FolmarkState::isExpanded(const FolmarkIndexPath& model) const {
    const QList<Entry> entries = m_sections.value(model.section);
    return model.row >= 0 && model.row < entries.size() && entries[model.row].isExpanded;
}

void FolmarkState::setExpanded(bool expanded, const FolmarkIndexPath& model) {
    auto it = m_sections.find(model.section);
    if (it != m_sections.end() && model.row >= 0 && model.row < it->size())
        (*it)[model.row].isExpanded = expanded;
}

void FolmarkState::setSubrowsCount(int count, const FolmarkIndexPath& model) {
    auto it = m_sections.find(model.section);
    if (it != m_sections.end() && model.row >= 0 && model.row < it->size())
        (*it)[model.row].subrowsCount = count;
}

// Paths are reported as they stand before collapsing. For the entries above, rows 0 and 4 are
// closed and rows 1, 2 and 5 are deleted.
FolmarkState::Collapse FolmarkState::collapseCurrentlyExpandedIndexPaths() {
    Collapse out;
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        int total = 0;
        for (int i = 0; i < it->size(); ++i) {
            Entry& e = (*it)[i];
            if (!e.isExpanded)
                continue;
            for (int k = 1; k <= e.subrowsCount; ++k)
                out.deletedRows.append({it.key(), total + i + k});
            e.isExpanded = false;
            out.closedRows.append({it.key(), total + i});
            total += e.subrowsCount;
        }
    }
    return out;
}
