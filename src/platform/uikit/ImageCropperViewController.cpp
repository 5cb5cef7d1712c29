/*
 * Shows an image under a fixed crop frame; the user pans it by dragging and zooms it with the
 * wheel. The image's placement is m_offset (its top-left in widget coordinates) and m_scale.
 * clampOffset runs after every change so the image always covers the frame. The scale ranges from
 * the smallest that fills the frame to that times the limit ratio. Confirm or cancel answers only
 * once: it calls the callback, emits the matching signal, and dismisses the view itself only when
 * neither callback is set. Living instances are kept in a static list that shown() passes to
 * pickerpage::shown.
 */
#include "platform/uikit/ImageCropperViewController.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/PickerPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>
#include <QtMath>

namespace {
QList<ImageCropperViewController*>& liveCroppers() {
    static QList<ImageCropperViewController*> croppers;
    return croppers;
}
constexpr int kButtonBarHeight = 60;
} // namespace

ImageCropperViewController::ImageCropperViewController(const QImage& image, const QRectF& cropFrame,
                                                       double limitScaleRatio, QWidget* parent)
    : ViewController(parent), m_image(image), m_cropFrame(cropFrame),
      m_limitRatio(limitScaleRatio) {
    m_image.setDevicePixelRatio(1.0);
    m_scale = minimumScale();
    // Start at the smallest size that fills the frame, centred on it.
    m_offset = m_cropFrame.center() -
               QPointF(m_image.width() * m_scale / 2.0, m_image.height() * m_scale / 2.0);
    clampOffset();
    // Added here and removed in the destructor, so the list holds only living croppers, in
    // creation order.
    liveCroppers().append(this);
}

ImageCropperViewController::~ImageCropperViewController() {
    liveCroppers().removeAll(this);
}

void ImageCropperViewController::viewDidLoad() {
    setObjectName(QStringLiteral("imageCropper"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_cancelButton = new Button(QStringLiteral("取消"), this);
    m_confirmButton = new Button(QStringLiteral("确定"), this);
    for (QPushButton* button : {m_cancelButton, m_confirmButton}) {
        button->setObjectName(QStringLiteral("imageCropperButton"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 17px; "
                                             "background: transparent; border: none; }"));
    }
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    // The buttons exist only from here on; layoutButtons returns early before that.
    layoutButtons();
}

double ImageCropperViewController::minimumScale() const {
    if (m_image.isNull() || m_cropFrame.isEmpty())
        return 1.0;
    // For example, a 300x300 frame and a 1200x600 image give max(0.25, 0.5) = 0.5, so the image is
    // drawn 600x300 and its height just fills the frame.
    return qMax(m_cropFrame.width() / m_image.width(), m_cropFrame.height() / m_image.height());
}

double ImageCropperViewController::maximumScale() const {
    // A limit ratio below 1 counts as 1, so the maximum never drops under the minimum.
    return minimumScale() * qMax(1.0, m_limitRatio);
}

QRectF ImageCropperViewController::imageFrame() const {
    return {m_offset, QSizeF(m_image.width() * m_scale, m_image.height() * m_scale)};
}

void ImageCropperViewController::clampOffset() {
    // The picture always covers the frame: its edges may not come inside it.
    const QRectF img = imageFrame();
    // A picture that just covers the frame can round a hair short of it: the bounds never cross.
    const double minX = qMin(m_cropFrame.right() - img.width(), m_cropFrame.left());
    const double minY = qMin(m_cropFrame.bottom() - img.height(), m_cropFrame.top());
    // For example, with a frame from x 50 to 350 and an image drawn 600 wide, x may range from
    // -250 to 50.
    m_offset.setX(qBound(minX, m_offset.x(), m_cropFrame.left()));
    m_offset.setY(qBound(minY, m_offset.y(), m_cropFrame.top()));
}

void ImageCropperViewController::moveBy(const QPointF& delta) {
    m_offset += delta;
    clampOffset();
    update();
}

void ImageCropperViewController::zoomBy(double factor, const QPointF& anchor) {
    // Zero, negative and NaN factors are rejected.
    if (!(factor > 0))
        return;
    const double next = qBound(minimumScale(), m_scale * factor, maximumScale());
    // Keep the picture point under the anchor where it is.
    const QPointF picturePoint = (anchor - m_offset) / m_scale;
    m_scale = next;
    m_offset = anchor - picturePoint * m_scale;
    clampOffset();
    update();
}

QRect ImageCropperViewController::cropRectInImage() const {
    if (m_image.isNull() || m_cropFrame.isEmpty())
        return {};
    const QPointF topLeft = (m_cropFrame.topLeft() - m_offset) / m_scale;
    // The frame's size in image pixels, e.g. 300 / 0.5 = 600, kept between 1 and the image's size.
    const int w = qBound(1, qRound(m_cropFrame.width() / m_scale), m_image.width());
    const int h = qBound(1, qRound(m_cropFrame.height() / m_scale), m_image.height());
    // Rounding may push the rectangle a pixel past an edge: move it back rather than shrink it.
    const int x = qBound(0, qRound(topLeft.x()), m_image.width() - w);
    const int y = qBound(0, qRound(topLeft.y()), m_image.height() - h);
    return {x, y, w, h};
}

QImage ImageCropperViewController::croppedImage() const {
    const QRect rect = cropRectInImage();
    // The rect is empty when the image is null or the frame is empty.
    if (rect.isEmpty())
        return {};
    return m_image.copy(rect);
}

void ImageCropperViewController::confirm() {
    if (m_answered)
        return;
    // The flag is set before the callbacks run, so a confirm or cancel reached from inside them is
    // ignored.
    m_answered = true;
    const QImage cropped = croppedImage();
    if (m_finish)
        m_finish(this, cropped);
    emit didFinishCropping(cropped);
    // With a callback set, the cropper stays shown after answering.
    if (!m_finish && !m_cancel)
        dismissViewController(true);
}

void ImageCropperViewController::cancel() {
    if (m_answered)
        return;
    m_answered = true;
    // Only the cancel callback runs here, not the finish one.
    if (m_cancel)
        m_cancel(this);
    emit didCancel();
    if (!m_finish && !m_cancel)
        dismissViewController(true);
}

QList<ImageCropperViewController*> ImageCropperViewController::shown() {
    return pickerpage::shown(liveCroppers());
}

ImageCropperViewController* ImageCropperViewController::lastShown() {
    const auto croppers = shown();
    return croppers.isEmpty() ? nullptr : croppers.last();
}

void ImageCropperViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageFrame(), m_image);
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    outside.addRect(m_cropFrame);
    // With odd-even filling, the area inside the frame is left out, so only the surroundings are
    // darkened.
    outside.setFillRule(Qt::OddEvenFill);
    painter.fillPath(outside, QColor(0, 0, 0, 150));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(m_cropFrame);
}

void ImageCropperViewController::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Only the left button starts a drag; each move then applies the difference from the last
    // position.
    m_lastDrag = event->position();
}

void ImageCropperViewController::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    moveBy(event->position() - m_lastDrag);
    m_lastDrag = event->position();
}

void ImageCropperViewController::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

void ImageCropperViewController::wheelEvent(QWheelEvent* event) {
    // One notch is 120 angle units and zooms by 1.1 at the cursor, e.g. two notches give 1.21 and
    // one notch back gives 1/1.1.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(qPow(1.1, steps), event->position());
}

void ImageCropperViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutButtons();
}

void ImageCropperViewController::layoutButtons() {
    if (!m_cancelButton)
        return;
    // The two buttons are 100 wide and sit in the bottom corners, in a 60-high bar.
    const int y = height() - kButtonBarHeight;
    m_cancelButton->setGeometry(0, y, 100, kButtonBarHeight);
    m_confirmButton->setGeometry(width() - 100, y, 100, kButtonBarHeight);
}
