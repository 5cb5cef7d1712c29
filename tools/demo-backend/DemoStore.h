#pragma once
// The demo back-end's data: one SQLite file in its data folder. Every statement takes its
// values as bound parameters. Requests are served on several threads: each thread gets its
// own connection to the file, opened on its first statement and closed when the thread ends,
// and waits its turn when another one writes.
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>

class DemoStore {
public:
    DemoStore();
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    // Opens the file (a new one when missing). Refuses, with `error` naming the file and what
    // is wrong, one that is damaged or not a database, or that this process may not write;
    // nothing is written to it then.
    bool open(const QString& path, QString* error);
    void close();
    QString path() const { return m_path; }

    // Creates the tables when missing and fills a new database with the sample data, its seller
    // signing in as `sellerLogin`. Returns the demo seller's user id, whatever its login name now.
    qint64 prepare(const QString& sellerLogin);

    // Runs one statement; qFatal-free: a failing statement logs and returns an inactive query.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // How many statements have failed on this store so far, on any thread: the start-up reads
    // it around each of its steps, so a step that went on past a failure stops the start.
    quint64 failedStatements() const { return m_failed.load(); }
    // Logs a failure that is no statement's (a file not written) and counts it as one.
    void reportFailure(const QString& what);
    // Rows as JSON objects keyed by column name; every non-null value as text.
    QJsonArray rows(const QString& sql, const QVariantList& binds = {});
    std::optional<QJsonObject> row(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    qint64 insert(const QString& sql, const QVariantList& binds = {}); // last row id, -1 on failure
    // One INSERT, UPDATE or DELETE: the rows it changed, -1 when it failed.
    int change(const QString& sql, const QVariantList& binds = {});
    // A change that stands when the transaction it is made in is rolled back (a wrong guess
    // counted stays counted when its request is refused): made now, and made again after each
    // rollback of a savepoint around it. Like any write, it is lost when the outermost
    // transaction is not committed. One that fails cannot stand: the transaction it is made in
    // can then be neither rolled back to keep it nor committed (rollback() and commit() say
    // false), so what was counted beside it goes with the whole.
    int keptChange(const QString& sql, const QVariantList& binds = {});

    // Takes the write lock at once, so two threads' transactions queue instead of failing. Begun
    // while this thread's connection has one open, it is a savepoint of that one: its commit
    // keeps its writes for the outer one to commit, its rollback undoes only them.
    bool transaction();
    // False when it failed, or when the outermost has a kept change that could not be made.
    bool commit();
    // False when it failed, or a kept change (keptChange) made in it could not be made, or be
    // made again after it.
    bool rollback();
    // While on, this thread's connection refuses every write: a read action runs so.
    void refuseWrites(bool on);
    // Runs `then` once what this thread has written so far is committed: at once outside a
    // transaction, else when its outermost transaction commits; never when that is rolled back.
    // An upgrade says what it did through it, so nothing is reported that was not written.
    void afterCommit(std::function<void()> then);
    // Runs `then` when what this thread has written so far is taken back: when the transaction
    // or savepoint it is queued in is rolled back (a failed commit included); never once its
    // outermost transaction commits. Outside a transaction it does nothing.
    void afterRollback(std::function<void()> then);
    // Runs `then` when the kept changes made so far are lost: when the outermost transaction is
    // rolled back (a failed commit included), not when only a savepoint around them is. What is
    // kept outside the database (a wrong guess counted in memory) lives so. Outside a
    // transaction it does nothing.
    void afterKeptLost(std::function<void()> then);

private:
    QSqlDatabase database(); // the calling thread's connection
    int& depth();            // the calling thread's transactions open, savepoints included
    void createSchema();
    void seed(const QString& sellerLogin);
    // Why the file cannot be used: damaged, not a database, or not writable; nothing when sound.
    std::optional<QString> unsound();
    QString m_connection; // prefix of this store's connection names
    QString m_path;
    std::atomic<quint64> m_failed{0};
};

// A write transaction of the calling thread that rolls back unless committed, so a refusal or a
// failed write half-way leaves nothing behind.
class DemoTransaction {
public:
    explicit DemoTransaction(DemoStore& store) : m_store(store), m_open(store.transaction()) {}
    ~DemoTransaction()
    {
        if (m_open)
            m_store.rollback();
    }
    DemoTransaction(const DemoTransaction&) = delete;
    DemoTransaction& operator=(const DemoTransaction&) = delete;

    // False when the write lock was not had: nothing may be written then.
    explicit operator bool() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (m_store.commit())
            return true;
        m_store.rollback();
        return false;
    }
    // Takes back what was written in it now; false when that failed (DemoStore::rollback).
    bool rollback()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_store.rollback();
    }

private:
    DemoStore& m_store;
    bool m_open;
};
