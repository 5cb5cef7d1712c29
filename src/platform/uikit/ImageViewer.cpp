/*
 * Presents a picture viewer that animates a progress value from 0 (the picture in its reference
 * rectangle) to 1 (fitted and centred in the viewer), and from its current value back to 0 when
 * closing. setProgress drives a child PictureView: its geometry is interpolated between
 * referenceFrame() and fittedFrame(), and its corner radius shrinks to zero as progress rises. The
 * viewer's own paint fades the blurred backdrop in by the same progress. A closing animation
 * dismisses the viewer without animation at its end and emits didDismiss; an opening one emits
 * didShow. A short left-button press and release counts as a tap.
 */
#include "platform/uikit/ImageViewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// The picture inside its frame: the frame's background colour under the picture drawn by the
// content mode, both clipped to the corner radius.
class PictureView : public QWidget {
public:
    // Clicks pass through the picture to the viewer, which turns them into taps.
    explicit PictureView(ImageViewer* viewer) : QWidget(viewer), m_viewer(viewer) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ImageViewer::ContentMode mode = ImageViewer::ContentMode::AspectFit;
    qreal radius = 0;

protected:
    // The path is clipped before the background fill, so both the colour and the picture get the
    // rounded corners.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius, radius);
        p.setClipPath(clip);
        p.fillRect(rect(), m_viewer->imageViewBackgroundColor());
        const QImage& image = m_viewer->imageInfo().image;
        if (image.isNull() || width() <= 0 || height() <= 0)
            return;
        // Example: a 400x200 picture in a 100x100 view becomes 100x50 at y 25 with AspectFit, or
        // 200x100 at x -50 (clipped) with AspectFill; ScaleToFill stretches it to 100x100.
        QSizeF size = QSizeF(image.size());
        if (mode == ImageViewer::ContentMode::ScaleToFill)
            size = QSizeF(this->size());
        else
            size.scale(QSizeF(this->size()), mode == ImageViewer::ContentMode::AspectFit
                                                  ? Qt::KeepAspectRatio
                                                  : Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2,
                            size.width(), size.height());
        p.drawImage(target, image);
    }

private:
    ImageViewer* m_viewer;
};

// Rounds each of x, y, width and height separately; t 0 gives a and t 1 gives b, e.g. x going from
// 10 to 110 is 60 at t 0.5.
QRect lerp(const QRect& a, const QRect& b, qreal t) {
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
                 mix(a.height(), b.height()));
}

// A soft copy of the screen below: scaled down and up again, then dimmed.
QPixmap blurredCopy(const QPixmap& screen) {
    if (screen.isNull())
        return {};
    // QSize division rounds, so a 390x844 screen shrinks to 16x35; expandedTo keeps a tiny screen
    // at 1x1 or larger.
    const QSize small = (screen.size() / 24).expandedTo(QSize(1, 1));
    QPixmap blurred = screen.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&blurred);
    p.fillRect(blurred.rect(), QColor(0, 0, 0, 140));
    return blurred;
}

} // namespace

ImageViewer::ImageViewer(const ImageInfo& info, bool blurredBackground, QWidget* parent)
    : ViewController(parent), m_info(info), m_blurred(blurredBackground) {
    m_imageView = new PictureView(this);
    // The viewer paints its backdrop at an opacity below 1 during a zoom, so it does not claim to
    // cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ImageViewer::~ImageViewer() {
    if (m_animation)
        m_animation->stop();
}

QColor ImageViewer::imageViewBackgroundColor() {
    return m_delegate ? m_delegate->imageViewBackgroundColor(this) : QColor(Qt::transparent);
}

// The rectangle goes through window coordinates. A missing reference view, a missing window, or a
// reference view in another window gives a zero-size rectangle at the centre, so the picture then
// zooms out of and back into the middle.
QRect ImageViewer::referenceFrame() const {
    QWidget* ref = m_info.referenceView;
    QWidget* top = window();
    if (!ref || !top || ref->window() != top)
        return QRect(rect().center(), QSize(0, 0));
    const QPoint inWindow = ref->mapTo(top, m_info.referenceRect.topLeft());
    const QPoint here = top == this ? inWindow : mapFrom(top, inWindow);
    return QRect(here, m_info.referenceRect.size());
}

// Example: a 1000x500 picture in a 400x800 viewer gives 400x200 at (0, 300).
QRect ImageViewer::fittedFrame() const {
    if (m_info.image.isNull())
        return QRect(rect().center(), QSize(0, 0));
    const QSize size = m_info.image.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                 size.height());
}

void ImageViewer::showFromViewController(ViewController* presenter) {
    if (!presenter)
        return;
    // The screen is grabbed before presenting, so the copy does not include the viewer.
    if (m_blurred)
        if (QWidget* below = presenter->window())
            m_backdrop = blurredCopy(below->grab());
    presenter->presentViewController(this, true);
    if (presentingViewController() == nullptr)
        return; // refused (something else is presented there)
    animate(0, 1, false);
}

// m_closing blocks a second dismiss. An animated dismiss starts from the current progress, so
// closing during the opening zoom reverses from where it stands.
void ImageViewer::dismiss(bool animated) {
    if (m_closing)
        return;
    if (!animated) {
        m_closing = true;
        if (m_animation)
            m_animation->stop();
        dismissViewController(false);
        emit didDismiss();
        return;
    }
    animate(m_progress, 0, true);
}

void ImageViewer::tap() {
    if (!isTransitioning())
        dismiss(true);
}

bool ImageViewer::isTransitioning() const {
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

// Jumping to the end time stops the animation at its end value, which runs its finished handler at
// once.
void ImageViewer::finishTransition() {
    if (isTransitioning())
        m_animation->setCurrentTime(m_animation->duration());
}

// The old animation is disconnected before it stops, so its finished handler cannot dismiss or
// emit for a transition that was replaced.
void ImageViewer::animate(qreal from, qreal to, bool closing) {
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop(); // deletes itself
    }
    m_closing = closing;
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(kTransitionMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // The picture is placed at the start value before the first frame; m_closing is already set
    // here, so the content mode is chosen correctly.
    setProgress(from);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setProgress(v.toReal()); });
    connect(animation, &QAbstractAnimation::finished, this, [this, to, closing] {
        setProgress(to);
        if (closing) {
            dismissViewController(false);
            emit didDismiss();
        } else {
            emit didShow();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The reference content mode is used throughout every zoom, so the picture matches its place, and
// AspectFit only at rest. The radius shrinks linearly, e.g. a radius of 8 is 6 at progress 0.25.
void ImageViewer::setProgress(qreal progress) {
    m_progress = progress;
    auto* view = static_cast<PictureView*>(m_imageView);
    const bool atRest = progress >= 1 && !m_closing;
    view->mode = atRest ? ContentMode::AspectFit : m_info.referenceContentMode;
    view->radius = m_info.referenceCornerRadius * (1 - progress);
    view->setGeometry(lerp(referenceFrame(), fittedFrame(), progress));
    view->update();
    update();
}

// While a zoom runs, its next frame recomputes the geometry; at rest the picture is refitted to
// the new size here.
void ImageViewer::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (!isTransitioning())
        setProgress(m_progress);
}

void ImageViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The backdrop, or black when there is no backdrop, fades in with the progress and is
    // invisible at 0.
    p.setOpacity(m_progress);
    if (!m_backdrop.isNull())
        p.drawPixmap(rect(), m_backdrop);
    else
        p.fillRect(rect(), Qt::black);
}

void ImageViewer::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
}

// A tap is a left press released within 10 pixels of Manhattan distance, e.g. a move of (6, 3)
// counts and (6, 4) does not.
void ImageViewer::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton &&
        (event->position().toPoint() - m_pressPos).manhattanLength() < 10)
        tap();
}
