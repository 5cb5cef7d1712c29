#pragma once
// The picture cropper, presented modally: the picture lies under a fixed crop frame (given in
// the cropper's view coordinates, which are the presenting screen's when it fills the window)
// and can be moved (drag) and zoomed (wheel) inside it. The picture always covers the frame; it
// starts at the smallest size that fills the frame, centred on it, and can be enlarged up to
// limitScaleRatio times that size.
//
// "确定" reports the part of the picture under the frame, at the picture's own resolution;
// "取消" reports a cancel. It answers once; the presenting screen dismisses it in its handlers
// (without any handler it dismisses itself).
//
// Tests answer for the user: ImageCropperViewController::lastShown()->confirm() or ->cancel(),
// after moveBy()/zoomBy() when the framing matters.
#include "platform/uikit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>

class QPushButton;

class ImageCropperViewController : public ViewController {
    Q_OBJECT
public:
    using FinishHandler =
        std::function<void(ImageCropperViewController* cropper, const QImage& cropped)>;
    using CancelHandler = std::function<void(ImageCropperViewController* cropper)>;

    ImageCropperViewController(const QImage& image, const QRectF& cropFrame, double limitScaleRatio,
                               QWidget* parent = nullptr);
    ~ImageCropperViewController() override;

    QImage originalImage() const { return m_image; }
    QRectF cropFrame() const { return m_cropFrame; }
    double limitScaleRatio() const { return m_limitRatio; }

    void setFinishHandler(FinishHandler handler) { m_finish = std::move(handler); }
    void setCancelHandler(CancelHandler handler) { m_cancel = std::move(handler); }

    // Where the picture lies now, in view coordinates.
    QRectF imageFrame() const;
    // View points per picture pixel now; between minimumScale() and maximumScale().
    double scale() const { return m_scale; }
    double minimumScale() const;
    double maximumScale() const;
    // Moves the picture by delta points, as far as it still covers the frame.
    void moveBy(const QPointF& delta);
    // Zooms by factor around anchor (view coordinates), within the scale limits.
    void zoomBy(double factor, const QPointF& anchor);
    // The picture's pixels under the crop frame now.
    QRect cropRectInImage() const;
    QImage croppedImage() const;

    // --- the user's answers ----------------------------------------------------------------
    void confirm();
    void cancel();
    bool isAnswered() const { return m_answered; }

    // Croppers presented now and not yet answered, oldest first.
    static QList<ImageCropperViewController*> shown();
    static ImageCropperViewController* lastShown();

    void viewDidLoad() override;

signals:
    void didFinishCropping(const QImage& cropped);
    void didCancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clampOffset();
    void layoutButtons();

    QImage m_image;
    QRectF m_cropFrame;
    double m_limitRatio;
    double m_scale = 1.0;
    QPointF m_offset; // the picture's top-left corner in view coordinates
    bool m_dragging = false;
    QPointF m_lastDrag;
    bool m_answered = false;
    FinishHandler m_finish;
    CancelHandler m_cancel;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_confirmButton = nullptr;
};
