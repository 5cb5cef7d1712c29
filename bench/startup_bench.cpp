// Start-up benchmark: wall time from process start to the first painted frame, offscreen,
// for the app signed out, the app signed in (a pre-seeded defaults.json), and an empty Qt
// window started the same way. Prints the median of each and the app/empty ratios, then the
// resident memory of the app signed out and of the empty window, idle a second after their
// first frame. The same figures follow against a second baseline, the window showing one line
// of Chinese text: the empty window sets up no fonts before its first frame, every screen does.
//   startup_bench [--runs N] [--app PATH] [--empty PATH]
#include "BenchKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void startProbed(QProcess& child, const QString& program, const QStringList& args, bool idle) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MERIVO_BENCH_FIRST_FRAME"),
               idle ? QStringLiteral("idle") : QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, args);
}

bool waitForFirstFrame(QProcess& child) {
    QByteArray seen;
    while (child.waitForReadyRead(30000)) {
        seen += child.readAllStandardOutput();
        if (seen.contains("first-frame"))
            return true;
    }
    return false;
}

void stop(QProcess& child) {
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(5000);
    }
}

// Milliseconds until the child prints "first-frame"; -1 when it never does.
double timeToFirstFrame(const QString& program, const QStringList& args) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    startProbed(child, program, args, false);
    const double ms = waitForFirstFrame(child) ? double(timer.nsecsElapsed()) / 1e6 : -1;
    stop(child);
    return ms;
}

// Resident megabytes of the child a second after its first frame; -1 when it paints none.
double idleResidentMemory(const QString& program, const QStringList& args) {
    QProcess child;
    startProbed(child, program, args, true);
    double mb = -1;
    if (waitForFirstFrame(child)) {
        child.waitForFinished(1000); // it keeps running: this is the second of idling
        QFile status(QStringLiteral("/proc/%1/status").arg(child.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    mb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
            }
        }
    }
    child.terminate();
    stop(child);
    return mb;
}

bool writeJson(const QString& path, const QJsonObject& object) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(object).toJson()) > 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString appPath = QStringLiteral(MERIVO_APP_PATH);
    QString emptyPath = QStringLiteral(MERIVO_EMPTY_WINDOW_PATH);
    int runs = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--app")
            appPath = args[i + 1];
        else if (args[i] == u"--empty")
            emptyPath = args[i + 1];
    }

    QTemporaryDir dir;
    const QString signedOut = dir.filePath(QStringLiteral("signed-out"));
    const QString signedIn = dir.filePath(QStringLiteral("signed-in"));
    QDir().mkpath(signedOut);
    QDir().mkpath(signedIn);
    // The token refresh goes to a closed local port: it fails fast and must not matter.
    const QString config = dir.filePath(QStringLiteral("config.json"));
    const bool ready =
        writeJson(config, {{QStringLiteral("endpoint"), QStringLiteral("http://127.0.0.1:9/wsapi.php")},
                           {QStringLiteral("wechat_app_id"), QStringLiteral("wx0000000000000000")}})
        && writeJson(signedIn + QStringLiteral("/defaults.json"),
                     {{QStringLiteral("user_sid"), QStringLiteral("1001")},
                      {QStringLiteral("token"), QStringLiteral("bench-token")},
                      {QStringLiteral("user_login"), QStringLiteral("1")},
                      {QStringLiteral("user_NOT"), QStringLiteral("1")}});
    if (!dir.isValid() || !ready) {
        std::fprintf(stderr, "startup_bench: cannot prepare the data folders\n");
        return 1;
    }

    struct Case {
        const char* name;
        QString program;
        QStringList args;
        std::vector<double> samples;
    };
    std::vector<Case> cases{
        {"empty Qt window", emptyPath, {}, {}},
        {"app, signed out", appPath, {"--config", config, "--data-dir", signedOut}, {}},
        {"app, signed in", appPath, {"--config", config, "--data-dir", signedIn}, {}},
        {"window, one label", emptyPath, {"--label"}, {}},
    };
    for (int r = 0; r < runs; ++r) {
        for (Case& c : cases) {
            const double ms = timeToFirstFrame(c.program, c.args);
            if (ms < 0) {
                std::fprintf(stderr, "startup_bench: %s painted no frame\n", c.name);
                return 1;
            }
            c.samples.push_back(ms);
        }
    }
    const double base = median(cases[0].samples);
    std::printf("start-up to first frame, offscreen, median of %d runs\n", runs);
    for (int i = 0; i < 3; ++i) {
        const double m = median(cases[i].samples);
        std::printf("  %-16s %8.1f ms   ratio to empty window %.2f\n", cases[i].name, m, m / base);
    }

    std::vector<double> emptyRss, labelRss, appRss;
    for (int r = 0; r < runs; ++r) {
        emptyRss.push_back(idleResidentMemory(cases[0].program, cases[0].args));
        labelRss.push_back(idleResidentMemory(cases[3].program, cases[3].args));
        appRss.push_back(idleResidentMemory(cases[1].program, cases[1].args));
        if (emptyRss.back() < 0 || labelRss.back() < 0 || appRss.back() < 0) {
            std::fprintf(stderr, "startup_bench: no idle memory figure\n");
            return 1;
        }
    }
    const double appMb = median(appRss);
    std::printf("idle resident memory, signed out: %.1f MB, ratio to empty window %.2f\n", appMb,
                appMb / median(emptyRss));

    const double labelBase = median(cases[3].samples);
    std::printf("against a window showing one line of text (%.1f ms, %.1f MB)\n", labelBase,
                median(labelRss));
    for (int i = 1; i < 3; ++i) {
        const double m = median(cases[i].samples);
        std::printf("  %-16s %8.1f ms   ratio to that window %.2f\n", cases[i].name, m,
                    m / labelBase);
    }
    std::printf("idle resident memory, signed out: ratio to that window %.2f\n",
                appMb / median(labelRss));
    return 0;
}
