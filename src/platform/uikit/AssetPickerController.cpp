#include "platform/uikit/AssetPickerController.h"

#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/ImagePickerController.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QList<AssetPickerController*>& alive() {
    static QList<AssetPickerController*> pickers;
    return pickers;
}
} // namespace

AssetPickerController::AssetPickerController(QWidget* parent) : ViewController(parent) {
    alive().append(this);
}

AssetPickerController::~AssetPickerController() {
    alive().removeAll(this);
}

QString AssetPickerController::exceedMessage() {
    // No translation table ships with the app, so the message shows as its key.
    return QStringLiteral("Exceed Maximum Number Of Selection");
}

void AssetPickerController::viewDidLoad() {
    setObjectName(QStringLiteral("assetPicker"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("照片 (最多%1张)").arg(m_maximum));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(44);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    m_dialog = ImagePickerController::libraryDialog(this, m_directory, true);
    connect(m_dialog, &QFileDialog::filesSelected, this, [this](const QStringList& paths) {
        if (!pickFiles(paths))
            reopen();
    });
    connect(m_dialog, &QFileDialog::rejected, this, [this] { cancel(); });
    layout->addWidget(m_dialog, 1);
}

void AssetPickerController::reopen() {
    if (m_dialog && !m_answered)
        m_dialog->show(); // accepting hid it; the seller chooses again or cancels
}

bool AssetPickerController::pickImages(const QList<QImage>& images) {
    if (m_answered)
        return false;
    QList<QImage> chosen;
    for (const QImage& image : images)
        if (!image.isNull())
            chosen.append(image);
    if (chosen.isEmpty())
        return false;
    if (chosen.size() > m_maximum) {
        Alert::showAlert(QString(), exceedMessage(), QStringLiteral("OK"));
        return false;
    }
    m_answered = true;
    if (m_dialog)
        m_dialog->hide();
    if (m_finish)
        m_finish(this, chosen);
    else if (!m_cancel)
        dismissViewController(true);
    return true;
}

bool AssetPickerController::pickFiles(const QStringList& paths) {
    if (m_answered)
        return false;
    if (paths.size() > m_maximum) { // said before any file is read
        Alert::showAlert(QString(), exceedMessage(), QStringLiteral("OK"));
        return false;
    }
    QList<QImage> images;
    for (const QString& path : paths) {
        QImageReader reader(path);
        reader.setAutoTransform(true); // a phone photo stands the way it was taken
        const QImage image = reader.read();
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
    m_answered = true;
    if (m_dialog)
        m_dialog->hide();
    if (m_cancel)
        m_cancel(this);
    else if (!m_finish)
        dismissViewController(true);
}

QList<AssetPickerController*> AssetPickerController::shown() {
    QList<AssetPickerController*> result;
    for (AssetPickerController* picker : alive())
        if (!picker->m_answered && picker->presentingViewController())
            result.append(picker);
    return result;
}

AssetPickerController* AssetPickerController::lastShown() {
    const auto pickers = shown();
    return pickers.isEmpty() ? nullptr : pickers.last();
}
