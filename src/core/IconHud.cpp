/*
 * Draws an overlay widget that covers a host window with a dark rounded box in its centre, a tick
 * or cross drawn with lines, and wrapped text. The static factories pick the host and build the
 * widget, which an event filter keeps sized to its host. For the icon kinds they also schedule
 * hide() after kShowMs. hide() hides the widget and frees it with deleteLater, so a caller must
 * not use the pointer after that.
 */
#include "core/IconHud.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Fallback order is the given view, then the application's key window, then Qt's active window; a
// nullptr here makes the factories return nullptr.
QWidget* hostFor(QWidget* view) {
    if (view)
        return view;
    if (QWidget* key = Application::sharedApplication().keyWindow())
        return key;
    return QApplication::activeWindow();
}
constexpr int kBox = 120;
} // namespace

IconHud::IconHud(QWidget* host, const QString& text, const QString& icon, bool dim)
    : QWidget(host), m_text(text), m_icon(icon), m_dim(dim) {
    // Only the dimmed message, which the caller hides, blocks clicks; the timed icon HUDs let
    // clicks pass through to the host beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !dim);
    // Watching the host lets eventFilter cover it again after each resize.
    host->installEventFilter(this);
    place();
    QWidget::show();
    raise();
}

IconHud* IconHud::show(const QString& text, const QString& icon, QWidget* view) {
    QWidget* host = hostFor(view);
    if (!host)
        return nullptr;
    auto* hud = new IconHud(host, text, icon, false);
    // hud is passed as the second argument along with the callback; once fired, the callback calls
    // hide(), which deletes the widget.
    Clock::instance().after(kShowMs, hud, [hud] { hud->hide(); });
    return hud;
}

IconHud* IconHud::showError(const QString& text, QWidget* view) {
    return show(text, QStringLiteral("error.png"), view);
}

IconHud* IconHud::showSuccess(const QString& text, QWidget* view) {
    return show(text, QStringLiteral("success.png"), view);
}

IconHud* IconHud::showMessag(const QString& text, QWidget* view) {
    QWidget* host = hostFor(view);
    if (!host)
        return nullptr;
    return new IconHud(host, text, QString(), true);
}

void IconHud::hide() {
    QWidget::hide();
    deleteLater();
}

void IconHud::place() {
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

bool IconHud::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void IconHud::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dim)
        p.fillRect(rect(), QColor(0, 0, 0, 60));
    QFont f = font();
    f.setPixelSize(15);
    p.setFont(f);
    // Text width is at least 90 px (kBox - 30) and at most the widget width minus 60; e.g. a 40 px
    // text in a 400 px widget gives min(340, max(90, 40)) = 90, so the box is 120 wide.
    const int textW = std::min(width() - 60, std::max(kBox - 30, int(p.fontMetrics().horizontalAdvance(m_text))));
    const int w = textW + 30;
    // Without an icon the box is a 50 px strip holding only text; with one it is 120 px tall, with
    // the icon centred 40 px below the top and the text in a 40 px band starting 70 px down.
    const int h = m_icon.isEmpty() ? 50 : kBox;
    const QRect box((width() - w) / 2, (height() - h) / 2, w, h);
    QPainterPath bg;
    bg.addRoundedRect(box, 8, 8);
    p.fillPath(bg, QColor(0, 0, 0, 200));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(box.center().x(), box.top() + 40);
    // Icons are matched by these exact names; any other non-empty icon name leaves the icon area
    // blank but keeps the tall box.
    if (m_icon == QLatin1String("success.png")) {
        p.drawPolyline(QPolygonF({c + QPointF(-14, 0), c + QPointF(-4, 10), c + QPointF(15, -11)}));
    } else if (m_icon == QLatin1String("error.png")) {
        p.drawLine(c + QPointF(-12, -12), c + QPointF(12, 12));
        p.drawLine(c + QPointF(12, -12), c + QPointF(-12, 12));
    }
    p.setPen(Qt::white);
    const QRect textRect = m_icon.isEmpty() ? box : QRect(box.left(), box.top() + 70, box.width(), 40);
    p.drawText(textRect.adjusted(15, 0, -15, 0), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}
