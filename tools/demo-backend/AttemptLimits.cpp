/*
 * Counts password failures, SMS code sends and wrong code guesses per name, in two hash tables
 * keyed by a digest of the name, all under one mutex. Each public call digests the name, takes the
 * lock, sweeps passed entries through forgetPassed, and finds or makes the entry through entry(),
 * which refuses new Of::Anyone entries past the capacity. A password try is reserved by
 * beginPasswordAttempt, which raises checking and waits on m_attemptEnded when every remaining try
 * is reserved, and released by endPasswordAttempt through PasswordAttempt::end. Each count is then
 * handed with an undo to a Holds callback, after the lock is let go.
 */
#include "demo-backend/AttemptLimits.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <algorithm>
#include <utility>

void AttemptLimits::dropOlderThan(QList<qint64>* times, qint64 limit)
{
    // Keeps only times after `limit`, so one equal to it counts as passed. With limit 1000, {900,
    // 1000, 1500} becomes {1500}.
    times->erase(std::remove_if(times->begin(), times->end(), [limit](qint64 t) { return t <= limit; }),
                 times->end());
}

namespace {
void hold(const AttemptLimits::Hold& by, std::function<void()> undo)
{
    if (by)
        by(std::move(undo));
}

} // namespace

QByteArray AttemptLimits::digest(const QString& name)
{
    // Tables are keyed by this SHA-256 digest of the UTF-8 name, so equal names always meet the
    // same entry.
    return QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
}

void AttemptLimits::setCapacity(qsizetype capacity)
{
    const QMutexLocker lock(&m_mutex);
    m_capacity = capacity;
}

template <typename Entry>
Entry* AttemptLimits::entry(Table<Entry>& table, const QByteArray& key, Of of, qint64 now)
{
    // An existing entry is returned whatever `of` says, so a name first made as Of::User stays
    // uncapped when later met as Of::Anyone.
    if (const auto it = table.entries.find(key); it != table.entries.end())
        return &*it;
    if (of == Of::Anyone) {
        // A full table gets a sweep, throttled to once a second. Only when that still leaves no
        // room is the name refused.
        if (table.capped >= m_capacity)
            forgetPassed(now, true);
        // Making room by dropping another's count would let a flood of names lift it.
        if (table.capped >= m_capacity)
            return nullptr;
        ++table.capped;
    }
    Entry& made = table.entries[key];
    made.capped = of == Of::Anyone;
    return &made;
}

void AttemptLimits::addFailure(QList<qint64>* failures, qint64* blockedUntil, qint64 now, int limit, qint64 blockMs)
{
    failures->append(now);
    // With limit 5 and four failures kept, the fifth brings the size to 5: blockedUntil becomes
    // now + blockMs and the list empties, so the block alone stops further tries until it ends.
    if (failures->size() >= limit) {
        *blockedUntil = now + blockMs;
        failures->clear();
    }
}

void AttemptLimits::takeBackFailure(QList<qint64>* failures, qint64* blockedUntil, qint64 at,
                                    const QList<qint64>& before, qint64 blockMs)
{
    if (failures->removeOne(at))
        return;
    // It was the one that blocked: the block goes, and the failures it ended count again.
    if (*blockedUntil == at + blockMs) {
        *blockedUntil = 0;
        *failures = before + *failures;
    }
}

void AttemptLimits::forgetPassed(qint64 now, bool full)
{
    // Returns unless a minute (a second when full) has passed since the last sweep. A clock that
    // went back below m_lastSweep always sweeps, so the throttle cannot stall until the clock
    // catches up.
    if (now - m_lastSweep < (full ? 1000 : 60 * 1000) && now >= m_lastSweep)
        return;
    m_lastSweep = now;
    m_passwords.entries.removeIf([this, now](const QHash<QByteArray, Password>::iterator& it) {
        // An entry with tries being checked is kept, since endPasswordAttempt needs it to lower
        // checking.
        const bool passed = it->checking == 0 && it->lockedUntil <= now &&
                            (it->failures.isEmpty() || now - it->failures.first() >= kPasswordLockMs);
        m_passwords.capped -= passed && it->capped;
        return passed;
    });
    m_codes.entries.removeIf([this, now](const QHash<QByteArray, Code>::iterator& it) {
        dropOlderThan(&it->sends, now - kHourMs);
        dropOlderThan(&it->failures, now - kHourMs);
        const bool passed = it->blockedUntil <= now && it->sends.isEmpty() && it->failures.isEmpty();
        m_codes.capped -= passed && it->capped;
        return passed;
    });
}

qsizetype AttemptLimits::remembered()
{
    const QMutexLocker lock(&m_mutex);
    forgetPassed(m_clock());
    return m_passwords.entries.size() + m_codes.entries.size();
}

AttemptLimits::PasswordAttempt AttemptLimits::beginPasswordAttempt(const QString& name, Of of)
{
    const QByteArray account = digest(name);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        const qint64 now = m_clock();
        forgetPassed(now);
        Password* entry = this->entry(m_passwords, account, of, now);
        if (!entry)
            return PasswordAttempt(nullptr, account, 0, true);
        Password& p = *entry;
        if (p.lockedUntil > now)
            return PasswordAttempt(nullptr, account, p.lockedUntil - now);
        // Failures long apart are a forgetful user, not a guesser.
        if (!p.failures.isEmpty() && now - p.failures.first() >= kPasswordLockMs)
            p.failures.clear();
        // With 3 failures and 2 tries checking, 3 + 2 is not below 5, so this try waits. A checked
        // try that succeeds clears the failures and lets it in.
        if (p.failures.size() + p.checking < kPasswordFailures) {
            ++p.checking;
            return PasswordAttempt(this, account, 0);
        }
        // The tries being checked could use up what is left: their outcome decides this one.
        m_attemptEnded.wait(&m_mutex);
    }
}

void AttemptLimits::endPasswordAttempt(const QByteArray& account, Ending how)
{
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    const auto it = m_passwords.entries.find(account); // kept while a try is checked
    if (it == m_passwords.entries.end())
        return;
    Password& p = *it;
    // Every ending, Uncounted too, frees the held try and wakes the waiters before the outcome is
    // applied.
    --p.checking;
    m_attemptEnded.wakeAll();
    if (how == Ending::Succeeded)
        p.failures.clear();
    if (how != Ending::Failed)
        return;
    if (!p.failures.isEmpty() && now - p.failures.first() >= kPasswordLockMs)
        p.failures.clear();
    const QList<qint64> before = p.failures;
    addFailure(&p.failures, &p.lockedUntil, now, kPasswordFailures, kPasswordLockMs);
    // The hold runs without the mutex; the undo takes it again itself.
    lock.unlock();
    hold(m_holds.asKept, [this, account, now, before] {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_passwords.entries.find(account); it != m_passwords.entries.end()) {
            takeBackFailure(&it->failures, &it->lockedUntil, now, before, kPasswordLockMs);
            m_attemptEnded.wakeAll(); // the try it held is free again
        }
    });
}

void AttemptLimits::passwordReset(const QString& account)
{
    const QMutexLocker lock(&m_mutex);
    // Only a remembered account is reset. Tries being checked keep their hold and still count when
    // they end.
    if (const auto it = m_passwords.entries.find(digest(account)); it != m_passwords.entries.end()) {
        it->failures.clear();
        it->lockedUntil = 0;
        m_attemptEnded.wakeAll();
    }
}

AttemptLimits::PasswordAttempt::PasswordAttempt(PasswordAttempt&& other) noexcept
    : m_limits(std::exchange(other.m_limits, nullptr)), m_account(std::move(other.m_account)),
      m_lockedFor(other.m_lockedFor)
{
}

void AttemptLimits::PasswordAttempt::end(Ending how)
{
    if (AttemptLimits* limits = std::exchange(m_limits, nullptr))
        limits->endPasswordAttempt(m_account, how);
}

AttemptLimits::Send AttemptLimits::mayCodeBeSent(const QString& name, Of of)
{
    const QByteArray key = digest(name);
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    forgetPassed(now);
    Code* entry = this->entry(m_codes, key, of, now);
    if (!entry)
        return Send::Busy;
    Code& c = *entry;
    // Checks run blocked, then too soon, then too many: with the last send 40 s ago, TooSoon wins
    // even when the hour already holds ten sends.
    if (c.blockedUntil > now)
        return Send::Blocked;
    dropOlderThan(&c.sends, now - kHourMs);
    if (!c.sends.isEmpty() && now - c.sends.last() < kCodeIntervalMs)
        return Send::TooSoon;
    if (c.sends.size() >= kCodesPerHour)
        return Send::TooMany;
    c.sends.append(now);
    lock.unlock();
    // Only an Ok send is counted, and its undo removes it if the writes around it roll back.
    hold(m_holds.withWrites, [this, key, now] {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_codes.entries.find(key); it != m_codes.entries.end())
            it->sends.removeOne(now);
    });
    return Send::Ok;
}

qint64 AttemptLimits::codesBlockedFor(const QString& key)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_codes.entries.constFind(digest(key));
    return it == m_codes.entries.constEnd() ? 0 : std::max<qint64>(0, it->blockedUntil - m_clock());
}

bool AttemptLimits::codeGuessFailed(const QString& name, Of of)
{
    const QByteArray key = digest(name);
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    forgetPassed(now);
    Code* entry = this->entry(m_codes, key, of, now);
    if (!entry)
        return false;
    Code& c = *entry;
    dropOlderThan(&c.failures, now - kHourMs);
    const QList<qint64> before = c.failures;
    // The tenth wrong guess within the hour blocks the number's codes for an hour.
    addFailure(&c.failures, &c.blockedUntil, now, kCodeFailuresPerHour, kHourMs);
    lock.unlock();
    hold(m_holds.asKept, [this, key, now, before] {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_codes.entries.find(key); it != m_codes.entries.end())
            takeBackFailure(&it->failures, &it->blockedUntil, now, before, kHourMs);
    });
    return true;
}
