#pragma once
// How often one may guess a password or an SMS code, or have a code sent, before the demo
// back-end makes them wait. Safe to call from several threads; time comes from the clock
// handed in, so tests drive it.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

class AttemptLimits {
public:
    using Clock = std::function<qint64()>;

    static constexpr int kPasswordFailures = 5;
    static constexpr qint64 kPasswordLockMs = 15 * 60 * 1000;
    static constexpr qint64 kCodeIntervalMs = 60 * 1000;
    static constexpr int kCodesPerHour = 10;
    static constexpr int kCodeFailuresPerHour = 10;
    static constexpr qint64 kHourMs = 60 * 60 * 1000;

    explicit AttemptLimits(Clock clock) : m_clock(std::move(clock)) {}

    // Milliseconds the account stays locked, 0 when it may try. A try is counted as failed at
    // once, so tries sent together cannot all slip past the count while they are checked;
    // passwordSucceeded() forgets the account's failures, that try's included.
    qint64 beginPasswordAttempt(const QString& account);
    void passwordSucceeded(const QString& account);

    // A code for one number and purpose ("13800138000/1").
    enum class Send { Ok, TooSoon, TooMany, Blocked };
    // Ok counts the send; anything else says why not.
    Send mayCodeBeSent(const QString& key);
    // Milliseconds the number's codes stay blocked by wrong guesses, 0 when not.
    qint64 codesBlockedFor(const QString& key);
    void codeGuessFailed(const QString& key);

    // Accounts and numbers remembered: those whose every window has passed are forgotten, so
    // names a client makes up do not pile up.
    qsizetype remembered();

private:
    struct Password {
        int failures = 0;
        qint64 firstFailure = 0;
        qint64 lockedUntil = 0;
    };
    struct Code {
        QList<qint64> sends;    // within the last hour
        QList<qint64> failures; // within the last hour
        qint64 blockedUntil = 0;
    };
    static void dropOlderThan(QList<qint64>* times, qint64 limit);
    // Forgets what no longer counts; at most once a minute of the clock. Under the mutex.
    void forgetPassed(qint64 now);

    Clock m_clock;
    QMutex m_mutex;
    QHash<QString, Password> m_passwords;
    QHash<QString, Code> m_codes;
    qint64 m_lastSweep = 0;
};
