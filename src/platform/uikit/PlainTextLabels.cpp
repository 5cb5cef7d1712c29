/*
 * Installs one application-wide event filter that turns each QLabel still at Qt::AutoText into
 * Qt::PlainText when it is polished.
 */
#include "platform/uikit/PlainTextLabels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace PlainTextLabels {
namespace {

constexpr const char* kFilterName = "PlainTextLabels";

class AutoTextToPlain : public QObject {
public:
    explicit AutoTextToPlain(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kFilterName)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        // Returning false lets the polish event still reach the label.
        return false;
    }
};

} // namespace

void install(QCoreApplication* app) {
    // The filter is a named direct child of the application, so a second call finds it and adds
    // nothing.
    if (app && !app->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
        app->installEventFilter(new AutoTextToPlain(app));
}

} // namespace PlainTextLabels
