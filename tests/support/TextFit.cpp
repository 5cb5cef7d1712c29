#include "support/TextFit.h"
#include "support/DrawnText.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/InputViewHost.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"


#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QRegularExpression>
#include <QSet>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace TextFit {
namespace {

QString describe(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const char* cls = p->metaObject()->className(); QByteArray(cls).contains("Controller") ||
                                                            QByteArray(cls).contains("Cell") ||
                                                            QByteArray(cls).contains("View")) {
            name += QStringLiteral(" in ") + QString::fromLatin1(cls);
            break;
        }
    QString shown = text.simplified();
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("…");
    return QStringLiteral("%1 \"%2\"").arg(name, shown);
}

// What is drawn of a text is "…" and nothing of the text itself.
bool onlyEllipsis(const QString& shown) {
    return shown.trimmed() == QStringLiteral("…");
}

// The texts a screen was filled with. A text that holds a piece of one of them (four
// characters in a row, or the whole of a shorter one) or a digit is made of data and may end in
// "…"; any other is a title of the app's own, which is drawn whole.
class Data {
public:
    explicit Data(const QStringList& texts) {
        for (const QString& text : texts) {
            m_whole.insert(text);
            for (qsizetype i = 0; i + kPiece <= text.size(); ++i)
                m_pieces.insert(text.mid(i, kPiece));
        }
    }
    bool holds(const QString& text) const {
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) || m_whole.contains(text))
            return true;
        for (qsizetype i = 0; i + kPiece <= text.size(); ++i)
            if (m_pieces.contains(text.mid(i, kPiece)))
                return true;
        return false;
    }

private:
    static constexpr qsizetype kPiece = 4;
    QSet<QString> m_whole;
    QSet<QString> m_pieces;
};

QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Parked wholly beyond its screen's side, to slide in when its turn comes (the sign-in panel's
// fields and buttons of the other modes), or faded out wholly: none of it is drawn. Only a
// screen parks views so; a label beyond the side of a row or any other view within the screen
// is a text pushed out of sight, and reported.
bool parked(const QWidget* w, const QWidget* window) {
    for (const QWidget* at = w; at && at != window; at = at->parentWidget()) {
        if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(at->graphicsEffect());
            effect && effect->isEnabled() && effect->opacity() <= 0)
            return true;
        const QWidget* parent = at->parentWidget();
        if (qobject_cast<const ViewController*>(parent) && !at->geometry().intersects(parent->rect()))
            return true;
    }
    return false;
}

// Wholly beyond a side of its parent, the parent not a scrolled view (whose rows are only
// scrolled away): the empty text when it is not.
QString pastItsParent(const QWidget* w, const QWidget* window) {
    for (const QWidget* at = w; at != window; at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (!parent)
            break;
        const bool scrolled = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr;
        const QRect g = at->geometry();
        if (!scrolled && !g.isEmpty() && (g.left() >= parent->width() || g.right() < 0 || g.top() >= parent->height() || g.bottom() < 0))
            return QStringLiteral(" lies wholly outside its %1 (%2,%3 %4 x %5 in %6 x %7)")
                .arg(QString::fromLatin1(parent->metaObject()->className()))
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height())
                .arg(parent->width())
                .arg(parent->height());
    }
    return {};
}

bool shown(const QWidget* w, const QWidget* window) {
    return w->isVisible() && w->window() == window && !parked(w, window);
}

// The layer of the window a widget is in: the screen, or what is shown over it (a popover, a
// sheet, an alert), which draws its own background under its texts.
const QWidget* layerOf(const QWidget* w, const QWidget* window) {
    while (w->parentWidget() && w->parentWidget() != window)
        w = w->parentWidget();
    return w;
}

struct Text {
    const QWidget* widget;
    QString text;
    QRegion where; // in the window's coordinates, as far as it is not hidden
    QRect drawn;   // in the window's coordinates, as far as its parents' edges let it show
};

// `rect` of `w` in the window's coordinates, cut to what the edges of `w` and its parents let show.
QRect clippedToParents(const QWidget* w, QRect rect, const QWidget* window) {
    for (const QWidget* at = w; at && at != window; at = at->parentWidget()) {
        rect &= at->rect();
        rect.translate(at->pos());
    }
    return rect;
}

// Whether `later` is painted after `w`, over it: at the parent they share, its branch stands
// higher (later among the children) than the branch of `w`.
bool paintedAfter(const QWidget* later, const QWidget* w) {
    if (later->isAncestorOf(w) || w->isAncestorOf(later))
        return false;
    const QWidget* a = w;
    for (; a->parentWidget() && !a->parentWidget()->isAncestorOf(later); a = a->parentWidget()) {
    }
    const QWidget* b = later;
    for (; b->parentWidget() != a->parentWidget(); b = b->parentWidget()) {
    }
    const QObjectList& order = a->parentWidget()->children();
    return order.indexOf(b) > order.indexOf(a);
}

// What a widget paints of itself, its children left out, as an image in which what it leaves
// see-through has no alpha.
class OwnPaint {
public:
    const QImage& of(QWidget* w) {
        auto found = m_images.find(w);
        if (found == m_images.end()) {
            QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            found = m_images.insert(w, image);
        }
        return *found;
    }

private:
    QHash<const QWidget*, QImage> m_images;
};

// The widget painted over `text` that hides some of it under paint of its own (a background
// filled, a panel drawn), or nullptr. A view laid over the whole of the text's row or more (a
// search's results over the list it searches, a menu's shade) hides it on purpose.
QWidget* coveredBy(const Text& text, QWidget* window, OwnPaint& paint) {
    const QWidget* row = text.widget->parentWidget();
    const QRect rowShown = clippedToParents(row, row->rect(), window);
    for (QWidget* other : window->findChildren<QWidget*>()) {
        if (!other->isVisible() || parked(other, window) || layerOf(other, window) != layerOf(text.widget, window))
            continue;
        const QRect over = clippedToParents(other, other->rect(), window) & text.drawn;
        if (over.isEmpty() || !paintedAfter(other, text.widget))
            continue;
        bool laidOver = false;
        for (const QWidget* at = other; at && !at->isAncestorOf(text.widget) && !laidOver; at = at->parentWidget())
            laidOver = clippedToParents(at, at->rect(), window).contains(rowShown);
        if (laidOver)
            continue;
        const QImage& image = paint.of(other);
        const QRect local = over.translated(-other->mapTo(window, QPoint()));
        for (int y = local.top(); y <= local.bottom(); ++y)
            for (int x = local.left(); x <= local.right(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    return other;
    }
    return nullptr;
}

// The title of a button as it is drawn, and the font it is drawn in: the app's button says so
// (a title that shrinks is drawn in the font it shrank to); another is taken to draw its whole
// text in its font beside its icon, centred.
QRect titleRect(const QAbstractButton* b, QString* shownTitle, QFont* titleFont, int* room) {
    QRect area = b->contentsRect();
    *shownTitle = b->text();
    *titleFont = b->font();
    if (const auto* button = qobject_cast<const Button*>(b)) {
        area = button->titleArea();
        *shownTitle = button->shownTitle();
        *titleFont = button->fittedFont();
    } else if (!b->icon().isNull()) {
        area.setLeft(area.left() + b->iconSize().width() + 4);
    }
    const QFontMetricsF fm(*titleFont);
    *room = area.width();
    const int width = std::min(int(std::ceil(fm.horizontalAdvance(*shownTitle))), area.width());
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - int(fm.height())) / 2, width,
                 int(fm.height()));
}

// A strip that scrolls its content sideways by an offset of its own (the brand bar), not being
// a scroll area: its titles slide past its edges on purpose, as a scroll view's page does.
bool slidesSideways(const QWidget* w) {
    return w && !qobject_cast<const QAbstractScrollArea*>(w) && w->metaObject()->indexOfProperty("contentOffset") >= 0;
}

const QWidget* slidingStripOf(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (slidesSideways(p))
            return p;
    return nullptr;
}

// Where `rect` of `w` is cut by the edge of `w` or of a parent: horizontally by any but a strip
// that slides sideways, vertically by all but a scrolled view (whose content slides past its
// edges on purpose).
QString cutByEdge(const QWidget* w, QRect rect, const QWidget* window) {
    const QWidget* at = w;
    while (at && at != window) {
        const QRect inside = at->rect().adjusted(-1, -1, 1, 1);
        const bool scrolled = qobject_cast<const QAbstractScrollArea*>(at->parentWidget()) != nullptr;
        const bool slides = slidesSideways(at->parentWidget());
        if (!slides && (rect.left() < inside.left() || rect.right() > inside.right()))
            return QStringLiteral("cut at the %1's side (%2..%3 of 0..%4)")
                .arg(QString::fromLatin1(at->metaObject()->className()))
                .arg(rect.left())
                .arg(rect.right())
                .arg(at->width());
        if (!scrolled && (rect.top() < inside.top() || rect.bottom() > inside.bottom()))
            return QStringLiteral("cut at the %1's top or bottom (%2..%3 of 0..%4)")
                .arg(QString::fromLatin1(at->metaObject()->className()))
                .arg(rect.top())
                .arg(rect.bottom())
                .arg(at->height());
        if (scrolled || slides)
            return {}; // past a scrolled view its page decides, which is checked on its own
        rect.translate(at->pos());
        at = at->parentWidget();
    }
    return {};
}

} // namespace

QStringList problems(QWidget* window, const QStringList& data) {
    const Data filled(data);
    QStringList out;
    QList<Text> texts;
    const int right = window->width();
    auto place = [&](const QWidget* w, const QRect& local, const QString& text) {
        QRect inWindow(w->mapTo(window, local.topLeft()), local.size());
        // In a sliding strip, only what shows through the strip can reach anywhere.
        if (const QWidget* strip = slidingStripOf(w, window))
            inWindow &= QRect(strip->mapTo(window, QPoint()), strip->size());
        if (inWindow.right() >= right + 1)
            out << describe(w, text) + QStringLiteral(" reaches %1, past the window's right edge %2")
                                                .arg(inWindow.right() + 1)
                                                .arg(right);
        const QRect inner = local.adjusted(1, 1, -1, -1);
        const QRect drawn = clippedToParents(w, inner, window);
        if (!drawn.isEmpty())
            texts.append({w, text, w->visibleRegion().intersected(inner).translated(w->mapTo(window, QPoint())), drawn});
    };

    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!shown(l, window) || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        if (const QString past = pastItsParent(l, window); !past.isEmpty()) {
            out << describe(l, l->text()) + past;
            continue;
        }
        const auto* label = qobject_cast<const Label*>(l);
        if (!label) {
            out << describe(l, l->text()) + QStringLiteral(" is a plain QLabel, cut where its edge falls");
            continue;
        }
        if (label->width() <= 0 || label->height() <= 0) {
            out << describe(l, l->text()) + QStringLiteral(" has a text but is %1 x %2 px").arg(label->width()).arg(label->height());
            continue;
        }
        const QRect drawn = label->shownTextRect();
        if (drawn.isEmpty()) {
            out << describe(l, l->text()) + QStringLiteral(" shows nothing of its text");
            continue;
        }
        if (onlyEllipsis(label->shownText()))
            out << describe(l, l->text()) + QStringLiteral(" shows only \"…\"");
        else if (l->textFormat() == Qt::PlainText && !filled.holds(l->text()) &&
                 withoutSpaces(label->shownText()) != withoutSpaces(l->text()))
            out << describe(l, l->text()) + QStringLiteral(", a text of the app's own, shows \"%1\"").arg(label->shownText());
        const QFontMetricsF fm(label->fittedFont());
        const QStringList lines = label->shownLines();
        for (const QString& line : lines)
            if (fm.horizontalAdvance(line) > label->contentsRect().width() + 0.5)
                out << describe(l, l->text()) + QStringLiteral(" draws \"%1\" wider than its %2").arg(line).arg(label->width());
        if (lines.size() > 1 && lines.size() * fm.lineSpacing() > label->contentsRect().height() + 1)
            out << describe(l, l->text()) + QStringLiteral(" draws %1 lines in a height of %2").arg(lines.size()).arg(label->height());
        if (const QString cut = cutByEdge(l, drawn, window); !cut.isEmpty())
            out << describe(l, l->text()) + QLatin1Char(' ') + cut;
        place(l, drawn, l->text());
    }

    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!shown(b, window) || b->text().isEmpty())
            continue;
        if (const QString past = pastItsParent(b, window); !past.isEmpty()) {
            out << describe(b, b->text()) + past;
            continue;
        }
        if (b->width() <= 0 || b->height() <= 0) {
            out << describe(b, b->text()) + QStringLiteral(" has a title but is %1 x %2 px").arg(b->width()).arg(b->height());
            continue;
        }
        QString title;
        QFont titleFont;
        int room = 0;
        const QRect drawn = titleRect(b, &title, &titleFont, &room);
        if (title.trimmed().isEmpty())
            out << describe(b, b->text()) + QStringLiteral(" shows nothing of its title in a room of %1").arg(room);
        else if (onlyEllipsis(title))
            out << describe(b, b->text()) + QStringLiteral(" shows only \"…\" in a room of %1").arg(room);
        else if (qobject_cast<const Button*>(b) && !filled.holds(b->text()) && title != b->text())
            out << describe(b, b->text()) + QStringLiteral(", a title of the app's own, shows \"%1\" in a room of %2")
                                                .arg(title)
                                                .arg(room);
        if (QFontMetricsF(titleFont).horizontalAdvance(title) > room + 0.5)
            out << describe(b, b->text()) + QStringLiteral(" draws a title \"%1\" wider than its %2").arg(title).arg(room);
        place(b, drawn, b->text());
    }

    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!shown(e, window) || e->text().isEmpty() || e->hasFocus())
            continue;
        const QFontMetricsF fm(e->font());
        if (fm.horizontalAdvance(e->displayText()) > e->contentsRect().width() - 4 && e->cursorPosition() != 0)
            out << describe(e, e->text()) + QStringLiteral(" shows the end of its text, not its start");
        // A field filled by a picker is read, not typed into: it shows its choice as a label
        // does, whole or ending in "…", no glyph cut through at its edge.
        if (InputViewHost::instance().inputView(e))
            for (const DrawnText::Run& run : DrawnText::of(e))
                if (run.rect.right() > run.clip.right() + 0.5) {
                    out << describe(e, e->text()) +
                               QStringLiteral(", a picker's choice, is drawn on to %1 and cut at its text's edge %2")
                                   .arg(run.rect.right())
                                   .arg(run.clip.right());
                    break;
                }
        place(e, e->contentsRect(), e->text());
    }

    for (QAbstractScrollArea* s : window->findChildren<QAbstractScrollArea*>()) {
        if (!shown(s, window) || qobject_cast<QTextEdit*>(s) || qobject_cast<QPlainTextEdit*>(s))
            continue;
        const bool scrollsDown = s->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        if (scrollsDown && s->horizontalScrollBar()->maximum() > 0)
            out << describe(s, QString()) + QStringLiteral(" scrolls %1 sideways: its page is wider than its view")
                                                .arg(s->horizontalScrollBar()->maximum());
    }

    OwnPaint paint;
    for (const Text& text : texts)
        if (const QWidget* cover = coveredBy(text, window, paint))
            out << describe(text.widget, text.text) + QStringLiteral(" is covered by ") + describe(cover, QString()) +
                       QStringLiteral(", painted over it");
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j) {
            const QWidget* a = texts[i].widget;
            const QWidget* b = texts[j].widget;
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || layerOf(a, window) != layerOf(b, window))
                continue;
            if (texts[i].where.intersects(texts[j].where))
                out << describe(a, texts[i].text) + QStringLiteral(" and ") + describe(b, texts[j].text) +
                           QStringLiteral(" overlap");
        }
    out.removeDuplicates();
    return out;
}

} // namespace TextFit
