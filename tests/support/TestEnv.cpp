/*
 * Sets up and tears down a test's world. The constructor saves the current configuration and data
 * folder setting, points Paths at a fresh temporary folder, and empties the defaults and reloads
 * them from it. It then aims every back-end address in the configuration at the FakeBackend. The
 * destructor restores the saved state, after which nothing refers to the deleted folder.
 * refuseConnections binds a loopback port, never listens on it, and points the endpoint there.
 */
#include "support/TestEnv.h"

#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TestEnv::TestEnv() : m_backend(std::make_unique<FakeBackend>())
{
    if (!m_dir.isValid())
        qFatal("TestEnv: cannot create a temporary folder");
    auto& defaults = UserDefaults::standardUserDefaults();
    // Saved before anything changes, so the destructor can restore exactly these.
    m_oldConfig = AppConfig::instance().values();
    m_oldDataDir = Paths::dataDirSetting();

    Paths::setDataDir(m_dir.path());
    defaults.clear();
    defaults.load(Paths::filePath(QStringLiteral("defaults.json")));

    const QString base = m_backend->baseUrl();
    // Starts from the previous configuration, so keys not overridden here keep their values.
    QJsonObject config = m_oldConfig;
    config.insert(AppConfig::kEndpoint, m_backend->endpoint());
    config.insert(AppConfig::kAttachmentsBase, base + QStringLiteral("/scm/attached/"));
    config.insert(AppConfig::kNotifyBase, base);
    config.insert(AppConfig::kGiftPictureUrl, base + QStringLiteral("/scm/attached/gift.png"));
    config.insert(AppConfig::kWeChatOpenApiBase, base + QStringLiteral("/wxapi"));
    AppConfig::instance().setValues(config);
}

TestEnv::~TestEnv()
{
    m_backend.reset();
    if (m_refusingSocket >= 0)
        ::close(m_refusingSocket);
    // The folder goes away with us; what the defaults held goes with it, and later changes
    // stay in memory instead of recreating the folder.
    UserDefaults::standardUserDefaults().load(QString());
    AppConfig::instance().setValues(m_oldConfig);
    // Nothing may go on writing into the folder that is gone.
    Paths::resetDataDir(m_oldDataDir);
}

QJsonObject TestEnv::config() const { return AppConfig::instance().values(); }

void TestEnv::setConfig(const QString& key, const QJsonValue& value)
{
    QJsonObject config = AppConfig::instance().values();
    config.insert(key, value);
    AppConfig::instance().setValues(config);
}

void TestEnv::setToken(const QString& token)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(token, QStringLiteral("token"));
    defaults.synchronize();
}

void TestEnv::refuseConnections()
{
    // Bound once per environment; a second call reuses the same port.
    if (m_refusingSocket < 0) {
        m_refusingSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        // sin_port stays 0, so the kernel picks a free port, and getsockname below reads which
        // one.
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_refusingSocket < 0
            || ::bind(m_refusingSocket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
            qFatal("TestEnv: cannot bind a loopback port");
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_refusingSocket, reinterpret_cast<sockaddr*>(&bound), &length);
    const quint16 port = ntohs(bound.sin_port);
    setConfig(AppConfig::kEndpoint, QStringLiteral("http://127.0.0.1:%1/wsapi.php").arg(port));
}

void TestEnv::reloadDefaults()
{
    UserDefaults::standardUserDefaults().load(Paths::filePath(QStringLiteral("defaults.json")));
}
