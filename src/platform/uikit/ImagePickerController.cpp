/*
 * Runs the photo-library picker: every picker registers itself on construction, builds a file
 * dialog into its own page when loaded, and answers once through pickImage, pickFile or cancel.
 * Each answer checks m_answered, marks it through answered() (which also hides the dialog), calls
 * the matching handler, emits the matching signal, and dismisses itself only when neither handler
 * is set. A picker whose source is unavailable shows a label instead of the dialog and cancels
 * itself once it has appeared.
 */
#include "platform/uikit/ImagePickerController.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerPage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Holds every picker constructed and not yet destroyed; shown() narrows this list through
// pickerpage::shown.
QList<ImagePickerController*>& livePickers() {
    static QList<ImagePickerController*> pickers;
    return pickers;
}
} // namespace

QString ImagePickerController::mediaTypeImage() {
    return QStringLiteral("public.image");
}

// Only Camera is missing, so PhotoLibrary and SavedPhotosAlbum both get the file dialog.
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

// Starting with the image type lets a picker whose media types were never set pass the check in
// viewDidLoad.
ImagePickerController::ImagePickerController(QWidget* parent)
    : ViewController(parent), m_mediaTypes{mediaTypeImage()} {
    livePickers().append(this);
}

ImagePickerController::~ImagePickerController() {
    livePickers().removeAll(this);
}

void ImagePickerController::viewDidLoad() {
    setObjectName(QStringLiteral("imagePicker"));
    setAutoFillBackground(true);
    Label* title = pickerpage::addTitle(this, QStringLiteral("照片"));
    title->setObjectName(QStringLiteral("imagePickerTitle"));
    // The dialog is built only for an available source whose media types still include the image
    // type; setting the Camera source, or media types without the image type, gives the label
    // instead.
    if (isSourceTypeAvailable(m_source) && m_mediaTypes.contains(mediaTypeImage())) {
        buildLibraryView();
    } else {
        auto* none = new Label(QStringLiteral("没有可用的相机"));
        none->setAlignment(Qt::AlignCenter);
        static_cast<QVBoxLayout*>(layout())->addWidget(none, 1);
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
    // Qt::Widget turns the dialog into a child widget of the picker; DontUseNativeDialog is needed
    // because a native dialog cannot be embedded.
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
    // The accept callback returns pickFile's result, so an unreadable file reports false to
    // addDialog; a reject becomes cancel().
    m_dialog = makeLibraryDialog(this, m_directory, false);
    // One file at a time: the dialog's choice is a single path.
    pickerpage::addDialog(this, m_dialog, [this](const QStringList& paths) { return pickFile(paths.value(0)); },
                          [this] { cancel(); });
}

void ImagePickerController::viewDidAppear(bool) {
    // A source this machine lacks answers as a cancel, after the presentation has finished.
    if (!isSourceTypeAvailable(m_source))
        dispatch::after(0, this, [this] { cancel(); });
}

// answered() runs before any handler, so a handler that calls back into the picker finds it
// already answered and a second answer is ignored.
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

// The file is read before the picker is marked answered, so a failed read leaves the picker open
// for another choice.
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

// Hiding the dialog stops it from offering another choice; m_dialog is a QPointer, so a dialog
// deleted meanwhile is skipped.
void ImagePickerController::answered() {
    m_answered = true;
    if (m_dialog)
        m_dialog->hide();
}

QList<ImagePickerController*> ImagePickerController::shown() {
    return pickerpage::shown(livePickers());
}

// The newest picker still shown, or nullptr when none is.
ImagePickerController* ImagePickerController::lastShown() {
    const auto pickers = shown();
    return pickers.isEmpty() ? nullptr : pickers.last();
}
