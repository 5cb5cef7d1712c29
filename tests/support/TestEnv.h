#pragma once
// A fresh world for a test of the app's core: an empty temporary data folder (Paths,
// UserDefaults), a FakeBackend, and a configuration whose addresses point at it. On destruction
// the configuration and the data folder setting come back and the defaults are left empty and
// tied to no file.
#include "support/FakeBackend.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    FakeBackend& backend() { return *m_backend; }
    QString dataDir() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Configuration values the environment sets: endpoint, attachments_base,
    // payment_notify_base, gift_picture_url and wechat_open_api_base, all on the fake back-end.
    QJsonObject config() const;
    void setConfig(const QString& key, const QJsonValue& value);

    // Stores a signed-in session's token in the defaults (as the app keeps it) and saves them.
    void setToken(const QString& token);
    // Reloads the defaults from the data folder, as a restarted app would.
    void reloadDefaults();
    // Points the endpoint at a loopback port where nothing listens: every request is refused,
    // as with the back-end stopped. The port stays bound (never listening) while we live, so
    // a server of a test running beside us cannot take it and answer instead.
    void refuseConnections();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeBackend> m_backend;
    QJsonObject m_oldConfig;
    QString m_oldDataDir;
    int m_refusingSocket = -1;
};
