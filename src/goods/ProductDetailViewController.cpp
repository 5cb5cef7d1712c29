/*
 * Shows a product's pictures as full-width squares stacked in a scroll area. viewDidLoad builds
 * the scroll area and its content widget and starts handData. The reply is parsed by
 * pictureAddresses, stored in m_dataSource and turned into labels by createUI, which discards the
 * earlier labels first. resizeEvent keeps the scroll area at the view's size but does not re-lay
 * the squares.
 */
#include "goods/ProductDetailViewController.h"

#include "core/Attachments.h"
#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

ProductDetailViewController::ProductDetailViewController(QWidget* parent) : ViewController(parent) {}

void ProductDetailViewController::viewDidLoad() {
    setTitle(QStringLiteral("商品图片"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ProductDetailViewController { background: white; }"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->resize(width(), 0);
    m_scroll->setWidget(m_content);
    m_scroll->setGeometry(rect());
    m_dataSource.clear();
    handData();
}

void ProductDetailViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_scroll)
        m_scroll->setGeometry(rect());
}

// One bad entry rejects the whole list: [{"pic_path":"a"},{"pic_path":3}] gives nullopt rather
// than one address. A missing or non-array list also gives nullopt; an empty array gives an empty
// list.
std::optional<QStringList> ProductDetailViewController::pictureAddresses(const QJsonObject& reply) {
    const QJsonValue list = Envelope::data(reply).toObject().value(QLatin1String("product_pic"));
    if (!list.isArray())
        return std::nullopt;
    QStringList addresses;
    for (const QJsonValue& item : list.toArray()) {
        const QJsonValue path = item.toObject().value(QLatin1String("pic_path"));
        if (!item.isObject() || !path.isString())
            return std::nullopt;
        const QString address = Attachments::url(path.toString());
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

void ProductDetailViewController::handData() {
    // The reply can arrive after the controller is gone; the guard turns the callback into a no-op
    // then.
    QPointer<ProductDetailViewController> self(this);
    NetApi::defaultNetApi().getData(
        {{QStringLiteral("c"), QStringLiteral("productdetail")},
         {QStringLiteral("sp_discount_tpl_product_id"), m_productId}},
        [self](bool ok, const QJsonObject& reply) {
            if (!self || !self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
                return;
            const auto addresses = pictureAddresses(reply);
            if (addresses) {
                self->m_dataSource = *addresses;
            } else {
                self->m_dataSource.clear();
                self->m_hud.showError(QStringLiteral("数据解析错误"));
            }
            // Runs on the rejected path too, so old labels are removed when the list is malformed.
            self->createUI();
        });
}

void ProductDetailViewController::createUI() {
    qDeleteAll(m_views);
    m_views.clear();
    const int w = width();
    m_content->resize(w, 0);
    for (int i = 0; i < m_dataSource.size(); ++i) {
        auto* view = new Label(m_content);
        // Squares are stacked by the view's width: with w = 375 the third picture (i = 2) starts
        // at y = 750.
        view->setGeometry(0, i * w, w, w);
        view->setAlignment(Qt::AlignCenter);
        // A later createUI may delete this label before its image arrives, so the callback checks
        // that it still exists.
        QPointer<QLabel> target(view);
        // Scaled to fit inside the square, never stretched.
        ImageLoader::shared().load(view, m_dataSource.at(i), [target](const QImage& image) {
            if (target)
                target->setPixmap(QPixmap::fromImage(image).scaled(target->size(), Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation));
        });
        view->show();
        m_views.append(view);
        // The content grows with each square and ends n × w high, so the scroll area can reach the
        // last picture.
        m_content->resize(w, (i + 1) * w);
    }
}
