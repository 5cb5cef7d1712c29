#pragma once
// The personal-info screen: the shop logo (replaced through the picker and the cropper), the
// mobile number or login name, the password entry, the seller's name and e-mail (set through
// text alerts). The logo address is asked again on every appearance.
#include "core/ScreenHud.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/TableViewController.h"

#include <QImage>
#include <QLabel>
#include <QString>

class Label;

// "cell03": the shop logo row.
class MyInfoLogoCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoLogoCell(const QString& reuseIdentifier = QStringLiteral("cell03"));
    RoundedImageView* logo() const { return m_logo; } // tag 126

private:
    RoundedImageView* m_logo;
};

// "cell01" and "cell02": a title and a value; "cell02" adds the marker after the value.
class MyInfoValueCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MyInfoValueCell(const QString& reuseIdentifier);
    Label* titleLabel() const { return m_title; }       // tag 121 / 123
    Label* valueLabel() const { return m_value; } // tag 122 / 124
    Label* marker() const { return m_marker; }          // tag 125 ("cell02" only)

private:
    Label* m_title;
    Label* m_value;
    Label* m_marker = nullptr;
};

class MyInfoViewController : public TableViewController {
    Q_OBJECT
public:
    explicit MyInfoViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    QString picUrl() const { return m_picUrl; }

    // The picture-source sheet of the logo row.
    void editPortrait();
    // Uploads image as the shop logo.
    void UPlodaHeadPic(const QImage& image);
    // Back to the My page.
    void poptoROOtVIew();

    static bool isCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    // Whether the source offers the media type; false for an empty type.
    static bool cameraSupportsMedia(const QString& mediaType,
                                    ImagePickerController::SourceType sourceType);

    // The cropper's frame for a view of that size: the middle square.
    static QRectF logoCropFrame(const QSize& viewSize);

    int numberOfSections(TableView*) override { return 2; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    void requestMerchantinfo();
    void showTextAlert(int row);
    void sendTextChange(int tag, const QString& text);

    QString m_picUrl;
    ScreenHud m_hud{this};     // the edit's and the upload's
    ScreenHud m_infoHud{this}; // the shop details' refusal
};
