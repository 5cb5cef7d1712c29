/*
 * Every request takes a new serial, so only the latest ticket is current. accept moves to the next
 * page, fail keeps the same page, and reset starts over at the first page already marked as
 * loading.
 */
#include "core/Pager.h"

Pager::Ticket Pager::reset() {
    m_next = m_first;
    m_hasMore = true;
    m_loading = true;
    return Ticket{++m_serial, m_next};
}

std::optional<Pager::Ticket> Pager::requestPage() {
    if (m_loading || !m_hasMore)
        return std::nullopt;
    m_loading = true;
    return Ticket{++m_serial, m_next};
}

bool Pager::accept(const Ticket& ticket, bool hasMore) {
    if (!isCurrent(ticket))
        return false;
    m_loading = false;
    ++m_next;
    m_hasMore = hasMore;
    return true;
}

bool Pager::fail(const Ticket& ticket) {
    if (!isCurrent(ticket))
        return false;
    m_loading = false;
    return true;
}
