#pragma once
// Paging of a list screen. The page number moves on only when a page arrives, and a reply
// to a request that a refresh (or a segment, brand or search change) has superseded is
// recognised by its ticket and dropped.
//
//   auto t = m_pager.reset();                  // refresh / new segment: ask for page 1
//   if (auto t = m_pager.requestPage()) ...    // scrolled to the bottom: next page, if any
//   send(t.page, [this, t](bool ok, const QJsonObject& r) {
//       if (!m_pager.isCurrent(t)) return;     // superseded: drop
//       if (!ok) { m_pager.fail(t); ...; return; }
//       if (t.page == m_pager.firstPage()) clear rows;
//       append rows; m_pager.accept(t, rows.size() == 20);
//   });
#include <QtGlobal>
#include <optional>

class Pager {
public:
    struct Ticket {
        quint64 serial = 0; // one per request: a spent or superseded ticket never matches
        int page = 0;
    };

    explicit Pager(int firstPage = 1) : m_first(firstPage), m_next(firstPage) {}

    // Starts over: every outstanding ticket becomes stale, more data is assumed, and the
    // first page is asked for.
    Ticket reset();
    // The next page to ask for; nothing while a page is loading or when there is no more.
    std::optional<Ticket> requestPage();

    bool isCurrent(const Ticket& ticket) const {
        return m_loading && ticket.serial == m_serial;
    }
    // A page arrived. False (and nothing changes) when the ticket is stale; otherwise the
    // page counts as loaded and hasMore tells whether another page may follow.
    bool accept(const Ticket& ticket, bool hasMore);
    // The request failed. False when the ticket is stale; otherwise loading ends and the
    // same page is asked for again next time.
    bool fail(const Ticket& ticket);

    int firstPage() const { return m_first; }
    int nextPage() const { return m_next; }
    int loadedPages() const { return m_next - m_first; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    void setHasMore(bool more) { m_hasMore = more; }

private:
    int m_first;
    int m_next;
    quint64 m_serial = 0; // of the request under way
    bool m_loading = false;
    bool m_hasMore = true;
};
