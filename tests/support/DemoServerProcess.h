#pragma once
// The demo back-end as a child process on a free loopback port, for end-to-end tests: started
// with a known seller password in a temporary data folder, stopped with SIGTERM.
#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

class TestEnv;

class DemoServerProcess {
public:
    DemoServerProcess() = default;
    ~DemoServerProcess();
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    // The built server's executable.
    static QString program();
    // Starts the server and waits for its ready lines; false with `error()` set when it did not.
    bool start(const QString& sellerPassword);
    // SIGTERM and wait; true when the server ended by itself with status 0.
    bool stop();

    QString endpoint() const { return m_endpoint; }
    QString seller() const { return m_seller; }
    QString payPassword() const { return m_payPassword; } // the seller's, made at start
    QString error() const { return m_error; }
    QString dataDir() const { return m_dir.path(); }
    QProcess& process() { return m_server; }

    // Made-up WeChat Pay values that the demo's open API and the app under test (through env's
    // configuration, with the open API and the notices on this server) both use.
    bool useWeChatPay(TestEnv& env);
    // Throwaway Alipay keys: the app signs its orders with the merchant's private key and trusts
    // results signed by the stand-in's, whose public half the demo trusts for notices too; the
    // Alipay values and the notify host (this server) go into env's configuration.
    bool useAlipay(TestEnv& env, const QString& merchantPrivateKey, const QString& standInPublicKey);
    // The demo trusts notices signed with the key whose public half this is, as the Alipay
    // stand-in's.
    bool trustAlipayStandIn(const QString& standInPublicKey);

    // Waits for a line of the server's output matching `re` and returns its first capture; the
    // output up to the match is consumed, so one line is found once.
    QString waitForLine(const QRegularExpression& re);

private:
    QProcess m_server;
    QByteArray m_output;
    QTemporaryDir m_dir;
    QString m_endpoint;
    QString m_seller;
    QString m_payPassword;
    QString m_error;
};
