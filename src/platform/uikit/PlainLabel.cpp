#include "platform/uikit/PlainLabel.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

constexpr const char* kFilterName = "PlainLabel::AutoTextToPlain";

class AutoTextToPlain : public QObject {
public:
    explicit AutoTextToPlain(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kFilterName)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        return false;
    }
};

// Runs as each application object starts (and at once when one already runs), so a label made
// anywhere, by any code, is plain before it is ever drawn. Every binary that builds screens
// links this file: the platform's own cells, bars and alerts make their labels here.
void install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !app->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
        app->installEventFilter(new AutoTextToPlain(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)

void PlainLabel::makePlain(QLabel* label) { label->setTextFormat(Qt::PlainText); }
