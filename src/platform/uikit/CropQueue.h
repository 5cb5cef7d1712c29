#pragma once
// Photos picked several at a time wait here to be cropped one after another. start() scales
// each for upload (ImageScaling) and asks "是否开始剪裁": "取消" keeps them all uncropped;
// "确定" hands them to the cropper in turn, each cropped one kept as it finishes. Cancelling
// the cropper drops the photos not yet cropped and keeps those already cropped.
//
// The screen hears each kept picture (keep) and, after every answer, that its row is to be
// built again (rebuild). The queue belongs to the screen and stops with it.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>

class ViewController;
class ImageCropperViewController;

class CropQueue : public QObject {
    Q_OBJECT
public:
    using CropFrame = std::function<QRectF(const QSizeF& viewSize)>;
    using Keep = std::function<void(const QImage& picture)>;

    CropQueue(ViewController* screen, CropFrame cropFrame, double limitScaleRatio, Keep keep,
              std::function<void()> rebuild);

    // The square frame across the middle of a view of this size.
    static QRectF squareFrame(const QSizeF& viewSize);
    // The square frame across the middle of the whole screen, whatever the view's size.
    static QRectF screenSquareFrame(const QSizeF& viewSize);

    void start(const QList<QImage>& picked);

    // What waits (caiJianArray) and how many of it went to the cropper (num).
    const QList<QImage>& waiting() const { return m_waiting; }
    int handedOut() const { return m_num; }
    bool isIdle() const { return m_waiting.isEmpty(); }

private:
    void answer(int buttonIndex);
    void cropNext();
    void finished(ImageCropperViewController* cropper, const QImage& cropped);
    void cancelled(ImageCropperViewController* cropper);
    void reset();

    QPointer<ViewController> m_screen;
    CropFrame m_cropFrame;
    double m_limit;
    Keep m_keep;
    std::function<void()> m_rebuild;
    QList<QImage> m_waiting;
    int m_num = 0;
};
