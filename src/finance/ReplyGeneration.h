#pragma once
// Numbers the requests a screen repeats for the same data (figures on every appearance, the
// statistics on every change), so that a reply that has been overtaken is known and dropped.
#include <QtGlobal>

class ReplyGeneration {
public:
    // The number of a request about to be sent.
    quint64 next() { return ++m_issued; }
    // Whether no request has been sent since this one.
    bool isLatest(quint64 generation) const { return generation == m_issued; }
    // Whether a later request's reply has been applied already.
    bool isOvertaken(quint64 generation) const { return generation <= m_applied; }
    // Records this reply as applied unless a later request's reply was applied before it;
    // false (drop it) then.
    bool apply(quint64 generation) {
        if (generation <= m_applied)
            return false;
        m_applied = generation;
        return true;
    }

private:
    quint64 m_issued = 0;
    quint64 m_applied = 0;
};
