#include "demo-backend/AttemptLimits.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <algorithm>
#include <optional>
#include <utility>

void AttemptLimits::dropOlderThan(QList<qint64>* times, qint64 limit)
{
    times->erase(std::remove_if(times->begin(), times->end(), [limit](qint64 t) { return t <= limit; }),
                 times->end());
}

namespace {
void hold(const AttemptLimits::Hold& by, std::function<void()> undo)
{
    if (by)
        by(std::move(undo));
}

// The entry of `key` in `table`, made when missing. A full table first loses the entry whose
// loss matters least: `rank` orders them (nothing for one that must stay), lowest first.
template <typename Entry, typename Rank>
Entry& entryIn(QHash<QByteArray, Entry>& table, const QByteArray& key, Rank rank)
{
    if (table.size() >= AttemptLimits::kMaxRemembered && !table.contains(key)) {
        auto victim = table.end();
        std::pair<bool, qint64> lowest;
        for (auto it = table.begin(); it != table.end(); ++it) {
            const std::optional<std::pair<bool, qint64>> r = rank(*it);
            if (r && (victim == table.end() || *r < lowest)) {
                victim = it;
                lowest = *r;
            }
        }
        if (victim != table.end())
            table.erase(victim);
    }
    return table[key];
}
} // namespace

QByteArray AttemptLimits::digest(const QString& name)
{
    return QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
}

AttemptLimits::Password& AttemptLimits::password(const QByteArray& key, qint64 now)
{
    // Locked before unlocked, then by when it would be forgotten; none while a try is checked.
    return entryIn(m_passwords, key, [now](const Password& p) -> std::optional<std::pair<bool, qint64>> {
        if (p.checking > 0)
            return std::nullopt;
        if (p.lockedUntil > now)
            return std::pair(true, p.lockedUntil);
        return std::pair(false, p.failures.isEmpty() ? 0 : p.failures.first() + kPasswordLockMs);
    });
}

AttemptLimits::Code& AttemptLimits::code(const QByteArray& key, qint64 now)
{
    return entryIn(m_codes, key, [now](const Code& c) -> std::optional<std::pair<bool, qint64>> {
        if (c.blockedUntil > now)
            return std::pair(true, c.blockedUntil);
        const qint64 last = std::max(c.sends.isEmpty() ? 0 : c.sends.last(), c.failures.isEmpty() ? 0 : c.failures.last());
        return std::pair(false, last + kHourMs);
    });
}

void AttemptLimits::addFailure(QList<qint64>* failures, qint64* blockedUntil, qint64 now, int limit, qint64 blockMs)
{
    failures->append(now);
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

void AttemptLimits::forgetPassed(qint64 now)
{
    if (now - m_lastSweep < 60 * 1000 && now >= m_lastSweep)
        return;
    m_lastSweep = now;
    m_passwords.removeIf([now](const QHash<QByteArray, Password>::iterator& it) {
        return it->checking == 0 && it->lockedUntil <= now &&
               (it->failures.isEmpty() || now - it->failures.first() >= kPasswordLockMs);
    });
    m_codes.removeIf([now](const QHash<QByteArray, Code>::iterator& it) {
        dropOlderThan(&it->sends, now - kHourMs);
        dropOlderThan(&it->failures, now - kHourMs);
        return it->blockedUntil <= now && it->sends.isEmpty() && it->failures.isEmpty();
    });
}

qsizetype AttemptLimits::remembered()
{
    const QMutexLocker lock(&m_mutex);
    forgetPassed(m_clock());
    return m_passwords.size() + m_codes.size();
}

AttemptLimits::PasswordAttempt AttemptLimits::beginPasswordAttempt(const QString& name)
{
    const QByteArray account = digest(name);
    QMutexLocker lock(&m_mutex);
    for (;;) {
        const qint64 now = m_clock();
        forgetPassed(now);
        Password& p = password(account, now);
        if (p.lockedUntil > now)
            return PasswordAttempt(nullptr, account, p.lockedUntil - now);
        // Failures long apart are a forgetful user, not a guesser.
        if (!p.failures.isEmpty() && now - p.failures.first() >= kPasswordLockMs)
            p.failures.clear();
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
    Password& p = m_passwords[account];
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
    lock.unlock();
    hold(m_holds.asKept, [this, account, now, before] {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_passwords.find(account); it != m_passwords.end()) {
            takeBackFailure(&it->failures, &it->lockedUntil, now, before, kPasswordLockMs);
            m_attemptEnded.wakeAll(); // the try it held is free again
        }
    });
}

void AttemptLimits::passwordReset(const QString& account)
{
    const QMutexLocker lock(&m_mutex);
    if (const auto it = m_passwords.find(digest(account)); it != m_passwords.end()) {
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

AttemptLimits::Send AttemptLimits::mayCodeBeSent(const QString& name)
{
    const QByteArray key = digest(name);
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    forgetPassed(now);
    Code& c = code(key, now);
    if (c.blockedUntil > now)
        return Send::Blocked;
    dropOlderThan(&c.sends, now - kHourMs);
    if (!c.sends.isEmpty() && now - c.sends.last() < kCodeIntervalMs)
        return Send::TooSoon;
    if (c.sends.size() >= kCodesPerHour)
        return Send::TooMany;
    c.sends.append(now);
    lock.unlock();
    hold(m_holds.withWrites, [this, key, now] {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_codes.find(key); it != m_codes.end())
            it->sends.removeOne(now);
    });
    return Send::Ok;
}

qint64 AttemptLimits::codesBlockedFor(const QString& key)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_codes.constFind(digest(key));
    return it == m_codes.constEnd() ? 0 : std::max<qint64>(0, it->blockedUntil - m_clock());
}

void AttemptLimits::codeGuessFailed(const QString& name)
{
    const QByteArray key = digest(name);
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    forgetPassed(now);
    Code& c = code(key, now);
    dropOlderThan(&c.failures, now - kHourMs);
    const QList<qint64> before = c.failures;
    addFailure(&c.failures, &c.blockedUntil, now, kCodeFailuresPerHour, kHourMs);
    lock.unlock();
    hold(m_holds.asKept, [this, key, now, before] {
        const QMutexLocker lock(&m_mutex);
        if (const auto it = m_codes.find(key); it != m_codes.end())
            takeBackFailure(&it->failures, &it->blockedUntil, now, before, kHourMs);
    });
}
