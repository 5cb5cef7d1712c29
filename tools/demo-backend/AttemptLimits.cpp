#include "demo-backend/AttemptLimits.h"

#include <QMutexLocker>
#include <algorithm>
#include <utility>

void AttemptLimits::dropOlderThan(QList<qint64>* times, qint64 limit)
{
    times->erase(std::remove_if(times->begin(), times->end(), [limit](qint64 t) { return t <= limit; }),
                 times->end());
}

void AttemptLimits::forgetPassed(qint64 now)
{
    if (now - m_lastSweep < 60 * 1000 && now >= m_lastSweep)
        return;
    m_lastSweep = now;
    m_passwords.removeIf([now](const QHash<QString, Password>::iterator& it) {
        return it->checking == 0 && it->lockedUntil <= now &&
               (it->failures == 0 || now - it->firstFailure >= kPasswordLockMs);
    });
    m_codes.removeIf([now](const QHash<QString, Code>::iterator& it) {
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

AttemptLimits::PasswordAttempt AttemptLimits::beginPasswordAttempt(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        const qint64 now = m_clock();
        forgetPassed(now);
        Password& p = m_passwords[account];
        if (p.lockedUntil > now)
            return PasswordAttempt(nullptr, account, p.lockedUntil - now);
        // Failures long apart are a forgetful user, not a guesser.
        if (p.failures > 0 && now - p.firstFailure >= kPasswordLockMs)
            p.failures = 0;
        if (p.failures + p.checking < kPasswordFailures) {
            ++p.checking;
            return PasswordAttempt(this, account, 0);
        }
        // The tries being checked could use up what is left: their outcome decides this one.
        m_attemptEnded.wait(&m_mutex);
    }
}

void AttemptLimits::endPasswordAttempt(const QString& account, Ending how)
{
    const QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    Password& p = m_passwords[account];
    --p.checking;
    if (how == Ending::Succeeded) {
        p.failures = 0;
    } else if (how == Ending::Failed) {
        if (p.failures > 0 && now - p.firstFailure >= kPasswordLockMs)
            p.failures = 0;
        if (p.failures == 0)
            p.firstFailure = now;
        if (++p.failures >= kPasswordFailures) {
            p.lockedUntil = now + kPasswordLockMs;
            p.failures = 0;
        }
    }
    m_attemptEnded.wakeAll();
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

AttemptLimits::Send AttemptLimits::mayCodeBeSent(const QString& key, qint64* sentAt)
{
    const QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    forgetPassed(now);
    Code& c = m_codes[key];
    if (c.blockedUntil > now)
        return Send::Blocked;
    dropOlderThan(&c.sends, now - kHourMs);
    if (!c.sends.isEmpty() && now - c.sends.last() < kCodeIntervalMs)
        return Send::TooSoon;
    if (c.sends.size() >= kCodesPerHour)
        return Send::TooMany;
    c.sends.append(now);
    if (sentAt)
        *sentAt = now;
    return Send::Ok;
}

void AttemptLimits::codeNotSent(const QString& key, qint64 sentAt)
{
    const QMutexLocker lock(&m_mutex);
    if (const auto it = m_codes.find(key); it != m_codes.end())
        it->sends.removeOne(sentAt);
}

qint64 AttemptLimits::codesBlockedFor(const QString& key)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_codes.constFind(key);
    return it == m_codes.constEnd() ? 0 : std::max<qint64>(0, it->blockedUntil - m_clock());
}

void AttemptLimits::codeGuessFailed(const QString& key)
{
    const QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    forgetPassed(now);
    Code& c = m_codes[key];
    dropOlderThan(&c.failures, now - kHourMs);
    c.failures.append(now);
    if (c.failures.size() >= kCodeFailuresPerHour) {
        c.blockedUntil = now + kHourMs;
        c.failures.clear();
    }
}
