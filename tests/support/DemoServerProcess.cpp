/*
 * Runs the built demo back-end as a child process and learns from its standard output who the
 * seller is and which port it took. start() launches it on port 0 with a temporary data folder,
 * then waitForLine() reads the seller line and the listening line in that order, each search going
 * on after the last match. The use* methods write made-up payment values or a key into that folder
 * and set the matching TestEnv configuration, with this server as the notify host.
 */
#include "support/DemoServerProcess.h"

#include "platform/foundation/AppConfig.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QSignalSpy>

DemoServerProcess::~DemoServerProcess()
{
    if (m_server.state() != QProcess::NotRunning)
        stop();
}

QString DemoServerProcess::program()
{
    // MERIVO_BINARY_DIR names the build folder when set; otherwise it is two levels above the test
    // executable's folder.
    QString dir = qEnvironmentVariable("MERIVO_BINARY_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + "/../..";
    return dir + "/tools/demo-backend/merivo-demo-backend";
}

bool DemoServerProcess::start(const QString& sellerPassword)
{
    const QString program = DemoServerProcess::program();
    if (!QFileInfo(program).isExecutable()) {
        m_error = program + " is not built";
        return false;
    }
    // Standard error stays out of the output being matched, and is read on its own when start
    // fails.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(program, {"--port", "0", "--data-dir", m_dir.path(), "--seller-password", sellerPassword});
    if (!m_server.waitForStarted(10000)) {
        m_error = m_server.errorString();
        return false;
    }
    // "demo seller: <login> <password> (pay password <pay password>)"
    const QString seller = waitForLine(QRegularExpression("demo seller: (\\S+ \\S+ \\(pay password \\S+\\))"));
    // From "s1 pw (pay password 135790)" the first word gives "s1" and the last word "135790)"
    // loses its bracket; an empty capture leaves both empty.
    m_seller = seller.section(QLatin1Char(' '), 0, 0);
    m_payPassword = seller.section(QLatin1Char(' '), -1).chopped(seller.isEmpty() ? 0 : 1);
    // Port 0 let the server pick a free port, known only from this line, which must follow the
    // seller line because that search consumed the output up to its match.
    const QString port = waitForLine(QRegularExpression("listening on (\\d+)"));
    if (port.isEmpty()) {
        m_error = QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    m_endpoint = QStringLiteral("http://127.0.0.1:%1/wsapi.php").arg(port);
    return true;
}

bool DemoServerProcess::useWeChatPay(TestEnv& env)
{
    const QJsonObject wechat{{AppConfig::kWeChatAppId, "wx0123456789abcdef"},
                             {AppConfig::kWeChatAppSecret, "secret-e2e"},
                             {AppConfig::kWxPayPartnerId, "1900000109"},
                             {AppConfig::kWxPayPartnerKey, "partner-key-e2e"},
                             {AppConfig::kWxPayAppKey, "app-key-e2e"}};
    QFile file(QDir(dataDir()).filePath("wechat_pay.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(wechat).toJson()) < 0)
        return false;
    file.close();
    for (auto it = wechat.constBegin(); it != wechat.constEnd(); ++it)
        env.setConfig(it.key(), it.value());
    const QString base = m_endpoint.section("/wsapi.php", 0, 0);
    env.setConfig(AppConfig::kNotifyBase, base);
    env.setConfig(AppConfig::kWeChatOpenApiBase, base + "/wxapi");
    return true;
}

bool DemoServerProcess::trustAlipayStandIn(const QString& standInPublicKey)
{
    QFile file(QDir(dataDir()).filePath("alipay_standin_public.pem"));
    return file.open(QIODevice::WriteOnly) && file.write(standInPublicKey.toLatin1()) >= 0;
}

bool DemoServerProcess::useAlipay(TestEnv& env, const QString& merchantPrivateKey, const QString& standInPublicKey)
{
    if (!trustAlipayStandIn(standInPublicKey))
        return false;
    env.setConfig(AppConfig::kAlipayPrivateKey, merchantPrivateKey);
    env.setConfig(AppConfig::kAlipayPublicKey, standInPublicKey);
    env.setConfig(AppConfig::kAlipayPartner, "2088000000000001");
    env.setConfig(AppConfig::kAlipaySeller, "demo-seller@example.com");
    env.setConfig(AppConfig::kNotifyBase, m_endpoint.section("/wsapi.php", 0, 0));
    return true;
}

bool DemoServerProcess::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return false;
    // True only when the process exits normally with code 0 within ten seconds.
    m_server.terminate();
    return m_server.waitForFinished(10000) && m_server.exitStatus() == QProcess::NormalExit &&
           m_server.exitCode() == 0;
}

QString DemoServerProcess::waitForLine(const QRegularExpression& re)
{
    QSignalSpy more(&m_server, &QProcess::readyReadStandardOutput);
    // At most 100 rounds of up to 200 ms each; once the process has ended the rounds pass without
    // waiting, and no match gives an empty string.
    for (int round = 0; round < 100; ++round) {
        m_output += m_server.readAllStandardOutput();
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(m_output));
        if (m.hasMatch()) {
            // Output up to the match's end is dropped, so a later call searches only what follows.
            m_output = QString::fromUtf8(m_output).mid(m.capturedEnd()).toUtf8();
            return m.captured(1);
        }
        if (m_server.state() == QProcess::NotRunning || !more.wait(200))
            continue;
    }
    return {};
}
