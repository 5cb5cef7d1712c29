#include "platform/uikit/Button.h"

#include "platform/uikit/TextFitting.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace {
// The style's own gap between a button's icon and its title.
constexpr int kIconSpacing = 4;

// The style reads '&' as a shortcut marker; "&&" draws one '&'.
QString ampersandsDrawn(QString title) { return title.replace(QLatin1Char('&'), QLatin1String("&&")); }

// Draws nothing; keeps the pen the last text was drawn in.
class TitleInkEngine : public QPaintEngine {
public:
    TitleInkEngine() : QPaintEngine(AllFeatures) {}
    QColor colour;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen)
            m_pen = state.pen().color();
    }
    void drawTextItem(const QPointF&, const QTextItem&) override { colour = m_pen; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return User; }

private:
    QColor m_pen;
};

// The colour the style draws `option`'s title in: its sheet's for the button's state (":pressed",
// ":disabled"), which the palette the button holds does not tell.
class TitleInk : public QPaintDevice {
public:
    QColor of(const QWidget* button, QStyleOptionButton option) {
        option.icon = QIcon();
        QPainter painter(this);
        painter.setFont(button->font());
        button->style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, button);
        return m_engine.colour;
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 1000;
        }
    }

private:
    mutable TitleInkEngine m_engine;
};
} // namespace

// Qt GUI's switch (documented beside QKeySequence) for whether a '&' in a text makes Alt and the
// letter after it a shortcut.
Q_GUI_EXPORT void qt_set_sequence_auto_mnemonic(bool on);

void Button::takeAmpersandsAsCharacters() {
    static const bool once = [] {
        qt_set_sequence_auto_mnemonic(false);
        return true;
    }();
    Q_UNUSED(once)
}

Button::Button(QWidget* parent) : QPushButton(parent) {
    // Where the application's start-up has not run (a test of widgets alone), the first button
    // makes it so.
    takeAmpersandsAsCharacters();
    // A long title gives way to its neighbours rather than pushing them out of sight.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    // The size of a title whose screen sets none; a screen's font, or its sheet's font-size,
    // replaces it.
    QFont f;
    f.setPixelSize(kDefaultPixelSize);
    setFont(f);
}

Button::Button(const QString& title, QWidget* parent) : Button(parent) { setText(title); }

void Button::setTitleFromData(bool fromData) {
    m_fromData = fromData;
    update();
}

void Button::setShrinks(bool shrinks) {
    m_shrinks = shrinks;
    update();
}

QRect Button::titleArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (!icon().isNull())
        area.setLeft(area.left() + iconSize().width() + kIconSpacing);
    if (area.width() < 0) // narrower than its insets: no room at all
        area.setWidth(0);
    return area;
}

const Button::Fitted& Button::fitted() const {
    Fitted::Key now{text(), font(), titleArea().width(), m_fromData, m_shrinks};
    if (m_fitted.key == now)
        return m_fitted;
    m_fitted.font = m_shrinks ? TextFitting::shrinkToWidth(now.text, now.font, now.room) : now.font;
    m_fitted.title = m_fromData ? TextFitting::cutMiddle(now.text, m_fitted.font, now.room) : now.text;
    m_fitted.key = std::move(now);
    return m_fitted;
}

QFont Button::fittedFont() const { return fitted().font; }

QString Button::shownTitle() const { return fitted().title; }

QSize Button::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    // The push button measures its title with '&' read as a marker; here it is a character.
    if (text().contains(QLatin1Char('&'))) {
        const QFontMetrics metrics(font());
        hint.rwidth() += metrics.horizontalAdvance(text()) - metrics.size(Qt::TextShowMnemonic, text()).width();
    }
    return hint;
}

QSize Button::minimumSizeHint() const {
    const QSize whole = QPushButton::minimumSizeHint();
    if (text().isEmpty())
        return whole;
    return {whole.width() - fontMetrics().horizontalAdvance(text()), whole.height()};
}

void Button::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont fitted = this->fitted().font;
    const QString title = this->fitted().title;
    if (QFontInfo(fitted).pixelSize() == QFontInfo(font()).pixelSize()) {
        option.text = ampersandsDrawn(title);
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // The style would draw the title in the sheet's font-size whatever the painter's font: it
    // draws the bevel, the icon and the shrunk title are drawn here, centred together as it
    // centres them.
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QIcon image = icon();
    const int imageWidth = image.isNull() ? 0 : iconSize().width() + kIconSpacing;
    const qreal titleWidth = QFontMetricsF(fitted).horizontalAdvance(title);
    // at a whole pixel, as the style places its own: a glyph between two pixels draws blurred
    const qreal left = contents.left() + std::floor(std::max<qreal>(0, (contents.width() - imageWidth - titleWidth) / 2));
    if (!image.isNull()) {
        const QRect imageRect(int(left), contents.top() + (contents.height() - iconSize().height()) / 2,
                              iconSize().width(), iconSize().height());
        image.paint(&painter, imageRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    option.text = ampersandsDrawn(title);
    const QColor ink = TitleInk().of(this, option);
    painter.setFont(fitted);
    painter.setPen(ink.isValid() ? ink : option.palette.buttonText().color());
    painter.drawText(QRectF(left + imageWidth, contents.top(), contents.right() + 1 - left - imageWidth, contents.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}
