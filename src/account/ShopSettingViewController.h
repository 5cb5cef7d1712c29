#pragma once
// The shop's settings: logo, background picture, QR code, name, description and contact
// method, each row changed on its own and sent at once ("merchantedit"); there is no save
// button for the whole form. The shop information comes over the segue as "dict" and is never
// changed; the rows read a copy that successful edits update.
#include "core/ScreenHud.h"
#include "platform/uikit/ImageViewer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

// An image view that shows its picture aspect-fit, optionally inside a thin border.
class ShopImageView : public QWidget {
    Q_OBJECT
public:
    explicit ShopImageView(QWidget* parent = nullptr) : QWidget(parent) {}
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void setBorder(const QColor& color, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QColor m_borderColor;
    qreal m_borderWidth = 0;
};

// "cell001": a title and a picture.
class ShopPictureCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ShopPictureCell(const QString& reuseIdentifier);
    Label* titleLabel() const { return m_title; }       // tag 110
    ShopImageView* picture() const { return m_picture; } // tag 111
    void setPictureSize(const QSize& size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_title;
    ShopImageView* m_picture;
    QSize m_pictureSize{70, 70};
};

// "cell002": a title and a value.
class ShopValueCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ShopValueCell(const QString& reuseIdentifier);
    Label* titleLabel() const { return m_title; } // tag 121
    Label* valueLabel() const { return m_value; } // tag 122

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_title;
    Label* m_value;
};

class ShopSettingViewController : public TableViewController,
                                  public ImageViewer::OptionsDelegate {
    Q_OBJECT
    Q_PROPERTY(QJsonObject dict READ dict WRITE setDict)
public:
    enum Section { Logo, Background, QRCode, Name, Description, Contact, SectionCount };
    static constexpr int kNameAlertTag = 211;
    static constexpr int kDescriptionAlertTag = 212;

    explicit ShopSettingViewController(QWidget* parent = nullptr);
    ~ShopSettingViewController() override;

    QJsonObject dict() const { return m_dict; }
    void setDict(const QJsonObject& dict) { m_dict = dict; }
    // What the rows show: the shop information with this screen's successful edits.
    QJsonObject dir() const { return m_dir; }
    // 1 logo, 2 background: which picture the picker, the cropper and the upload work on.
    int type() const { return m_type; }
    QImage image1() const { return m_image1; }

    // The contact row's text: "kind:number", or "未设置" when either is missing or empty.
    static QString contactText(const QJsonObject& shop);
    // The cropper's frame for a picture kind in a view of that size: the logo a square, the
    // background a 26:9 strip, both across the full width and centred.
    static QRectF cropFrame(int type, const QSizeF& view);

    void viewDidLoad() override;

    int numberOfSections(TableView*) override { return SectionCount; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    QColor imageViewBackgroundColor(ImageViewer*) override;

    // The picture change: sources, picker, cropper (type() says which picture), then the
    // upload of the cropped picture.
    void showPictureSources();
    void uploadPicture(const QImage& edited);
    // Opens the QR code viewer from the code's row.
    void showQRCode();

private:
    void askForText(int tag);
    void sendText(const QString& key, const QString& text);
    void openContactMethod();
    void popSoon();

    QPointer<ImageViewer> m_viewer;
    QJsonObject m_dict;
    QJsonObject m_dir;
    int m_type = 1;
    QImage m_image1;
    bool m_uploading = false;
    ScreenHud m_hud{this};
};
