#pragma once
// A full-window picture viewer presented over a screen: the picture zooms out of its place on
// that screen (a reference rectangle in a reference view) to fit the window, over a blurred
// copy of what lay below, and a tap zooms it back into its place and closes the viewer.
//
// Tests: showFromViewController(), then finishTransition() to land the zoom at once; tap()
// closes the viewer as a tap does.
#include "platform/uikit/ViewController.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QVariantAnimation;

class ImageViewer : public ViewController {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill };

    struct ImageInfo {
        QImage image;
        QRect referenceRect;             // in referenceView's coordinates
        QPointer<QWidget> referenceView;
        ContentMode referenceContentMode = ContentMode::AspectFit;
        qreal referenceCornerRadius = 0;
    };

    // Answers the viewer's questions about its look.
    class OptionsDelegate {
    public:
        virtual ~OptionsDelegate() = default;
        virtual QColor imageViewBackgroundColor(ImageViewer*) { return Qt::transparent; }
    };

    static constexpr int kTransitionMs = 300;

    explicit ImageViewer(const ImageInfo& info, bool blurredBackground = true,
                         QWidget* parent = nullptr);
    ~ImageViewer() override;

    void setOptionsDelegate(OptionsDelegate* delegate) { m_delegate = delegate; }
    OptionsDelegate* optionsDelegate() const { return m_delegate; }

    ImageInfo imageInfo() const { return m_info; }
    QImage image() const { return m_info.image; }
    bool blurredBackground() const { return m_blurred; }
    QWidget* imageView() const { return m_imageView; }

    // Presents the viewer from `presenter` and zooms the picture out of its place.
    void showFromViewController(ViewController* presenter);
    // Zooms back into the reference rectangle (when animated) and closes.
    void dismiss(bool animated = true);
    // What a tap on the viewer does (nothing while a zoom runs).
    void tap();

    // The reference rectangle in this viewer's coordinates (an empty rectangle at the centre
    // when the reference view is gone) and the rectangle the picture fits into at rest.
    QRect referenceFrame() const;
    QRect fittedFrame() const;
    QColor imageViewBackgroundColor();

    bool isTransitioning() const;
    void finishTransition();

signals:
    void didShow();
    void didDismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setProgress(qreal progress);
    void animate(qreal from, qreal to, bool closing);

    ImageInfo m_info;
    bool m_blurred;
    OptionsDelegate* m_delegate = nullptr;
    QWidget* m_imageView;
    QPixmap m_backdrop;
    QPointer<QVariantAnimation> m_animation;
    qreal m_progress = 0;
    bool m_closing = false;
    QPoint m_pressPos;
    bool m_pressed = false;
};
