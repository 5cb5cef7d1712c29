#include "platform/uikit/ImagePickerController.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/Hud.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
QList<ImagePickerController*>& alive() {
    static QList<ImagePickerController*> pickers;
    return pickers;
}
} // namespace

QString ImagePickerController::mediaTypeImage() {
    return QStringLiteral("public.image");
}

bool ImagePickerController::isSourceTypeAvailable(SourceType source) {
    return source != SourceType::Camera;
}

bool ImagePickerController::isCameraDeviceAvailable(CameraDevice) {
    return false;
}

QStringList ImagePickerController::availableMediaTypesForSourceType(SourceType source) {
    if (!isSourceTypeAvailable(source))
        return {};
    return {mediaTypeImage()};
}

QString ImagePickerController::imageFileFilter() {
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray& format : formats)
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format).toLower());
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(' '));
}

ImagePickerController::ImagePickerController(QWidget* parent)
    : ViewController(parent), m_mediaTypes{mediaTypeImage()} {
    alive().append(this);
}

ImagePickerController::~ImagePickerController() {
    alive().removeAll(this);
}

void ImagePickerController::viewDidLoad() {
    setObjectName(QStringLiteral("imagePicker"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("照片"));
    title->setObjectName(QStringLiteral("imagePickerTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(44);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    if (isSourceTypeAvailable(m_source) && m_mediaTypes.contains(mediaTypeImage())) {
        buildLibraryView();
    } else {
        auto* none = new QLabel(QStringLiteral("没有可用的相机"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none, 1);
    }
}

QFileDialog* ImagePickerController::makeLibraryDialog(QWidget* parent, const QString& directory,
                                                     bool multiple) {
    QString dir = directory;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QFileInfo(dir).isDir()) // a machine without a Pictures folder opens the home folder
        dir = QDir::homePath();
    // A widget dialog placed inside the picker, so it sits in the phone window like the
    // phone's own album and never blocks the event loop.
    auto* dialog =
        new QFileDialog(parent, QString(), dir, QStringLiteral("图片 (%1)").arg(imageFileFilter()));
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setViewMode(QFileDialog::List);
    dialog->setSizeGripEnabled(false);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    // The places list leaves too little room for the files on a phone-wide window.
    if (QWidget* places = dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide();
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("位置"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("文件名"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("类型"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("选取"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    return dialog;
}

QImage ImagePickerController::readPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true); // a phone photo stands the way it was taken
    return reader.read();
}

void ImagePickerController::buildLibraryView() {
    m_dialog = makeLibraryDialog(this, m_directory, false);
    connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!pickFile(path) && m_dialog)
            m_dialog->show(); // accepting hid it; the seller picks again or cancels
    });
    connect(m_dialog, &QFileDialog::rejected, this, [this] { cancel(); });
    static_cast<QVBoxLayout*>(layout())->addWidget(m_dialog, 1);
}

void ImagePickerController::viewDidAppear(bool) {
    // A source this machine lacks answers as a cancel, after the presentation has finished.
    if (!isSourceTypeAvailable(m_source))
        dispatch::after(0, this, [this] { cancel(); });
}

void ImagePickerController::pickImage(const QImage& image) {
    if (m_answered || image.isNull())
        return;
    answered();
    if (m_finish)
        m_finish(this, image);
    emit didFinishPicking(image);
    if (!m_finish && !m_cancel)
        dismissViewController(true);
}

bool ImagePickerController::pickFile(const QString& path) {
    if (m_answered)
        return false;
    const QImage image = readPicture(path);
    if (image.isNull()) {
        Hud::showError(QStringLiteral("无法读取该图片"));
        return false;
    }
    pickImage(image);
    return true;
}

void ImagePickerController::cancel() {
    if (m_answered)
        return;
    answered();
    if (m_cancel)
        m_cancel(this);
    emit didCancel();
    if (!m_finish && !m_cancel)
        dismissViewController(true);
}

void ImagePickerController::answered() {
    m_answered = true;
    if (m_dialog)
        m_dialog->hide();
}

QList<ImagePickerController*> ImagePickerController::shown() {
    QList<ImagePickerController*> result;
    for (ImagePickerController* picker : alive())
        if (!picker->m_answered && picker->presentingViewController())
            result.append(picker);
    return result;
}

ImagePickerController* ImagePickerController::lastShown() {
    const auto pickers = shown();
    return pickers.isEmpty() ? nullptr : pickers.last();
}
