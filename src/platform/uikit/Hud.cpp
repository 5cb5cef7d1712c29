/*
 * Keeps one process-wide HudState and one HudView placed on ModalOverlay::defaultHost(). Each show
 * bumps a generation counter, records the request, moves or creates the view on the current host
 * and repaints it. Success and error shows also start a Clock timer that hides the HUD only if no
 * later show or dismiss has bumped the generation since. A Token carries the generation of its
 * show, so dismiss(token) and isShowing compare it with the current one. Visibility is read from
 * the state's kind, not from the widget.
 */
#include "platform/uikit/Hud.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/ModalOverlay.h"
#include "platform/uikit/ViewController.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace {

// Drawn over the whole window; lets touches through unless it blocks them.
class HudView : public QWidget {
public:
    explicit HudView(QWidget* window) : QWidget(window) {
        setObjectName("hud");
        setAttribute(Qt::WA_NoSystemBackground);
        // The filter on the window keeps the overlay covering it across resizes.
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

    void showState(Hud::Kind kind, const QString& text, bool blocks) {
        m_kind = kind;
        m_text = text;
        // When the HUD does not block, mouse events pass through to the widgets below.
        setAttribute(Qt::WA_TransparentForMouseEvents, !blocks);
        setGeometry(parentWidget()->rect());
        show();
        raise();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(15);
        const QFontMetrics fm(f);
        // Laid out at the widest a message may be: a text that fits stays on one line (its
        // rounded advance can be a fraction short and would push the last character down).
        const QRect textRect = fm.boundingRect(QRect(0, 0, 220, 400), Qt::TextWordWrap, m_text);
        // The box is at least 100 wide, or the text width plus 16 on each side.
        const int w = qMax(100, textRect.width() + 32);
        // With no text the box is 80 high; otherwise it is 90 plus the text height, e.g. two
        // 18-pixel lines give 126.
        const int h = 100 + (m_text.isEmpty() ? -20 : textRect.height() - 10);
        const QRect box(width() / 2 - w / 2, height() / 2 - h / 2, w, h);
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        p.fillPath(path, QColor(0, 0, 0, 190));
        p.setPen(QPen(Qt::white, 3));
        const QRect mark(box.center().x() - 16, box.top() + 16, 32, 32);
        switch (m_kind) {
        case Hud::Kind::Working:
            // Qt counts arc angles in sixteenths of a degree: this draws 270 degrees starting from
            // the top.
            p.drawArc(mark, 90 * 16, 270 * 16);
            break;
        case Hud::Kind::Success:
            p.drawLine(mark.left() + 4, mark.center().y(), mark.center().x() - 2, mark.bottom() - 4);
            p.drawLine(mark.center().x() - 2, mark.bottom() - 4, mark.right() - 2, mark.top() + 4);
            break;
        case Hud::Kind::Error:
            p.drawLine(mark.topLeft() + QPoint(6, 6), mark.bottomRight() - QPoint(6, 6));
            p.drawLine(mark.topRight() + QPoint(-6, 6), mark.bottomLeft() + QPoint(6, -6));
            break;
        case Hud::Kind::None:
            break;
        }
        p.setFont(f);
        p.drawText(QRect(box.left() + 16, mark.bottom() + 10, box.width() - 32, textRect.height()),
                   Qt::AlignHCenter | Qt::TextWordWrap, m_text);
    }

private:
    Hud::Kind m_kind = Hud::Kind::None;
    QString m_text;
};

struct HudState : QObject {
    Hud::Kind kind = Hud::Kind::None;
    QString text;
    bool blocks = false;
    quint64 generation = 0;
    QList<Hud::Record> records;
    QPointer<HudView> view;
};

HudState& hudState() {
    // Created on first use and never deleted; it also serves as the context of the hide timers.
    static HudState* s = new HudState;
    return *s;
}

void hideNow() {
    HudState& s = hudState();
    s.kind = Hud::Kind::None;
    s.text.clear();
    s.blocks = false;
    if (s.view)
        s.view->hide();
}

quint64 show(Hud::Kind kind, const QString& text, Hud::Touches touches) {
    HudState& s = hudState();
    // The counter is pre-incremented, so the first show is generation 1 and 0 stays free for a
    // null Token.
    const quint64 generation = ++s.generation;
    s.kind = kind;
    s.text = text;
    s.blocks = touches == Hud::Touches::Block;
    s.records.append({kind, text, s.blocks});

    QWidget* host = ModalOverlay::defaultHost();
    // When the host has changed, the old view is dropped and a new one is made on the new host.
    if (s.view && s.view->parentWidget() != host) {
        s.view->hide();
        s.view->deleteLater();
        s.view = nullptr;
    }
    // With no host, the state and records still change but nothing is drawn.
    if (host && !s.view)
        s.view = new HudView(host);
    if (s.view)
        s.view->showState(kind, text, s.blocks);

    if (kind == Hud::Kind::Success || kind == Hud::Kind::Error) {
        // The timer captures this generation. Any show or dismiss in between changes it, and the
        // stale timer then does nothing.
        Clock::instance().after(Hud::displayDurationMs(text), &s, [generation] {
            if (hudState().generation == generation)
                hideNow();
        });
    }
    return generation;
}

} // namespace

Hud::Token Hud::showWorking(const QString& text, Touches touches) {
    return Token(show(Kind::Working, text, touches));
}

Hud::Token Hud::showSuccess(const QString& text, Touches touches) {
    return Token(show(Kind::Success, text, touches));
}

Hud::Token Hud::showError(const QString& text, Touches touches) {
    return Token(show(Kind::Error, text, touches));
}

bool Hud::isShowing(Token token) {
    // This is false once a success or error has hidden itself, because kind is None again even
    // though the generation is unchanged.
    return !token.isNull() && token.m_id == hudState().generation && isVisible();
}

void Hud::dismiss(Token token) {
    if (isShowing(token))
        dismiss();
}

bool Hud::mayShowFor(const ViewController* screen) {
    return screen && screen->isOnScreen();
}

void Hud::dismiss() {
    // Bumping the generation makes pending hide timers and every outstanding token stop matching.
    ++hudState().generation;
    hideNow();
}

bool Hud::isVisible() { return hudState().kind != Kind::None; }

Hud::Kind Hud::kind() { return hudState().kind; }

QString Hud::text() { return hudState().text; }

bool Hud::blocksTouches() { return hudState().blocks; }

int Hud::displayDurationMs(const QString& text) {
    // For example, 5 characters give 1000, raised to 1500; 20 give 2500; 50 give 5500, cut to
    // 5000.
    return qBound(1500, 500 + 100 * int(text.size()), 5000);
}

QList<Hud::Record> Hud::shown() { return hudState().records; }

Hud::Record Hud::lastShown() {
    const auto& records = hudState().records;
    return records.isEmpty() ? Record{Kind::None, {}, false} : records.last();
}

void Hud::reset() {
    // dismiss() runs first, so pending timers go stale before the records are cleared.
    dismiss();
    hudState().records.clear();
}

QWidget* Hud::overlay() {
    HudView* view = hudState().view;
    // Returns null while the view is hidden, even though the view still exists.
    return view && view->isVisible() ? view : nullptr;
}
