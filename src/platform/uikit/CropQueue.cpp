/*
 * Queues picked images, scales each one, and asks whether to crop them. On "确定" it presents one
 * ImageCropperViewController at a time on the owning screen; otherwise it keeps them all
 * uncropped. m_waiting holds the scaled images and m_num counts how many have been handed to a
 * cropper. Every outcome calls keep for each kept picture and rebuild afterwards, and reset
 * empties the queue.
 */
#include "platform/uikit/CropQueue.h"

#include "platform/uikit/Alert.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImageScaling.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

CropQueue::CropQueue(ViewController* screen, CropFrame cropFrame, double limitScaleRatio, Keep keep,
                     std::function<void()> rebuild)
    : QObject(screen), m_screen(screen), m_cropFrame(std::move(cropFrame)), m_limit(limitScaleRatio),
      m_keep(std::move(keep)), m_rebuild(std::move(rebuild)) {}

// The square is the view's width wide and centred vertically; for example, a 375 × 667 view gives
// the frame (0, 146, 375, 375).
QRectF CropQueue::squareFrame(const QSizeF& viewSize) {
    const double w = viewSize.width();
    return {0, (viewSize.height() - w) / 2, w, w};
}

// The argument is ignored, and the screen's size is used instead.
QRectF CropQueue::screenSquareFrame(const QSizeF&) { return squareFrame(QSizeF(Window::screenSizeOf(nullptr))); }

// The scaled images are appended after any still waiting from an earlier start.
void CropQueue::start(const QList<QImage>& picked) {
    for (const QImage& image : picked)
        m_waiting.append(ImageScaling::imageByScalingToMaxSize(image));
    if (m_waiting.isEmpty())
        return;
    // The QPointer drops the alert's answer if the queue, deleted with its screen, is gone by
    // then.
    QPointer<CropQueue> self(this);
    Alert::showAlert(QStringLiteral("是否开始剪裁"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
                     [self](Alert*, int index) {
                         if (self)
                             self->answer(index);
                     },
                     111);
}

void CropQueue::answer(int buttonIndex) {
    // Index 0 keeps every waiting image uncropped; any other index starts cropping from m_num.
    if (buttonIndex != 0) {
        cropNext();
        return;
    }
    for (const QImage& image : std::as_const(m_waiting))
        m_keep(image);
    reset();
    m_rebuild();
}

void CropQueue::cropNext() {
    // Cropping stops once the screen is gone or every waiting image has been handed out.
    if (!m_screen || m_num >= m_waiting.size())
        return;
    auto* cropper = new ImageCropperViewController(m_waiting.at(m_num), m_cropFrame(QSizeF(m_screen->size())), m_limit);
    ++m_num;
    QPointer<CropQueue> self(this);
    // If the queue is gone, the handlers only dismiss the cropper.
    cropper->setFinishHandler([self](ImageCropperViewController* c, const QImage& cropped) {
        if (self)
            self->finished(c, cropped);
        else
            c->dismissViewController(true);
    });
    cropper->setCancelHandler([self](ImageCropperViewController* c) {
        if (self)
            self->cancelled(c);
        else
            c->dismissViewController(true);
    });
    m_screen->presentViewController(cropper, true);
}

void CropQueue::finished(ImageCropperViewController* cropper, const QImage& cropped) {
    m_keep(cropped);
    m_rebuild();
    // The check for more images is taken before reset, which empties the queue after the last
    // crop.
    const bool more = m_num < m_waiting.size();
    if (!more)
        reset();
    QPointer<CropQueue> self(this);
    // The next cropper comes once this one has gone: a screen presents one at a time.
    cropper->dismissViewController(true, [self, more] {
        if (self && more)
            self->cropNext();
    });
}

void CropQueue::cancelled(ImageCropperViewController* cropper) {
    // Images already cropped were kept as each finished, so only those not yet cropped are
    // dropped.
    cropper->dismissViewController(true);
    reset();
    m_rebuild();
}

void CropQueue::reset() {
    m_waiting.clear();
    m_num = 0;
}
