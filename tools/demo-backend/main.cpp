// merivo-demo-backend [--port N] [--data-dir DIR] [--seller-password TEXT] [--seller-pay-password TEXT]
// A local stand-in for the app's back-end on 127.0.0.1, with sample data.
#include "demo-backend/DemoServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The handler writes into end 0 and the notifier below reads end 1 on the event loop, where Qt
// calls are allowed. Both stay -1 until socketpair fills them.
int g_signalFd[2] = {-1, -1};

// This runs as a signal handler, so it only calls write(). The signal number goes as one byte,
// which SIGTERM, SIGINT and SIGUSR1 all fit in. A failed write is ignored: that signal is simply
// not acted on.
void onSignal(int sig)
{
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_signalFd[0], &byte, 1);
}

// The flush after each line lets a process reading stdout through a pipe see every line at once,
// not when a buffer fills.
void printLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    ::umask(077); // the database holds password hashes and sessions
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("merivo-demo-backend"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local demo back-end for Merivo (loopback only)."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                  QStringLiteral("N"), QStringLiteral("8080"));
    QCommandLineOption dataOption(QStringLiteral("data-dir"), QStringLiteral("Folder for the database, pictures and SMS log."),
                                  QStringLiteral("DIR"));
    QCommandLineOption passwordOption(QStringLiteral("seller-password"),
                                      QStringLiteral("Password of the demo seller (default: a new random one at each start)."),
                                      QStringLiteral("TEXT"));
    QCommandLineOption payPasswordOption(QStringLiteral("seller-pay-password"),
                                         QStringLiteral("Pay password of the demo seller (default: six new random digits at each start)."),
                                         QStringLiteral("TEXT"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(passwordOption);
    parser.addOption(payPasswordOption);
    parser.process(app);

    bool ok = false;
    // toUInt sets ok false for text that is no number, such as "abc". A number like 70000 parses
    // but is over 65535 and is refused too. Exit code 2 sets a bad argument apart from a failed
    // start, which returns 1.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    DemoServer::Options options;
    options.port = quint16(port);
    // Without --data-dir this is the per-user application data folder, which depends on the
    // application name. That is why setApplicationName comes first.
    options.dataDir = parser.isSet(dataOption)
        ? parser.value(dataOption)
        : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An unset option gives an empty string here. By the options' help, that means a new random
    // password at each start.
    options.sellerPassword = parser.value(passwordOption);
    options.sellerPayPassword = parser.value(payPasswordOption);

    // The socket pair is made before the notifier and the handlers, since both use g_signalFd.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) != 0) {
        std::perror("socketpair");
        return 1;
    }
    DemoServer server;
    QSocketNotifier notifier(g_signalFd[1], QSocketNotifier::Read);
    // This runs on the event loop and reads the one byte the handler wrote. SIGUSR1 forgets
    // sessions, prints how many, and keeps running. Any other signal quits, which makes app.exec()
    // return.
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&server] {
        char sig = 0;
        if (::read(g_signalFd[1], &sig, 1) != 1)
            return;
        if (sig == SIGUSR1) {
            printLine(QStringLiteral("sessions forgotten: %1").arg(server.forgetSessions()));
            return;
        }
        printLine(QStringLiteral("stopping"));
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART restarts system calls the signal interrupts, instead of letting them fail with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    // The handlers are installed before start(). A signal that comes before exec() leaves its byte
    // in the socket, and it is read once the loop runs.
    for (int sig : {SIGTERM, SIGINT, SIGUSR1})
        sigaction(sig, &sa, nullptr);

    QString error;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return 1;
    }
    // These lines are printed after start(), because the port, the data folder and the passwords
    // are read back from the server.
    printLine(QStringLiteral("data folder: %1").arg(QDir::toNativeSeparators(options.dataDir)));
    printLine(QStringLiteral("SMS codes are printed here and written to %1").arg(server.smsLogPath()));
    printLine(QStringLiteral("demo seller: %1 %2 (pay password %3)")
                  .arg(server.sellerLogin(), server.sellerPassword(), server.sellerPayPassword()));
    printLine(QStringLiteral("listening on %1").arg(server.port()));
    // This returns 0 once the notifier's lambda calls quit().
    return app.exec();
}
