/*
 * Finds which text a widget paints and where, by rendering it onto a device whose engine draws
 * nothing and records each text run with its rectangle and clip in widget pixels. of() returns
 * those runs; titlesInSlotsProblem() checks that titles set in equal slots from the left stay
 * inside their slots and are drawn whole or cut between graphemes with an ellipsis.
 */
#include "support/DrawnText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>

namespace DrawnText {
namespace {

// A paint engine that draws nothing and notes each text run it is handed.
class Recorder : public QPaintEngine {
public:
    explicit Recorder(QRectF whole) : QPaintEngine(QPaintEngine::AllFeatures), m_whole(whole) {}

    QList<Run> runs;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QTransform toDevice = painter()->deviceTransform();
        // The item is placed at its baseline, so its box starts one ascent above it and is ascent
        // plus descent high.
        const QRectF rect(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // The clip is mapped to device coordinates and limited to the widget's rectangle; the run
        // is recorded even where it is clipped.
        const QRectF clip = painter()->hasClipping() ? toDevice.mapRect(painter()->clipBoundingRect()) & m_whole : m_whole;
        runs.append({item.text(), toDevice.mapRect(rect), clip});
    }
    Type type() const override { return User; }

private:
    QRectF m_whole;
};

class Device : public QPaintDevice {
public:
    explicit Device(const QWidget* widget) : m_widget(widget), m_engine(QRectF(widget->rect())) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<Run> runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_widget->width();
        case PdmHeight: return m_widget->height();
        // A ratio of 1 keeps recorded coordinates in the widget's own pixels whatever the screen
        // scaling.
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmWidthMM: return m_widget->widthMM();
        case PdmHeightMM: return m_widget->heightMM();
        case PdmNumColors: return m_widget->colorCount();
        case PdmDepth: return m_widget->depth();
        case PdmDpiX: return m_widget->logicalDpiX();
        case PdmDpiY: return m_widget->logicalDpiY();
        case PdmPhysicalDpiX: return m_widget->physicalDpiX();
        case PdmPhysicalDpiY: return m_widget->physicalDpiY();
        default: return 0;
        }
    }

private:
    const QWidget* m_widget;
    // Mutable because paintEngine() is const yet must hand out the recorder that collects runs.
    mutable Recorder m_engine;
};

} // namespace

QList<Run> of(QWidget* widget) {
    Device device(widget);
    // Empty render flags paint the widget alone, without its window background or its children.
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.runs();
}

QString titlesInSlotsProblem(QWidget* widget, const QStringList& titles, qreal slot) {
    const QChar ellipsis(0x2026);
    QStringList drawn;
    for (qsizetype i = 0; i < titles.size(); ++i)
        drawn.append(QString());
    for (const Run& run : of(widget)) {
        // The slot holding the run's centre, clamped to the titles: with slot 100 a run centred at
        // 250 goes to slot 2 and must lie within 199.5 to 300.5.
        const int i = std::clamp(int(run.rect.center().x() / slot), 0, int(titles.size()) - 1);
        if (run.rect.left() < i * slot - 0.5 || run.rect.right() > (i + 1) * slot + 0.5)
            return QStringLiteral("\"%1\" is drawn past its slot, %2").arg(run.text).arg(i);
        // Runs of one slot join in drawing order, so a title split over runs compares whole.
        drawn[i] += run.text;
    }
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (drawn[i] == titles[i])
            continue;
        // "Orders" drawn as "Ord…" keeps "Ord", which begins the title and ends at a grapheme
        // boundary, so it passes.
        const QString kept = drawn[i].endsWith(ellipsis) ? drawn[i].chopped(1) : drawn[i];
        QTextBoundaryFinder glyphs(QTextBoundaryFinder::Grapheme, titles[i]);
        glyphs.setPosition(kept.size());
        if (!drawn[i].endsWith(ellipsis) || !titles[i].startsWith(kept) || !glyphs.isAtBoundary())
            return QStringLiteral("\"%1\" is drawn as \"%2\"").arg(titles[i], drawn[i]);
    }
    // Empty means every slot showed its title or an accepted shortening.
    return {};
}

} // namespace DrawnText
