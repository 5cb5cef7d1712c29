#pragma once
// The partner search of the relations hub: a filter over a snapshot of the cached partners,
// and the rule that keeps at most one filter running and one text waiting.
//
// The snapshot is taken on the main thread (the live list may be emptied by a sign-out
// while a filter runs); the filter itself touches nothing shared and may run anywhere.
#include "core/ContactGroup.h"

#include <QList>
#include <QString>
#include <optional>

namespace PartnerSearch {

struct Entry {
    QString key; // name followed directly by mobile
    ContactHolderPtr record;
};
using Snapshot = QList<Entry>;

Snapshot snapshot(const QList<ContactHolderPtr>& contacts);

// The snapshot of a group's list, made on the first search and kept while the list stays the
// one it was made of: the same group, not emptied or grown in place (a sign-out empties it).
// Main thread.
class SnapshotCache {
public:
    Snapshot of(const std::shared_ptr<ContactGroup>& group);

private:
    std::weak_ptr<ContactGroup> m_group;
    const ContactHolderPtr* m_list = nullptr;
    qsizetype m_size = -1;
    Snapshot m_snapshot;
};
// The records whose key contains text (literal, case-sensitive), in list order.
QList<ContactHolderPtr> filter(const Snapshot& snapshot, const QString& text);

// Trimmed of white space and line ends at both ends.
QString trim(const QString& text);

} // namespace PartnerSearch

// One filter at a time; texts typed while it runs replace each other, and the last of them
// runs when the filter ends. Results of a filter count only when the search context (tab,
// group, search session) is the one it started in.
class PartnerSearchQueue {
public:
    struct Job {
        QString text;
        quint64 context = 0;
    };

    // A text typed: the job to start now, or nothing when a filter runs (the text waits).
    std::optional<Job> begin(const QString& text);
    // The running filter ended: whether its result counts, and the job to start next, if any.
    struct Finish {
        bool current = false;
        std::optional<Job> next;
    };
    Finish finish(const Job& job);

    // The tab, the group or the search session changed: results under way no longer count,
    // and the waiting text is forgotten.
    void changeContext();
    quint64 context() const { return m_context; }
    bool isSearching() const { return m_searching; }
    std::optional<QString> toBeSearch() const { return m_waiting; }

private:
    bool m_searching = false;
    std::optional<QString> m_waiting;
    quint64 m_context = 1;
};
