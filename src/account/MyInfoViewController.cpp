/*
 * Shows and edits the seller's info in two grouped sections: logo, mobile or login name and
 * password first, then name and e-mail. Each appearance fetches the shop details again to get the
 * logo address, while the mobile, name and e-mail rows are read from NetApi's stored values. Name
 * and e-mail are sent from a text alert and written into NetApi on success. A new logo goes
 * through PictureChooser and is uploaded, and the screen pops after success. Two huds keep the
 * fetch's errors apart from those of the edits and the upload.
 */
#include "account/MyInfoViewController.h"

#include "account/AccountMarker.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/KeyboardManager.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PictureChooser.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

// The alert's tag tells sendTextChange which field it edits, so the two tags must differ.
constexpr int kNameAlertTag = 211;
constexpr int kEmailAlertTag = 212;
// Addresses shorter than this are no picture address (an empty or "(null)" logo).
constexpr int kShortestLogoAddress = 11;

// Loaded from the Qt resources; used when there is no usable address and as the loader's
// placeholder.
QPixmap placeholderLogo() {
    return QPixmap(QStringLiteral(":/images/zhanwei.png"));
}

// Absent, null or the empty string.
bool isUnset(const QJsonValue& v) {
    return v.isUndefined() || v.isNull() || (v.isString() && v.toString().isEmpty());
}

// Shared by both cell types so every row title has the same font and colour.
Label* makeTitleLabel(QWidget* parent) {
    auto* label = new Label(parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; color: rgb(51,51,51);"));
    return label;
}

} // namespace

// ---- cells --------------------------------------------------------------------------------

MyInfoLogoCell::MyInfoLogoCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    auto* row = new QHBoxLayout(this);
    // The title takes the stretch, which pushes the 66-point logo against the right margin.
    row->setContentsMargins(15, 0, 30, 0);
    auto* title = makeTitleLabel(this);
    title->setText(QStringLiteral("店铺LOGO"));
    m_logo = new RoundedImageView(6, this);
    m_logo->setFixedSize(66, 66);
    row->addWidget(title, 1);
    row->addWidget(m_logo);
    setAccessoryType(Accessory::DisclosureIndicator);
}

MyInfoValueCell::MyInfoValueCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 30, 0);
    row->setSpacing(8);
    m_title = makeTitleLabel(this);
    m_value = new Label(this);
    // The value may shrink to fit but keeps at least 60 points, with the title on its left.
    m_value->setShrinks(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(153,153,153);"));
    m_value->setMinimumWidth(60);
    row->addWidget(m_title);
    row->addWidget(m_value, 1);
    // Only the "cell02" row gets a marker; for other identifiers marker() stays null, so it may be
    // touched on that row only.
    if (reuseIdentifier == u"cell02") {
        m_marker = new Label(this);
        m_marker->setFixedSize(8, 8);
        m_marker->setStyleSheet(QStringLiteral("background: rgb(255,59,48); border-radius: 4px;"));
        row->addWidget(m_marker);
    }
    setAccessoryType(Accessory::DisclosureIndicator);
}

// ---- screen -------------------------------------------------------------------------------

MyInfoViewController::MyInfoViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    // Each identifier pairs with one cell class, and the static_casts in cellForRow depend on that
    // pairing.
    tableView()->registerClass<MyInfoLogoCell>(QStringLiteral("cell03"));
    tableView()->registerCell(QStringLiteral("cell02"),
                              [](const QString& id) { return new MyInfoValueCell(id); });
    tableView()->registerCell(QStringLiteral("cell01"),
                              [](const QString& id) { return new MyInfoValueCell(id); });
}

void MyInfoViewController::viewDidLoad() {
    // Cleared so the logo row shows the placeholder until the fetch started in viewWillAppear
    // answers.
    m_picUrl = QString();
    setTitle(QStringLiteral("个人信息"));
    tableView()->reloadData();
}

void MyInfoViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Asked on every appearance, so a logo changed elsewhere shows when the screen comes back.
    requestMerchantinfo();
}

void MyInfoViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // The keyboard manager is off while this screen is visible, and viewDidDisappear turns it back
    // on, so the calls come in pairs.
    KeyboardManager::sharedManager().setEnabled(false);
}

void MyInfoViewController::viewDidDisappear(bool animated) {
    TableViewController::viewDidDisappear(animated);
    KeyboardManager::sharedManager().setEnabled(true);
}

void MyInfoViewController::requestMerchantinfo() {
    QPointer<MyInfoViewController> self(this);
    NetApi::defaultNetApi().postMerchantinfo({}, [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        // On failure or refusal the info hud reports it, and the table keeps its previous logo
        // address.
        if (!self->m_infoHud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        // A shop without a logo keeps the placeholder rather than loading "(null)".
        const QJsonValue logo = Envelope::data(reply).toObject().value(QStringLiteral("shop_logo"));
        // Any other value becomes text; an empty result is shorter than kShortestLogoAddress, so
        // cellForRow uses the placeholder.
        self->m_picUrl = logo.isUndefined() || logo.isNull() ? QString() : ns::text(logo);
        self->tableView()->reloadData();
    });
}

int MyInfoViewController::numberOfRows(TableView*, int section) {
    // Section 0 holds logo, mobile and password; section 1 holds name and e-mail; any other
    // section is empty.
    return section == 0 ? 3 : (section == 1 ? 2 : 0);
}

double MyInfoViewController::heightForRow(TableView*, const IndexPath& ip) {
    // Only the logo row is taller, to fit the 66-point logo.
    return ip.section == 0 && ip.row == 0 ? 90 : 44;
}

TableViewCell* MyInfoViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    NetApi& api = NetApi::defaultNetApi();
    if (ip.section == 0 && ip.row == 0) {
        auto* cell =
            static_cast<MyInfoLogoCell*>(tv->dequeueReusableCell(QStringLiteral("cell03")));
        // For example, an empty address or "(null)", which is 6 characters, is shorter than 11 and
        // takes the placeholder.
        if (m_picUrl.size() < kShortestLogoAddress) {
            // Cancels whatever the loader holds for this reused view before setting the
            // placeholder.
            ImageLoader::shared().cancel(cell->logo());
            cell->logo()->setPixmap(placeholderLogo());
        } else {
            ImageLoader::shared().setImage(cell->logo(), m_picUrl, placeholderLogo());
        }
        return cell;
    }
    if (ip.section == 0 && ip.row == 1) {
        auto* cell =
            static_cast<MyInfoValueCell*>(tv->dequeueReusableCell(QStringLiteral("cell02")));
        cell->titleLabel()->setText(QStringLiteral("手机号/登陆名"));
        const QJsonValue mobile = api.mobile();
        // An unset mobile shows the "设置" prompt in place of a value.
        cell->valueLabel()->setText(isUnset(mobile) ? QStringLiteral("设置") : ns::text(mobile));
        // Only this row's cell has a marker; accountMarkerShown decides its visibility each time
        // the row is drawn.
        cell->marker()->setVisible(accountMarkerShown());
        return cell;
    }
    auto* cell = static_cast<MyInfoValueCell*>(tv->dequeueReusableCell(QStringLiteral("cell01")));
    // Reached for section 0 row 2 (password) and for both rows of section 1.
    if (ip.section == 0) {
        cell->titleLabel()->setText(QStringLiteral("账户安全"));
        cell->valueLabel()->setText(QStringLiteral("密码修改"));
    } else {
        const bool name = ip.row == 0;
        cell->titleLabel()->setText(name ? QStringLiteral("真实姓名") : QStringLiteral("我的邮箱"));
        const QJsonValue value = name ? api.real_name() : api.email();
        // Unset values show "未设置" rather than an empty field.
        cell->valueLabel()->setText(isUnset(value) ? QStringLiteral("未设置") : ns::text(value));
    }
    return cell;
}

void MyInfoViewController::didSelectRow(TableView*, const IndexPath& ip) {
    if (ip.section == 0) {
        // The logo row opens the picture picker; the mobile and password rows go through segues.
        if (ip.row == 0)
            editPortrait();
        else if (ip.row == 1)
            performSegue(QStringLiteral("mobile_bind"));
        else if (ip.row == 2)
            performSegue(QStringLiteral("fixmi"));
        return;
    }
    // The name and e-mail rows both open a text alert, told apart by row.
    if (ip.section == 1 && (ip.row == 0 || ip.row == 1))
        showTextAlert(ip.row);
}

// ---- name and e-mail ----------------------------------------------------------------------

void MyInfoViewController::showTextAlert(int row) {
    // Row 0 is the name; any other row is taken as the e-mail.
    const bool name = row == 0;
    auto* alert = new Alert(name ? QStringLiteral("最好设置为您的真实姓名")
                                 : QStringLiteral("请输入邮箱地址"),
                            QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setStyle(Alert::Style::PlainTextInput);
    alert->setTextFieldPlaceholder(name ? QStringLiteral("姓名") : QStringLiteral("邮箱"));
    alert->setTag(name ? kNameAlertTag : kEmailAlertTag);
    QPointer<MyInfoViewController> self(this);
    alert->setHandler([self](Alert* a, int index) {
        // Index 0 is the cancel button and does nothing; an answer that arrives after the screen
        // is gone is dropped as well.
        if (index == 0 || !self)
            return;
        self->sendTextChange(a->tag(), a->textFieldText());
    });
    alert->show();
}

void MyInfoViewController::sendTextChange(int tag, const QString& text) {
    const bool name = tag == kNameAlertTag;
    // Only the e-mail change shows a working hud; the name is sent without one.
    if (!name)
        m_hud.showWorking(QStringLiteral("提交中"));
    const QString key = name ? QStringLiteral("real_name") : QStringLiteral("email");
    QPointer<MyInfoViewController> self(this);
    // The callback uses its copy of the hud without checking self, so the outcome is still
    // reported after the screen closes; only the reload needs self.
    NetApi::defaultNetApi().postSetingShopping(
        {{key, text}}, [self, hud = m_hud, name, text](bool ok, const QJsonObject& reply) {
            if (!hud.acceptOrShowError(ok, reply, Envelope::networkError()))
                return;
            // The new value shows at once, before the profile is fetched again.
            if (name)
                NetApi::defaultNetApi().setReal_name(text);
            else
                NetApi::defaultNetApi().setEmail(text);
            if (self)
                self->tableView()->reloadData();
            hud.showSuccess(QStringLiteral("设置成功"));
        });
}

// ---- shop logo ----------------------------------------------------------------------------

bool MyInfoViewController::isCameraAvailable() {
    return ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera);
}

bool MyInfoViewController::isFrontCameraAvailable() {
    return ImagePickerController::isCameraDeviceAvailable(
        ImagePickerController::CameraDevice::Front);
}

bool MyInfoViewController::doesCameraSupportTakingPhotos() {
    return cameraSupportsMedia(ImagePickerController::mediaTypeImage(),
                               ImagePickerController::SourceType::Camera);
}

bool MyInfoViewController::isPhotoLibraryAvailable() {
    return ImagePickerController::isSourceTypeAvailable(
        ImagePickerController::SourceType::PhotoLibrary);
}

bool MyInfoViewController::cameraSupportsMedia(const QString& mediaType,
                                               ImagePickerController::SourceType sourceType) {
    // A non-empty type is a plain membership test in the source's available media types.
    if (mediaType.isEmpty())
        return false;
    return ImagePickerController::availableMediaTypesForSourceType(sourceType).contains(mediaType);
}

QRectF MyInfoViewController::logoCropFrame(const QSize& viewSize) {
    const double w = viewSize.width();
    // For example, a 320×568 view gives (0, 124, 320, 320); when the height is smaller than the
    // width, y comes out negative.
    return {0, (viewSize.height() - w) / 2.0, w, w};
}

void MyInfoViewController::editPortrait() {
    QPointer<MyInfoViewController> self(this);
    // toSize rounds each side to the nearest integer before the crop frame is worked out.
    PictureChooser::choose(
        this, [](const QSizeF& viewSize) { return logoCropFrame(viewSize.toSize()); }, 3,
        [self](const QImage& cropped) {
            if (self)
                self->UPlodaHeadPic(cropped);
        });
}

void MyInfoViewController::UPlodaHeadPic(const QImage& image) {
    m_hud.showWorking(QStringLiteral("上传中"));
    // The image is sent under "file" with a fixed file name and the key shop_logo; upload progress
    // is ignored.
    const QVariantMap file{{QStringLiteral("file"), image},
                           {QStringLiteral("name"), QStringLiteral("shop_logo.jpg")},
                           {QStringLiteral("key"), QStringLiteral("shop_logo")}};
    QPointer<MyInfoViewController> self(this);
    NetApi::defaultNetApi().postMerchantedit(
        {}, {file}, [](qint64, qint64) {},
        [self, hud = m_hud](bool ok, const QJsonObject& reply) {
            // A network failure here shows "请检查网络" rather than Envelope's network message.
            if (!hud.acceptOrShowError(ok, reply, QStringLiteral("请检查网络")))
                return;
            hud.showSuccess(QStringLiteral("成功上传图片"));
            if (self) // the My page shows the new logo when it appears again
                Clock::instance().after(500, self, [self] {
                    if (self)
                        self->poptoROOtVIew();
                });
        });
}

void MyInfoViewController::poptoROOtVIew() {
    // Pops only the top controller, animated; without a navigation controller nothing happens.
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
