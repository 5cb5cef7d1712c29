#pragma once
// The picture picker, presented modally by a screen. This machine has no camera: the camera
// sources and both camera devices report unavailable. The photo library is a file dialog over
// the image files of the Pictures folder, drawn inside the picker.
//
// The picker answers once, through its handlers (and signals): a picked picture (read with its
// orientation applied) or a cancel. Like the phone's picker it does not dismiss itself; the
// screen that presented it does, in its handlers. Without any handler it dismisses itself.
//
// Tests answer for the user: ImagePickerController::lastShown()->pickImage(image) or
// ->cancel(); pickFile(path) goes through the same reading as the file dialog.
#include "platform/uikit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;

class ImagePickerController : public ViewController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    enum class CameraDevice { Rear, Front };

    // The media type of still pictures, the only kind this picker offers.
    static QString mediaTypeImage();

    static bool isSourceTypeAvailable(SourceType source);
    static bool isCameraDeviceAvailable(CameraDevice device);
    // Media types a source offers; empty for a source that is not available.
    static QStringList availableMediaTypesForSourceType(SourceType source);

    using FinishHandler = std::function<void(ImagePickerController* picker, const QImage& image)>;
    using CancelHandler = std::function<void(ImagePickerController* picker)>;

    explicit ImagePickerController(QWidget* parent = nullptr);
    ~ImagePickerController() override;

    SourceType sourceType() const { return m_source; }
    void setSourceType(SourceType source) { m_source = source; }
    CameraDevice cameraDevice() const { return m_device; }
    void setCameraDevice(CameraDevice device) { m_device = device; }
    QStringList mediaTypes() const { return m_mediaTypes; }
    void setMediaTypes(const QStringList& types) { m_mediaTypes = types; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    // Folder the file dialog opens in; the Pictures folder when not set.
    QString directory() const { return m_directory; }
    void setDirectory(const QString& directory) { m_directory = directory; }

    void setFinishHandler(FinishHandler handler) { m_finish = std::move(handler); }
    void setCancelHandler(CancelHandler handler) { m_cancel = std::move(handler); }

    // --- the user's answers ----------------------------------------------------------------
    // Picks this picture. Ignored after the first answer or for a null image.
    void pickImage(const QImage& image);
    // Reads the file as the file dialog does and picks it; an unreadable file shows an error,
    // leaves the picker open and returns false.
    bool pickFile(const QString& path);
    void cancel();
    bool isAnswered() const { return m_answered; }

    // Pickers presented now and not yet answered, oldest first.
    static QList<ImagePickerController*> shown();
    static ImagePickerController* lastShown();

    // The image file types the file dialog lists ("*.png *.jpg ...").
    static QString imageFileFilter();
    // The album's file dialog, drawn inside `parent`, over `directory` (the Pictures folder
    // when empty); `multiple` lets several files be chosen at once.
    static QFileDialog* makeLibraryDialog(QWidget* parent, const QString& directory, bool multiple);
    // A picture file read with its orientation applied; null when unreadable.
    static QImage readPicture(const QString& path);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

signals:
    void didFinishPicking(const QImage& image);
    void didCancel();

private:
    void answered();
    void buildLibraryView();

    SourceType m_source = SourceType::PhotoLibrary;
    CameraDevice m_device = CameraDevice::Rear;
    QStringList m_mediaTypes;
    bool m_allowsEditing = false;
    bool m_answered = false;
    QString m_directory;
    FinishHandler m_finish;
    CancelHandler m_cancel;
    QPointer<QFileDialog> m_dialog;
};
