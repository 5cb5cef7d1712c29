/*
 * Runs a modal photo picker whose library file dialog and title are built in viewDidLoad, with the
 * dialog's choice routed to pickFiles and its cancel to cancel. pickFiles reads each path into an
 * image and hands the list to pickImages, which drops null images, enforces the maximum and calls
 * the finish handler. The first answer, a pick or a cancel, sets m_answered and hides the dialog,
 * so any later answer is ignored. The constructor and destructor keep every live picker in one
 * shared list, which shown() and lastShown() read.
 */
#include "platform/uikit/AssetPickerController.h"

#include "platform/foundation/Bundle.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/PickerPage.h"

#include <QFileDialog>

namespace {
// A function-local static built on first use; it holds each constructed picker until that picker's
// destructor removes it.
QList<AssetPickerController*>& liveAssetPickers() {
    static QList<AssetPickerController*> pickers;
    return pickers;
}
} // namespace

QString AssetPickerController::exceedMessage() {
    return Bundle::localizedString(QStringLiteral("Exceed Maximum Number Of Selection"));
}

AssetPickerController::AssetPickerController(QWidget* parent) : ViewController(parent) {
    liveAssetPickers().append(this);
}

AssetPickerController::~AssetPickerController() {
    liveAssetPickers().removeAll(this);
}

void AssetPickerController::viewDidLoad() {
    setObjectName(QStringLiteral("assetPicker"));
    setAutoFillBackground(true);
    // The title carries the maximum only when it is positive, because 0 means no limit.
    pickerpage::addTitle(this, m_maximum > 0 ? QStringLiteral("照片(最多%1张)").arg(m_maximum)
                                             : QStringLiteral("照片"));
    // The dialog is held by a QPointer, so answered() can test it even after the dialog has been
    // deleted.
    m_dialog = ImagePickerController::makeLibraryDialog(this, m_directory, true);
    pickerpage::addDialog(this, m_dialog, [this](const QStringList& paths) { return pickFiles(paths); },
                          [this] { cancel(); });
}

bool AssetPickerController::pickImages(const QList<QImage>& images) {
    if (m_answered)
        return false;
    QList<QImage> picked;
    for (const QImage& image : images)
        if (!image.isNull())
            picked.append(image);
    if (picked.isEmpty())
        return false;
    // For example, a maximum of 3 with four non-null images shows the alert and returns false.
    // m_answered stays false, so the user can choose again.
    if (m_maximum > 0 && picked.size() > m_maximum) {
        Alert::showAlert(QString(), exceedMessage(), QStringLiteral("OK"));
        return false;
    }
    // The picker is marked answered before the handler runs, so a cancel or pick made from inside
    // the handler is refused.
    answered();
    // The picker dismisses itself only when no handler is set at all; a lone cancel handler still
    // leaves a finished picker on screen.
    if (m_finish)
        m_finish(this, picked);
    else if (!m_cancel)
        dismissViewController(true);
    return true;
}

bool AssetPickerController::pickFiles(const QStringList& paths) {
    if (m_answered)
        return false;
    QList<QImage> images;
    for (const QString& path : paths) {
        const QImage image = ImagePickerController::readPicture(path);
        // One unreadable file aborts the whole pick, and the images already read are dropped.
        if (image.isNull()) {
            Hud::showError(QStringLiteral("无法读取该图片"));
            return false;
        }
        images.append(image);
    }
    return pickImages(images);
}

void AssetPickerController::cancel() {
    if (m_answered)
        return;
    answered();
    // This mirrors pickImages: the picker dismisses itself only when neither handler is set.
    if (m_cancel)
        m_cancel(this);
    else if (!m_finish)
        dismissViewController(true);
}

void AssetPickerController::answered() {
    m_answered = true;
    if (m_dialog)
        m_dialog->hide();
}

QList<AssetPickerController*> AssetPickerController::shown() {
    return pickerpage::shown(liveAssetPickers());
}

AssetPickerController* AssetPickerController::lastShown() {
    const auto pickers = shown();
    return pickers.isEmpty() ? nullptr : pickers.last();
}
