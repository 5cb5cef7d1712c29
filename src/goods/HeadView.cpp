/*
 * Builds the shop header by hand from its frame and fills it from an optional shop object. setData
 * either loads the logo, banner and name or puts back placeholders, and records whether a shop is
 * present. That flag gates fenxiang, which turns the shown name and the stored addresses into a
 * Share through shareFor and hands it to NetApi. Left-button releases on the logo reach
 * eventFilter and go on to the delegate through setting.
 */
#include "goods/HeadView.h"

#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Fills its frame with the picture, keeping the aspect ratio and clipping the rest.
class AspectFillView : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own drawing: with no pixmap it paints a grey fill, otherwise the picture
    // is scaled to cover the whole widget and centred, so any overflow falls outside the widget. A
    // 400 × 200 picture in a 300 × 300 view scales to 600 × 300 and is drawn at x = −150.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPixmap pm = pixmap();
        if (pm.isNull()) {
            p.fillRect(rect(), QColor(200, 200, 205));
            return;
        }
        const QSize scaled = pm.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                           scaled),
                     pm);
    }
};

// Numbers as well as strings go through ns::text; a missing key, null, bool, array or object gives
// an empty string.
QString stringOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() || v.isDouble() ? ns::text(v) : QString();
}

} // namespace

HeadView::HeadView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    m_banner = new AspectFillView(this);
    m_banner->setGeometry(0, 0, w, h - 30);
    auto* logo = new RoundedImageView(30, this);
    logo->setBorder(Qt::white, 1);
    m_logo = logo;
    // Centred in the height above the bottom 30: with h = 200 the banner is 170 high and the
    // logo's top is (200 − 90) / 2 = 55, which puts its centre at 85.
    m_logo->setGeometry(20, (h - 90) / 2, 60, 60);
    m_logo->setCursor(Qt::PointingHandCursor);
    // Without the filter the logo's clicks never reach eventFilter, so taps would not lead to
    // setting.
    m_logo->installEventFilter(this);
    m_share = new Button(this);
    m_share->setGeometry(w - 60, (h - 70) / 2, 40, 40);
    m_share->setFlat(true);
    m_share->setIcon(QIcon(::Style::picture("fenxiang1")));
    m_share->setIconSize(QSize(32, 32));
    m_share->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_share->setCursor(Qt::PointingHandCursor);
    connect(m_share, &QPushButton::clicked, this, [this] { fenxiang(); });
    auto* name = new Label(this); // a long name keeps its size and ends in "…"
    QFont bold = name->font();
    bold.setPixelSize(14);
    bold.setBold(true);
    name->setFont(bold);
    ViewColors::setTextColor(name, Qt::white);
    name->setText(QStringLiteral("未设置"));
    m_name = name;
    // Up to the share button, so a long name never runs under it.
    m_name->setGeometry(90, (h - 60) / 2, w - 60 - 8 - 90, 30);
}

void HeadView::setData(const std::optional<QJsonObject>& shop) {
    if (!shop) {
        m_logo->setPixmap(::Style::picture("noheadImage"));
        m_banner->setPixmap(::Style::picture("banner"));
        m_name->clear();
        m_picUrl.clear();
        m_url.clear();
        // Clearing the flag makes fenxiang return at once until a shop arrives.
        m_hasShop = false;
        m_share->setEnabled(false);
        return;
    }
    m_picUrl = stringOf(*shop, "shop_logo");
    m_url = stringOf(*shop, "url");
    // The same placeholders as in the empty case are passed as ImageLoader's default picture.
    ImageLoader::shared().setImage(m_logo, m_picUrl, ::Style::picture("noheadImage"));
    ImageLoader::shared().setImage(m_banner, stringOf(*shop, "shop_background"), ::Style::picture("banner"));
    m_name->setText(ns::labelText(shop->value(QLatin1String("merchant_name"))));
    m_hasShop = true;
    m_share->setEnabled(true);
}

void HeadView::setData(const std::optional<QJsonObject>& shop, Block block) {
    // Stored before setData, so the block is in place by the time the share button is enabled.
    m_block = std::move(block);
    setData(shop);
}

void HeadView::setting() {
    if (m_delegate)
        m_delegate->headImageClick();
}

HeadView::Share HeadView::shareFor(const QString& name, const QString& picUrl, const QString& url) {
    return {QStringLiteral("Merivo推荐这家店:%1的小店").arg(name), picUrl,
            QStringLiteral("%1的小店").arg(name), url};
}

void HeadView::fenxiang() {
    // Until the shop information is here there is no name and no link to share.
    if (!m_hasShop)
        return;
    // The name is read back from the label, so it is whatever setData last showed.
    const Share s = shareFor(m_name->text(), m_picUrl, m_url);
    NetApi::defaultNetApi().shareNSString(s.text, s.image, s.title, s.url);
    if (m_block)
        m_block(0, 1);
}

void HeadView::yulang() {
    if (m_block)
        m_block(1, 0);
}

// Only a left-button release on the logo counts; the event is still passed to
// QWidget::eventFilter, so the logo goes on handling it.
bool HeadView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_logo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        setting();
    return QWidget::eventFilter(watched, event);
}
