/*
 * Adds saving to the picture viewer. baocuntupian() shows a spinner on the key window and hands
 * the image to PhotoAlbum. The static imageDidFinishSaving then removes that spinner and shows a
 * timed notice. It takes the spinner and centre as arguments and keeps no state of its own apart
 * from the shared notice pointer, so it keeps working after the viewer is gone.
 */
#include "account/Ruvane.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/Window.h"

namespace {

// The one notice pointer shared by every viewer; QPointer turns null once the label is deleted, so
// notice() never returns a dangling label.
QPointer<Label>& currentNotice() {
    static QPointer<Label> label;
    return label;
}

// The application's key window is preferred; without one, the fallback's own top-level window is
// used, and nullptr if there is no fallback.
QWidget* keyWindowOr(QWidget* fallback) {
    if (Window* key = Application::sharedApplication().keyWindow())
        return key;
    return fallback ? fallback->window() : nullptr;
}

} // namespace

Ruvane::Ruvane(const ImageInfo& info, bool blurredBackground, QWidget* parent)
    : ImageViewer(info, blurredBackground, parent) {
    m_baocunB = new Button(QStringLiteral("保存"), this);
    m_baocunB->setCursor(Qt::PointingHandCursor);
    m_baocunB->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(0,122,255); border: none;"
        " border-radius: 3px; font-size: 15px; }"
        "QPushButton:pressed { background: rgb(0,96,204); }"));
    // The button keeps a fixed 80×30 size, 30 px from the right edge and 20 px from the bottom.
    m_baocunB->setGeometry(width() - 110, height() - 50, 80, 30);
    connect(m_baocunB, &QPushButton::clicked, this, [this] { baocuntupian(); });
}

void Ruvane::resizeEvent(QResizeEvent* event) {
    ImageViewer::resizeEvent(event);
    // Its place is measured from the lower right of the viewer, whatever the window's size.
    m_baocunB->setGeometry(width() - 110, height() - 50, 80, 30);
    m_baocunB->raise();
}

Label* Ruvane::notice() { return currentNotice(); }

void Ruvane::baocuntupian() {
    QWidget* host = keyWindowOr(this);
    // The viewer's centre is mapped into the host's coordinates, because the spinner and the
    // notice are children of the host, not of the viewer.
    const QPoint centre = host ? mapTo(host, rect().center()) : rect().center();
    // Every save keeps its own spinner, so a second tap while the first save runs cannot
    // leave a spinner turning for ever.
    QPointer<ActivityIndicatorView> spinner = new ActivityIndicatorView(host);
    spinner->setColor(Qt::white);
    spinner->resize(37, 37);
    spinner->move(centre - QPoint(18, 18));
    spinner->startAnimating();
    spinner->raise();
    m_indicatorView = spinner;
    // The callback captures the QPointer, so a spinner that was already deleted reaches
    // imageDidFinishSaving as null.
    PhotoAlbum::saveImage(image(), nullptr, [spinner, centre](bool ok, const QString&) {
        imageDidFinishSaving(ok, spinner, centre);
    });
}

void Ruvane::imageDidFinishSaving(bool ok, ActivityIndicatorView* spinner, QPoint centre) {
    // Stopped first and deleted later, so the spinner is not destroyed while an event that
    // involves it is still being handled.
    if (spinner) {
        spinner->stopAnimating();
        spinner->deleteLater();
    }
    // Without a key window no notice is shown; the spinner has already been removed above.
    QWidget* host = keyWindowOr(nullptr);
    if (!host)
        return;
    auto* label = new Label(ok ? QStringLiteral("图片保存成功!") : QStringLiteral("图片保存失败!"),
                             host);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral(
        "Label { color: white; font-weight: bold; font-size: 17px;"
        " background: rgba(26,26,26,230); border-radius: 5px; }"));
    label->resize(150, 30);
    label->move(centre - QPoint(75, 15));
    label->show();
    label->raise();
    currentNotice() = label;
    // The notice removes itself after kNoticeMs (1000 ms).
    Clock::instance().after(kNoticeMs, label, [label] { label->deleteLater(); });
}
