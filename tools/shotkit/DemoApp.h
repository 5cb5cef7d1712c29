#pragma once
// The start that the screenshot tools running the app against an in-process demo back-end share:
// the application and OUTDIR, the style and scenes, no SDK asking the user, the demo back-end in
// a throwaway folder, the app's data and settings beside it, the seller signed in; then the app
// launched. What differs between the tools comes in through Options.
#include <QApplication>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class AppDelegate;
class DemoServer;
class NavigationController;

namespace shots {

class DemoApp {
public:
    enum Home {
        UserHome,
        OwnHome, // HOME and its config folder in a throwaway folder: nothing of the user's shows
    };

    struct Options {
        QString sellerPassword;
        bool attachments = false; // pictures from the demo back-end's attachments
        QJsonObject config = {};  // app settings beside the endpoint
        bool signedIn = true;     // false: the app starts on the sign-in screen
    };

    // `tool` names the tool in its messages. argc and argv are the application's and must
    // outlive it.
    DemoApp(const char* tool, int& argc, char** argv, Home home = UserHome);
    ~DemoApp();
    DemoApp(const DemoApp&) = delete;
    DemoApp& operator=(const DemoApp&) = delete;

    // 0 once the back-end runs and the seller is signed in (unless asked not to be); otherwise
    // the exit code (2 for a
    // missing OUTDIR), the reason said on stderr.
    int start(const Options& options);
    // Launches the app and waits for its window to show.
    AppDelegate& launch();
    // Selects tab `index` of the launched app; its navigation stack, or nullptr.
    NavigationController* showTab(int index);

    const QString& outDir() const { return m_out; }
    QString homePath() const { return m_home ? m_home->path() : QString(); }
    DemoServer& server() { return *m_server; }
    // The back-end gone, for the screens as they are offline.
    void stopServer();

private:
    void say(const char* what, const QString& detail = {}) const;

    // In the order they come up; they go in reverse: the app before the back-end it talks to,
    // the back-end before its folder, the home last.
    const char* m_tool;
    std::unique_ptr<QTemporaryDir> m_home;
    QApplication m_qapp;
    QString m_out;
    QTemporaryDir m_data;
    std::unique_ptr<DemoServer> m_server;
    std::unique_ptr<AppDelegate> m_app;
};

} // namespace shots
