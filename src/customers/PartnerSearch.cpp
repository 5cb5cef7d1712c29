/*
 * Matches typed text against partner keys and serialises the filter runs. The snapshot cache
 * rebuilds only when the group's list changes. The queue hands out at most one job at a time and
 * tags each job with the current context, so finish can tell stale results apart.
 */
#include "customers/PartnerSearch.h"

#include "platform/foundation/NSText.h"

namespace PartnerSearch {

Snapshot snapshot(const QList<ContactHolderPtr>& contacts) {
    Snapshot out;
    out.reserve(contacts.size());
    for (const ContactHolderPtr& c : contacts) {
        if (c)
            out.append({ns::text(c->name) + ns::text(c->mobile), c});
    }
    return out;
}

Snapshot SnapshotCache::of(const std::shared_ptr<ContactGroup>& group) {
    if (!group)
        return {};
    // The cache rebuilds when the group differs, or when the list's data pointer or its size has
    // changed since the last snapshot.
    if (m_group.lock() != group || m_list != group->contacts.constData() || m_size != group->contacts.size()) {
        m_snapshot = snapshot(group->contacts);
        m_group = group;
        m_list = group->contacts.constData();
        m_size = group->contacts.size();
    }
    return m_snapshot;
}

QList<ContactHolderPtr> filter(const Snapshot& snapshot, const QString& text) {
    QList<ContactHolderPtr> out;
    for (const Entry& e : snapshot) {
        // Empty text matches every entry.
        if (e.key.contains(text, Qt::CaseSensitive))
            out.append(e.record);
    }
    return out;
}

QString trim(const QString& text) { return text.trimmed(); }

} // namespace PartnerSearch

std::optional<PartnerSearchQueue::Job> PartnerSearchQueue::begin(const QString& text) {
    if (m_searching) {
        // While a filter runs, a newer text overwrites the waiting one and the older text is lost.
        m_waiting = text;
        return std::nullopt;
    }
    m_searching = true;
    m_waiting.reset();
    return Job{text, m_context};
}

PartnerSearchQueue::Finish PartnerSearchQueue::finish(const Job& job) {
    Finish out;
    // The result counts only if changeContext has not run since the job began.
    out.current = job.context == m_context;
    m_searching = false;
    if (m_waiting) {
        const QString text = *m_waiting;
        // The waiting text starts right away as the next job, so m_searching turns true again.
        out.next = begin(text);
    }
    return out;
}

void PartnerSearchQueue::changeContext() {
    ++m_context;
    // A text waiting from the old context is dropped rather than run in the new one.
    m_waiting.reset();
}
