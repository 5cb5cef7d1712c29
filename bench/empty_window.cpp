// The baseline of the start-up benchmark: a plain Qt window of the app's size, started the way
// the app is, that prints "first-frame" once it has painted and quits (with
// MERIVO_BENCH_FIRST_FRAME=idle it stays, for the benchmark to measure it idle). With --label
// it shows one line of Chinese text, so the second baseline pays for fonts as every screen does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("first-frame\n");
            std::fflush(stdout);
            if (qgetenv("MERIVO_BENCH_FIRST_FRAME") != "idle")
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Merivo"));
    window.resize(375, 667);
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    if (app.arguments().contains(QStringLiteral("--label")))
        (new QLabel(QStringLiteral("登录 用户帮助 Merivo"), &window))->move(20, 20);
    window.show();
    return app.exec();
}
