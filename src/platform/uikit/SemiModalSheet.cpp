/*
 * Presents a controller as a bottom sheet inside a full-window layer that paints a snapshot of the
 * window, optionally shrunk, under a black shade. A process-wide list records the sheets being
 * shown; present refuses a parent that already shows one or a sheet already in it, and dismiss and
 * the destructor take entries out. The layer is the parent of both the SemiModalSheet object and
 * the sheet's widget, and passes window resizes to layout and taps outside the sheet to tapParent.
 * Deleting the layer on dismissal deletes the object too.
 */
#include "platform/uikit/SemiModalSheet.h"

#include "platform/uikit/ViewController.h"

#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {
// A 400 × 800 window's snapshot is drawn at 360 × 720, centred.
constexpr double kPushedBackScale = 0.9;

QList<SemiModalSheet*>& semiModalsOnScreen() {
    // Kept in presentation order, so lastShown returns the newest sheet.
    static QList<SemiModalSheet*> list;
    return list;
}
} // namespace

// Covers the parent's window: the snapshot of the parent, pushed back and shaded, under the
// sheet. Taps outside the sheet reach the owner as a tap on the parent.
class SemiModalLayer : public QWidget {
public:
    SemiModalLayer(QWidget* window, SemiModalSheet* owner) : QWidget(window), m_owner(owner) {
        setObjectName("semiModalLayer");
        // Watching the window lets layout follow its size.
        window->installEventFilter(this);
    }
    QPixmap snapshot;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize && m_owner)
            m_owner->layout();
        // Never consumes the event, so the window still handles its own resize.
        return false;
    }
    void mousePressEvent(QMouseEvent* event) override {
        QWidget* sheet = m_owner ? m_owner->sheetController() : nullptr;
        // A press counts as a tap on the parent when it falls outside the sheet's geometry, or
        // when the sheet controller is gone.
        if (m_owner && (!sheet || !sheet->geometry().contains(event->position().toPoint())))
            m_owner->tapParent();
    }
    void paintEvent(QPaintEvent*) override {
        if (!m_owner)
            return;
        QPainter p(this);
        const auto options = m_owner->options();
        // The black shows in the margin the shrunk snapshot leaves.
        p.fillRect(rect(), Qt::black);
        if (!snapshot.isNull()) {
            QRectF target(rect());
            if (options.pushParentBack) {
                const QSizeF size = target.size() * kPushedBackScale;
                target = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
            }
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(target, snapshot, QRectF(snapshot.rect()));
        }
        // An opacity of 0.3 gives alpha 76; the bound keeps values outside 0..1 within 0..255.
        p.fillRect(rect(), QColor(0, 0, 0, qBound(0, int(options.shadowOpacity * 255), 255)));
    }

private:
    QPointer<SemiModalSheet> m_owner;
};

SemiModalSheet::SemiModalSheet(ViewController* parent, ViewController* sheet,
                               const Options& options)
    : m_parent(parent), m_sheet(sheet), m_options(options) {}

// Covers a sheet destroyed with its window without dismiss, so it no longer counts as showing.
SemiModalSheet::~SemiModalSheet() { semiModalsOnScreen().removeAll(this); }

SemiModalSheet* SemiModalSheet::present(ViewController* parent, ViewController* sheet,
                                        const Options& options) {
    // Refuses a missing controller, a sheet presented over itself, a sheet already showing and a
    // sheet that has a parent controller.
    if (!parent || !sheet || sheet == parent || sheetShowing(sheet) || sheet->parentViewController())
        return nullptr;
    for (SemiModalSheet* shown : semiModalsOnScreen())
        if (shown->m_parent == parent)
            return nullptr;
    QWidget* window = parent->window();
    auto* self = new SemiModalSheet(parent, sheet, options);
    auto* layer = new SemiModalLayer(window, self);
    // Parenting to the layer makes the layer's deletion take this object with it.
    self->setParent(layer);
    self->m_layer = layer;
    // The grab comes before the layer is shown and the sheet is moved into it, so the snapshot
    // holds only the window's own content.
    layer->snapshot = window->grab();
    sheet->setParent(layer);
    self->m_visible = true;
    semiModalsOnScreen().append(self);
    // Layout runs before the slide is set up, so sheet->geometry() is already the sheet's final
    // place and serves as the slide's end.
    self->layout();
    const bool onScreenNow = parent->isOnScreen();
    if (!onScreenNow)
        sheet->loadViewIfNeeded();
    ViewController::swapAppearance(nullptr, sheet, onScreenNow, options.animationDurationMs > 0,
                                   [layer, sheet] {
                                       layer->show();
                                       layer->raise();
                                       sheet->show();
                                   });
    // Slides only when the layer did become visible. The start is the final rect moved to the
    // layer's bottom: an end of (0, 500, 400, 300) in an 800 px layer starts at y 800.
    if (options.animationDurationMs > 0 && layer->isVisible()) {
        const QRect end = sheet->geometry();
        auto* slide = new QVariantAnimation(self);
        slide->setDuration(options.animationDurationMs);
        slide->setStartValue(QRect(end.x(), layer->height(), end.width(), end.height()));
        slide->setEndValue(end);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        connect(slide, &QVariantAnimation::valueChanged, sheet,
                [sheet](const QVariant& v) { sheet->setGeometry(v.toRect()); });
        self->m_slide = slide;
        // The animation deletes itself when it stops, and m_slide, a QPointer, then reads null.
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return self;
}

void SemiModalSheet::layout() {
    if (!m_layer)
        return;
    QWidget* window = m_layer->parentWidget();
    m_layer->setGeometry(window->rect());
    if (m_sheet) {
        // The sheet's height is its hint bounded to 1..window height: a 300 px hint in an 800 px
        // window puts it at y 500, a 0 hint gives 1 px, a 1000 px hint fills the window.
        const int h = qMin(qMax(1, m_sheet->sizeHint().height()), window->height());
        m_sheet->setGeometry(0, window->height() - h, window->width(), h);
    }
}

SemiModalSheet* SemiModalSheet::sheetShowing(const ViewController* vc) {
    for (SemiModalSheet* shown : semiModalsOnScreen())
        if (shown->m_sheet == vc)
            return shown;
    return nullptr;
}

SemiModalSheet* SemiModalSheet::lastShown() {
    return semiModalsOnScreen().isEmpty() ? nullptr : semiModalsOnScreen().last();
}

void SemiModalSheet::dismiss(std::function<void()> completion) {
    if (!m_visible)
        return;
    m_visible = false;
    // Removed at once, so the parent can present another sheet even from the completion.
    semiModalsOnScreen().removeAll(this);
    // Stopping a running slide also deletes it, so it no longer moves the sheet.
    if (m_slide)
        m_slide->stop();
    ViewController* sheet = m_sheet;
    if (sheet) {
        ViewController::swapAppearance(sheet, nullptr, sheet->isOnScreen(),
                                       m_options.animationDurationMs > 0,
                                       [sheet] { sheet->hide(); });
        // The sheet is taken out of the layer first so it is not deleted with the layer; it is
        // deleted only when autoDelete is set.
        sheet->setParent(nullptr);
        ViewController::announceDropped(sheet);
        if (sheet->autoDelete())
            sheet->deleteLater();
    }
    if (m_layer) {
        m_layer->hide();
        // deleteLater defers the deletion, so the completion and dismissed() still run on a live
        // object.
        m_layer->deleteLater(); // takes this object with it
    }
    if (completion)
        completion();
    emit dismissed();
}

void SemiModalSheet::tapParent() { dismiss(); }
