#pragma once
// The browser engine behind WebView. It lives in a module of its own beside the executable,
// loaded when the first page view is made, so that a start that never shows a page never
// maps the engine. This header is all the module and the app share.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QWidget;

// One page view of the engine; it is a widget owned by the parent it was made with.
class WebEngineView {
public:
    enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Typed, Redirect,
                                Other };
    struct Handlers {
        // Answer true to let the navigation load.
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)> decide;
        std::function<void()> started;
        std::function<void(int percent)> progress;
        std::function<void(bool ok)> finished;
    };

    virtual ~WebEngineView() = default;
    virtual QWidget* widget() = 0;
    virtual QWidget* renderWidget() = 0; // the widget that takes the mouse
    virtual void load(const QUrl& url) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void clearHistory() = 0;
    virtual QUrl url() const = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual void setTransparentBackground() = 0;
    // Zooms a page wider than the view out until it fits the view's width.
    virtual void setScalesPageToFit(bool fit) { Q_UNUSED(fit) }
};

class WebEngineFactory {
public:
    virtual ~WebEngineFactory() = default;
    virtual WebEngineView* createView(QWidget* parent, WebEngineView::Handlers handlers) = 0;
};

#define MerivoWebEngineFactory_iid "org.merivo.WebEngineFactory/1"
Q_DECLARE_INTERFACE(WebEngineFactory, MerivoWebEngineFactory_iid)

namespace WebEngine {
// The module's file name.
inline constexpr const char* kModuleName = "merivo_webengine.so";
// Loads the module on first use; nullptr when it is missing or broken (errorString() says why).
WebEngineFactory* factory();
QString errorString();
// Folders searched for the module, in order: beside the executable, then the build's own.
QStringList searchPaths();
void setSearchPaths(const QStringList& dirs); // tests; an empty list restores the default
void setFactory(WebEngineFactory* factory);   // tests: an engine of their own; nullptr searches again
// Whether the person keeps a qtlogging.ini where Qt looks for one. Rules set by the app would
// win over that file, so without one the engine's start-up report is kept off the console;
// QT_LOGGING_RULES and QT_LOGGING_CONF need no check, as their rules win over the app's.
bool ownLoggingRules();
} // namespace WebEngine
