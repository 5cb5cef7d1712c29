#pragma once
// The demo back-end's data: one SQLite file in its data folder. Every statement takes its
// values as bound parameters.
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

class DemoStore {
public:
    DemoStore();
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    bool open(const QString& path, QString* error);
    void close();

    // Creates the tables when missing and fills a new database with the sample data.
    // Returns the demo seller's user id.
    qint64 prepare(const QString& sellerLogin);

    // Runs one statement; qFatal-free: a failing statement logs and returns an inactive query.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // Rows as JSON objects keyed by column name; every non-null value as text.
    QJsonArray rows(const QString& sql, const QVariantList& binds = {});
    std::optional<QJsonObject> row(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    qint64 insert(const QString& sql, const QVariantList& binds = {}); // last row id, -1 on failure

    bool transaction() { return m_db.transaction(); }
    bool commit() { return m_db.commit(); }

private:
    void createSchema();
    void seed(const QString& sellerLogin);
    QString m_connection;
    QSqlDatabase m_db;
};
