#pragma once
// The open/closed state of an expandable group table and the mapping between its two kinds
// of row position. A display path is a row as drawn (sub-rows count as rows); a model path
// names an expandable row by its number among the expandable rows of its section, plus a
// sub-row: 0 for the row itself, 1…n for the rows beneath it.
#include "platform/uikit/TableView.h"

#include <QList>
#include <QMap>

struct FolmarkIndexPath {
    int section = -1;
    int row = -1;
    int subRow = 0;
    bool isValid() const { return section >= 0 && row >= 0; }
    static FolmarkIndexPath indexPathForSubRow(int subRow, int row, int section) { return {section, row, subRow}; }
    friend bool operator==(const FolmarkIndexPath&, const FolmarkIndexPath&) = default;
};

class FolmarkState {
public:
    struct Entry {
        bool isExpanded = false;
        int subrowsCount = 0;
    };
    // What closing every open row takes away.
    struct Collapse {
        QList<IndexPath> deletedRows; // display rows of the sub-rows, in order
        QList<IndexPath> closedRows;  // display rows of the rows that were open
    };

    bool isEmpty() const { return m_sections.isEmpty(); }
    void clear() { m_sections.clear(); }
    void setSection(int section, const QList<Entry>& entries) { m_sections.insert(section, entries); }
    QList<Entry> section(int section) const { return m_sections.value(section); }
    QList<int> sections() const { return m_sections.keys(); }

    // Sum of the sub-rows of the open rows of the section.
    int numberOfExpandedSubrowsInSection(int section) const;
    // The model path of a display row; none (invalid, sub-row 0) beyond the last row.
    FolmarkIndexPath correspondingIndexPathForRowAtIndexPath(const IndexPath& display) const;
    // The display row of an expandable row (sub-row 0 of the model path).
    IndexPath displayIndexPath(int section, int row) const;
    bool isExpanded(const FolmarkIndexPath& model) const;
    void setExpanded(bool expanded, const FolmarkIndexPath& model);
    void setSubrowsCount(int count, const FolmarkIndexPath& model);
    Collapse collapseCurrentlyExpandedIndexPaths();

private:
    QMap<int, QList<Entry>> m_sections;
};
