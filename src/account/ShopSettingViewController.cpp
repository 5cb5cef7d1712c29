/*
 * Builds the shop settings table. It has six one-row sections: the sections up to QRCode are
 * picture rows (cell001), and the ones after are text rows (cell002). viewDidLoad copies the
 * incoming m_dict into m_dir, and every later edit writes to m_dir and reloads the table. Building
 * the logo row captures the loader's cached logo in m_image1, which the QR code row and the QR
 * viewer then use as the code's centre. Selecting a row opens a picture chooser, the QR viewer, a
 * text alert or the contact screen. The network results report through the shared m_hud.
 */
#include "account/ShopSettingViewController.h"

#include "account/FixMobileViewController.h"
#include "account/QRCodeBuilder.h"
#include "account/QRCodeGenerator.h"
#include "account/Ruvane.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PictureChooser.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/Style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// The left inset of each row's title.
constexpr int kMargin = 15;
const QColor kTitleColor(51, 51, 51);
const QColor kValueColor(128, 128, 133);

// A value of the shop information as text: a string as it is, a number in its shortest form,
// nothing for a missing or null value.
QString shopField(const QJsonObject& shop, const char* key) {
    // Undefined and null values both become an empty string, so the checks below for an empty
    // value also catch a missing key.
    const QJsonValue v = shop.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : ns::text(v);
}

// The background row's placeholder ("banner"): a pale strip with a picture sign.
QImage bannerPlaceholder() {
    // The lambda runs on the first call only; later calls return the same cached image.
    static const QImage banner = [] {
        QImage image(260, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 238, 242));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(190, 196, 206), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(108, 27, 44, 36), 4, 4);
        QPainterPath hills;
        hills.moveTo(111, 60);
        hills.lineTo(124, 46);
        hills.lineTo(133, 54);
        hills.lineTo(140, 48);
        hills.lineTo(149, 60);
        p.drawPath(hills);
        p.drawEllipse(QPointF(141, 37), 3.5, 3.5);
        return image;
    }();
    return banner;
}

// Colour and pixel size go through a style sheet, so each call replaces any style the label had
// before.
void styleLabel(Label* label, const QColor& color, int px) {
    label->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); font-size: %4px;")
                             .arg(color.red()).arg(color.green()).arg(color.blue()).arg(px));
}

} // namespace

// ---- views ------------------------------------------------------------------------------------

void ShopImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void ShopImageView::setBorder(const QColor& color, qreal width) {
    m_borderColor = color;
    m_borderWidth = width;
    update();
}

void ShopImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        // Aspect fit: a 260×90 banner in a 156×54 view scales to exactly 156×54, because both have
        // the same ratio; otherwise the leftover space is split evenly on both sides.
        QSizeF size = QSizeF(m_image.size());
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
        p.drawImage(QRectF((width() - size.width()) / 2, (height() - size.height()) / 2,
                           size.width(), size.height()),
                    m_image);
    }
    if (m_borderWidth > 0) {
        // The stroke is centred on the outline, so the rectangle is inset by half the pen width to
        // keep the border inside the widget.
        const qreal half = m_borderWidth / 2;
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(half, half, width() - m_borderWidth, height() - m_borderWidth));
    }
}

ShopPictureCell::ShopPictureCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    m_title = new Label(this);
    styleLabel(m_title, kTitleColor, 15);
    m_picture = new ShopImageView(this);
    setAccessoryType(Accessory::DisclosureIndicator);
}

// Lays the cell out again at once; the null event tells resizeEvent not to forward to the base
// class.
void ShopPictureCell::setPictureSize(const QSize& size) {
    m_pictureSize = size;
    resizeEvent(nullptr);
}

void ShopPictureCell::resizeEvent(QResizeEvent* event) {
    if (event)
        TableViewCell::resizeEvent(event);
    // The picture's right edge sits 33 px from the cell's right edge, and it is centred vertically
    // at the size set by setPictureSize.
    const int right = width() - 33; // clear of the disclosure mark
    m_title->setGeometry(kMargin, 0, 120, height());
    m_picture->setGeometry(right - m_pictureSize.width(), (height() - m_pictureSize.height()) / 2,
                           m_pictureSize.width(), m_pictureSize.height());
}

ShopValueCell::ShopValueCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    m_title = new Label(this);
    styleLabel(m_title, kTitleColor, 15);
    // Long descriptions and contacts shrink to fit rather than being cut off.
    auto* value = new Label(this);
    value->setShrinks(true);
    m_value = value;
    styleLabel(m_value, kValueColor, 14);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessoryType(Accessory::DisclosureIndicator);
}

void ShopValueCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    m_title->setGeometry(kMargin, 0, 90, height());
    const int left = kMargin + 90;
    // The value runs from x 105 to 33 px before the right edge: in a 375 px row it is 237 px wide,
    // with a 2 px inset top and bottom.
    m_value->setGeometry(left, 2, width() - 33 - left, height() - 4);
}

// ---- the screen -------------------------------------------------------------------------------

ShopSettingViewController::ShopSettingViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    // Picture rows and text rows are dequeued by these two identifiers in cellForRow.
    tableView()->registerClass<ShopPictureCell>(QStringLiteral("cell001"));
    tableView()->registerClass<ShopValueCell>(QStringLiteral("cell002"));
}

ShopSettingViewController::~ShopSettingViewController() {
    if (m_viewer)
        m_viewer->setOptionsDelegate(nullptr); // it may outlive this screen for a moment
}

void ShopSettingViewController::viewDidLoad() {
    setTitle(QStringLiteral("店铺设置"));
    // The picture type starts as 1, the logo; didSelectRow changes it before any chooser opens.
    m_type = 1;
    m_image1 = QImage();
    // m_dir is the working copy: edits change it, and m_dict keeps what was handed in.
    m_dir = m_dict;
    // An empty footer: no separator lines under the last row.
    auto* footer = new QWidget;
    footer->setFixedHeight(1);
    tableView()->setTableFooterView(footer);
}

int ShopSettingViewController::numberOfRows(TableView*, int section) {
    // Every known section has one row; any other section has none.
    return section >= 0 && section < SectionCount ? 1 : 0;
}

double ShopSettingViewController::heightForRow(TableView*, const IndexPath& ip) {
    // The picture rows are 90 px tall and the text rows 44 px.
    return ip.section <= QRCode ? 90 : 44;
}

QString ShopSettingViewController::contactText(const QJsonObject& shop) {
    const QString kind = shopField(shop, "contactinfo_type");
    const QString number = shopField(shop, "contactinfo");
    // If either the kind or the number is missing, the row shows "未设置".
    if (kind.isEmpty() || number.isEmpty())
        return QStringLiteral("未设置");
    return QStringLiteral("%1:%2").arg(ns::isolated(kind), ns::isolated(number));
}

// Type 1 gives a centred square; any other type gives a centred strip 26:9 wide. For a 390×844
// view the strip is 135 tall and starts at y 354.5.
QRectF ShopSettingViewController::cropFrame(int type, const QSizeF& view) {
    const qreal w = view.width(), h = view.height();
    if (type == 1)
        return QRectF(0, (h - w) / 2, w, w);
    return QRectF(0, (h - 9 * w / 26) / 2, w, 9 * w / 26);
}

TableViewCell* ShopSettingViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    if (ip.section <= QRCode) {
        auto* cell = static_cast<ShopPictureCell*>(tv->dequeueReusableCell(QStringLiteral("cell001")));
        ShopImageView* view = cell->picture();
        // A reused view must not take a picture still on its way for the row it showed before.
        ImageLoader::shared().cancel(view);
        // A reused view may still carry the QR code's border, so it is cleared for every picture
        // row.
        view->setBorder(Qt::transparent, 0);
        if (ip.section == Logo) {
            cell->titleLabel()->setText(QStringLiteral("店铺LOGO"));
            cell->setPictureSize({70, 70});
            view->setImage(QImage());
            QPointer<ShopImageView> target(view);
            // The callback checks the QPointer, so a view deleted before its picture arrives is
            // left alone.
            ImageLoader::shared().load(view, shopField(m_dir, "shop_logo"), [target](const QImage& img) {
                if (target)
                    target->setImage(img);
            });
            // The logo when the loader already holds it, else nothing: the QR code's centre.
            m_image1 = view->image();
        } else if (ip.section == Background) {
            cell->titleLabel()->setText(QStringLiteral("店铺背景"));
            cell->setPictureSize({156, 54});
            // The background row shows the placeholder until the loader delivers the real picture.
            view->setImage(bannerPlaceholder());
            QPointer<ShopImageView> target(view);
            ImageLoader::shared().load(view, shopField(m_dir, "shop_background"),
                                       [target](const QImage& img) {
                                           if (target)
                                               target->setImage(img);
                                       });
        } else {
            cell->titleLabel()->setText(QStringLiteral("店铺二维码"));
            cell->setPictureSize({70, 70});
            // An 80 px code is drawn with QRCodeGenerator's margin and framed in QRCodeBuilder's
            // style. With no shop address the code is null, and so is the framed picture.
            const QImage code = QRCodeGenerator::qrImageForString(shopField(m_dir, "url"), 80);
            view->setImage(QRCodeBuilder::twoDimensionCodeImage(code, m_image1));
            view->setBorder(QColor(211, 211, 211), 0.5);
        }
        return cell;
    }
    auto* cell = static_cast<ShopValueCell*>(tv->dequeueReusableCell(QStringLiteral("cell002")));
    Label* value = cell->valueLabel();
    // Only the description wraps; the other values stay on one line.
    value->setWordWrap(ip.section == Description);
    if (ip.section == Name) {
        cell->titleLabel()->setText(QStringLiteral("店铺名称"));
        value->setText(shopField(m_dir, "merchant_name"));
    } else if (ip.section == Description) {
        cell->titleLabel()->setText(QStringLiteral("店铺描述"));
        value->setText(shopField(m_dir, "shop_desc"));
    } else {
        cell->titleLabel()->setText(QStringLiteral("联系方式"));
        value->setText(contactText(m_dir));
    }
    return cell;
}

void ShopSettingViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    // The row is deselected at once, so no highlight stays behind after the chosen action.
    tv->deselectRow(ip);
    switch (ip.section) {
    case Logo:
    case Background:
        // Storing the type before the chooser opens fixes both the crop shape and the upload key
        // used later.
        m_type = ip.section == Logo ? 1 : 2;
        showPictureSources();
        break;
    case QRCode:
        showQRCode();
        break;
    case Name:
        askForText(kNameAlertTag);
        break;
    case Description:
        askForText(kDescriptionAlertTag);
        break;
    case Contact:
        openContactMethod();
        break;
    default:
        break;
    }
}

// ---- name and description ---------------------------------------------------------------------

void ShopSettingViewController::askForText(int tag) {
    const bool name = tag == kNameAlertTag;
    auto* alert = new Alert(name ? QStringLiteral("设置您的店铺名") : QStringLiteral("设置您的店铺描述"),
                            QString(), QStringLiteral("取消"), {QStringLiteral("确定")}, this);
    alert->setStyle(Alert::Style::PlainTextInput);
    alert->setTextFieldPlaceholder(name ? QStringLiteral("店铺名") : QStringLiteral("店铺描述"));
    alert->setTag(tag);
    QPointer<ShopSettingViewController> self(this);
    // The handler checks the QPointer first, so an alert answered after this screen is gone does
    // nothing.
    alert->setHandler([self](Alert* a, int index) {
        if (!self)
            return;
        if (QWidget* focus = self->focusWidget())
            focus->clearFocus(); // ends editing
        // Cancel ends editing but sends nothing.
        if (index == a->cancelButtonIndex())
            return;
        if (a->tag() == kNameAlertTag)
            self->sendText(QStringLiteral("merchant_name"), a->textFieldText());
        else if (a->tag() == kDescriptionAlertTag)
            self->sendText(QStringLiteral("shop_desc"), a->textFieldText());
    });
    alert->show();
}

void ShopSettingViewController::sendText(const QString& key, const QString& text) {
    QPointer<ShopSettingViewController> self(this);
    NetApi::defaultNetApi().postMerchantedit(
        {{key, text}}, {}, {}, [self, hud = m_hud, key, text](bool ok, const QJsonObject& reply) {
            // On failure the error is shown and the local copy stays unchanged.
            if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            if (self) {
                // The local copy takes the new value, so the reload shows it without fetching the
                // shop again.
                self->m_dir.insert(key, text);
                self->tableView()->reloadData();
            }
            hud.showSuccess(QStringLiteral("设置成功"));
        });
}

// ---- contact method ---------------------------------------------------------------------------

void ShopSettingViewController::openContactMethod() {
    // A screen with no storyboard of its own falls back to "Main".
    Storyboard* sb = storyboard() ? storyboard() : Storyboard::storyboardWithName(QStringLiteral("Main"));
    auto* next = qobject_cast<FixMobileViewController*>(
        sb->instantiateViewControllerWithIdentifier(QStringLiteral("fixmob")));
    if (!next)
        return;
    next->setContactinfo(shopField(m_dir, "contactinfo"));
    next->setContactinfo_type(shopField(m_dir, "contactinfo_type"));
    QPointer<ShopSettingViewController> self(this);
    // The contact screen reports back the kind and the number; only the local copy and the table
    // change here.
    next->setBlock([self](const QString& kindName, const QString& number) {
        if (!self)
            return;
        self->m_dir.insert(QStringLiteral("contactinfo_type"), kindName);
        self->m_dir.insert(QStringLiteral("contactinfo"), number);
        self->tableView()->reloadData();
    });
    next->setHidesBottomBarWhenPushed(true);
    // Without a navigation controller the new screen is deleted, since nothing would own it.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

// ---- QR code ----------------------------------------------------------------------------------

QColor ShopSettingViewController::imageViewBackgroundColor(ImageViewer*) {
    return Style::systemBlue();
}

void ShopSettingViewController::showQRCode() {
    // Drawn at this screen's width, so the enlarged code is sharp.
    const QImage code = QRCodeGenerator::qrImageForString(shopField(m_dir, "url"), width());
    if (code.isNull())
        return; // no address: there is no code to show
    ImageViewer::ImageInfo info;
    info.image = QRCodeBuilder::twoDimensionCodeImage(code, m_image1);
    // When the QR row is on screen, its picture's place tells the viewer where the picture comes
    // from.
    if (auto* cell = qobject_cast<ShopPictureCell*>(tableView()->cellForRow({QRCode, 0}))) {
        info.referenceRect = cell->picture()->geometry();
        info.referenceView = cell;
    }
    info.referenceContentMode = ImageViewer::ContentMode::AspectFit;
    auto* viewer = new Ruvane(info, true);
    viewer->setOptionsDelegate(this);
    // Kept so that the destructor can detach this screen as the viewer's options delegate.
    m_viewer = viewer;
    viewer->showFromViewController(this);
}

// ---- pictures ---------------------------------------------------------------------------------

void ShopSettingViewController::showPictureSources() {
    // The type is copied now, so a later change of m_type does not change this chooser's crop.
    const int type = m_type;
    QPointer<ShopSettingViewController> self(this);
    PictureChooser::choose(
        this, [type](const QSizeF& view) { return cropFrame(type, view); }, 3,
        [self](const QImage& edited) {
            if (self)
                self->uploadPicture(edited);
        });
}

void ShopSettingViewController::uploadPicture(const QImage& edited) {
    // Only one upload runs at a time, so a picture chosen during an upload is dropped.
    if (m_uploading)
        return; // one picture at a time
    m_uploading = true;
    m_hud.showWorking(QStringLiteral("上传中"));
    const QVariantMap part{
        {QStringLiteral("file"), edited},
        {QStringLiteral("name"), QStringLiteral("shop_logo.jpg")},
        {QStringLiteral("key"), m_type == 1 ? QStringLiteral("shop_logo") : QStringLiteral("background")}};
    QPointer<ShopSettingViewController> self(this);
    NetApi::defaultNetApi().postMerchantedit(
        {}, {part}, [](qint64, qint64) {}, [self, hud = m_hud](bool ok, const QJsonObject& reply) {
            // The flag is cleared before the result is checked, so another upload can start after
            // a failure as well.
            if (self)
                self->m_uploading = false;
            if (!hud.acceptOrShowError(ok, reply, QStringLiteral("请检查网络")))
                return;
            hud.showSuccess(QStringLiteral("成功上传图片"));
            if (self)
                self->popSoon();
        });
}

void ShopSettingViewController::popSoon() {
    QPointer<ShopSettingViewController> self(this);
    // The pop waits 500 ms after the success message; the QPointer stops it if this screen is
    // gone.
    Clock::instance().after(500, this, [self] {
        NavigationController* nav = self ? self->navigationController() : nullptr;
        // Only this screen goes back, never one the seller has opened since.
        if (nav && nav->topViewController() == self)
            nav->popViewController(true);
    });
}
