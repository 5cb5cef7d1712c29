#pragma once
// How often one may guess a password or an SMS code, or have a code sent, before the demo
// back-end makes them wait. Safe to call from several threads; time comes from the clock
// handed in, so tests drive it. A count made inside a request's transaction lives as a write
// made there does (see Holds), so no caller takes one back by hand. Accounts and numbers are
// remembered by a digest of their names. Those of users are as many as the users; names and
// numbers anyone can make up (signing in as anyone) are held to a capacity, past which a new
// one is refused (Busy) until entries run out: an entry that still counts is never dropped for
// another, so no flood lifts a lock or a count.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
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
    // Made-up names, and numbers no user has, remembered at once in each table. Those really in
    // use are far fewer.
    static constexpr qsizetype kMaxRemembered = 10000;

    // Whose name or number a count is kept under: a user's, never capped, or one anyone could
    // make up, held to the capacity.
    enum class Of { User, Anyone };

    // Takes what undoes a count just made, to run it when the count is to be taken back.
    using Hold = std::function<void(std::function<void()> undo)>;
    // What the counts are held by. A code sent is taken back with the writes around it (the
    // code never went out); a failure, a wrong guess, stands through a refusal as a kept change
    // does and goes only with the whole transaction. Counts made without a hold stand.
    struct Holds {
        Hold withWrites; // DemoStore::afterRollback
        Hold asKept;     // DemoStore::afterKeptLost
    };

    explicit AttemptLimits(Clock clock, Holds holds = {}) : m_clock(std::move(clock)), m_holds(std::move(holds)) {}

    // How many of Of::Anyone each table holds; kMaxRemembered unless set (tests set a small one).
    void setCapacity(qsizetype capacity);

    enum class Ending { Failed, Succeeded, Uncounted };

    // One try at an account's password. While it is checked it holds one of the tries the
    // account has left before the lock, so tries sent together cannot all slip past the count;
    // a try that finds them all held waits until one ends, and is never refused for tries it
    // did not make. It counts as failed unless succeeded() is called, which forgets the
    // account's failures, or uncounted(), for a try that was no guess (the password it brought
    // is the one the last change replaced); each ends it.
    class PasswordAttempt {
    public:
        PasswordAttempt(PasswordAttempt&& other) noexcept;
        PasswordAttempt(const PasswordAttempt&) = delete;
        PasswordAttempt& operator=(const PasswordAttempt&) = delete;
        PasswordAttempt& operator=(PasswordAttempt&&) = delete;
        ~PasswordAttempt() { end(Ending::Failed); }

        // Milliseconds the account stays locked, 0 when this try may be checked.
        qint64 lockedFor() const { return m_lockedFor; }
        // No room to count a try of this made-up name: it is refused unchecked.
        bool busy() const { return m_busy; }
        void succeeded() { end(Ending::Succeeded); }
        void uncounted() { end(Ending::Uncounted); }

    private:
        friend class AttemptLimits;
        PasswordAttempt(AttemptLimits* limits, QByteArray account, qint64 lockedFor, bool busy = false)
            : m_limits(limits), m_account(std::move(account)), m_lockedFor(lockedFor), m_busy(busy) {}
        void end(Ending how);
        AttemptLimits* m_limits; // null once ended, or when it never held a try
        QByteArray m_account;
        qint64 m_lockedFor;
        bool m_busy;
    };
    // Waits while every try the account has left is being checked.
    PasswordAttempt beginPasswordAttempt(const QString& account, Of of = Of::Anyone);
    // The account's password was set anew by a code sent to its phone: its failures and lock
    // are forgotten, as the new password has never been guessed.
    void passwordReset(const QString& account);

    // A code for one number and purpose ("13800138000/1").
    enum class Send { Ok, TooSoon, TooMany, Blocked, Busy };
    // Ok counts the send; anything else says why not.
    Send mayCodeBeSent(const QString& key, Of of = Of::Anyone);
    // Milliseconds the number's codes stay blocked by wrong guesses, 0 when not.
    qint64 codesBlockedFor(const QString& key);
    // False when there was no room to count it (Busy): the guess is to be refused as such.
    bool codeGuessFailed(const QString& key, Of of = Of::Anyone);

    // Accounts and numbers remembered: those whose every window has passed are forgotten.
    qsizetype remembered();

private:
    struct Password {
        QList<qint64> failures; // since the first of them, within kPasswordLockMs
        qint64 lockedUntil = 0;
        int checking = 0; // tries begun and not yet ended
        bool capped = false; // Of::Anyone
    };
    struct Code {
        QList<qint64> sends;    // within the last hour
        QList<qint64> failures; // within the last hour
        qint64 blockedUntil = 0;
        bool capped = false;
    };
    // A table and how many of its entries are Of::Anyone.
    template <typename Entry>
    struct Table {
        QHash<QByteArray, Entry> entries;
        qsizetype capped = 0;
    };
    static void dropOlderThan(QList<qint64>* times, qint64 limit);
    // Counts a failure at `now`: the `limit`th blocks until now + `blockMs` and starts afresh.
    static void addFailure(QList<qint64>* failures, qint64* blockedUntil, qint64 now, int limit, qint64 blockMs);
    // Takes back the failure counted at `at`, over the `before` it was counted on.
    static void takeBackFailure(QList<qint64>* failures, qint64* blockedUntil, qint64 at,
                                const QList<qint64>& before, qint64 blockMs);
    static QByteArray digest(const QString& name);
    // The entry of `key`, made when missing; null when it is Of::Anyone and its table holds as
    // many of those as it may, even once what no longer counts is forgotten.
    template <typename Entry>
    Entry* entry(Table<Entry>& table, const QByteArray& key, Of of, qint64 now);
    void endPasswordAttempt(const QByteArray& account, Ending how);
    // Forgets what no longer counts; at most once a minute of the clock, or a second when a
    // table is full. Under the mutex.
    void forgetPassed(qint64 now, bool full = false);

    Clock m_clock;
    Holds m_holds;
    QMutex m_mutex;
    QWaitCondition m_attemptEnded;
    Table<Password> m_passwords;
    Table<Code> m_codes;
    qsizetype m_capacity = kMaxRemembered;
    qint64 m_lastSweep = 0;
};
