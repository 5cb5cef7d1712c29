/*
 * Draws named pictures with QPainter rather than loading them. knows() decides which names after
 * removing ".png" and "@2x" can be drawn, and drawPicture dispatches to the drawing routine.
 * Results are cached by name, size and device pixel ratio. prepare starts a draw on a worker
 * thread, and image takes that result (waiting for it if needed) or draws on the spot. It then
 * converts the result to a QPixmap and caches it. The worker only renders into a QImage; both maps
 * are touched on the calling thread.
 */
#include "account/PavolinArt.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <future>

namespace PavolinArt {
namespace {

QString baseName(QString name) {
    if (name.endsWith(".png"))
        name.chop(4);
    if (name.endsWith("@2x"))
        name.chop(3);
    return name;
}

// A night city street of small shops under a dusk sky: the signed-out background.
void drawTutorial(QPainter& p, const QSizeF& s, int variant) {
    const qreal w = s.width(), h = s.height();
    QLinearGradient sky(0, 0, 0, h);
    // Odd variants get a different top colour for the sky.
    const QColor top = variant % 2 ? QColor(28, 36, 84) : QColor(14, 32, 72);
    sky.setColorAt(0.0, top);
    sky.setColorAt(0.45, QColor(38, 84, 140));
    sky.setColorAt(0.75, QColor(232, 138, 98));
    sky.setColorAt(1.0, QColor(60, 40, 58));
    p.fillRect(QRectF(0, 0, w, h), sky);

    // Soft lights (bokeh), placed by a fixed seed so every run draws the same picture.
    QRandomGenerator rng(20150601u + quint32(variant));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        // The lights stay in the upper 70% of the height.
        const qreal x = rng.bounded(w), y = rng.bounded(h * 0.7);
        const qreal r = 6 + rng.bounded(26.0);
        QRadialGradient g(x, y, r);
        // Every third light, where i%3 is 0, is blue and the rest are warm, which gives 9 blue out
        // of 26.
        QColor c = i % 3 ? QColor(255, 220, 170) : QColor(150, 210, 255);
        c.setAlpha(70);
        g.setColorAt(0, c);
        c.setAlpha(0);
        g.setColorAt(1, c);
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), r, r);
    }

    // Distant skyline.
    p.setBrush(QColor(34, 46, 86, 200));
    qreal x = 0;
    // Buildings stand side by side with 2px gaps, all based at 74% of the height, until the width
    // is covered. The last one may run past the right edge and is clipped by the image.
    while (x < w) {
        const qreal bw = 18 + rng.bounded(34.0);
        const qreal bh = h * (0.16 + rng.bounded(0.22));
        p.drawRect(QRectF(x, h * 0.74 - bh, bw, bh + 2));
        x += bw + 2;
    }
    // Lit windows.
    for (int i = 0; i < 90; ++i) {
        // The windows fall between 46% and 72% of the height and reuse the same generator, so they
        // are fixed per variant too.
        const qreal wx = rng.bounded(w), wy = h * (0.46 + rng.bounded(0.26));
        p.fillRect(QRectF(wx, wy, 3, 4), QColor(255, 214, 140, 90 + int(rng.bounded(120))));
    }

    // A row of shop fronts with awnings along the street.
    const qreal ground = h * 0.84;
    const QColor awnings[] = {QColor(1, 150, 219), QColor(232, 84, 84), QColor(246, 176, 66),
                              QColor(64, 186, 140)};
    const int shops = 4;
    const qreal sw = w / shops;
    for (int i = 0; i < shops; ++i) {
        const qreal sx = i * sw;
        // Odd shops stand 2% taller. Shop 1, for example, has its top at ground − 0.13h.
        const qreal shopTop = ground - h * (0.11 + 0.02 * (i % 2));
        p.fillRect(QRectF(sx + 2, shopTop, sw - 4, ground - shopTop), QColor(42, 36, 56));
        // A lit shop window with a door beside it.
        const QRectF shopWindow(sx + sw * 0.12, shopTop + (ground - shopTop) * 0.36, sw * 0.46,
                                (ground - shopTop) * 0.44);
        QLinearGradient glow(shopWindow.topLeft(), shopWindow.bottomLeft());
        glow.setColorAt(0, QColor(255, 236, 190));
        glow.setColorAt(1, QColor(250, 190, 110));
        p.fillRect(shopWindow, glow);
        p.fillRect(QRectF(shopWindow.left(), shopWindow.center().y() - 1, shopWindow.width(), 2),
                   QColor(150, 100, 60, 120));
        p.fillRect(QRectF(sx + sw * 0.66, shopTop + (ground - shopTop) * 0.36, sw * 0.2,
                          (ground - shopTop) * 0.64),
                   QColor(120, 84, 70));
        QPainterPath awning;
        const qreal ah = h * 0.028;
        awning.moveTo(sx, shopTop);
        awning.lineTo(sx + sw, shopTop);
        const int scallops = 5;
        // The scallops run right to left because the path has just reached the right end. Each
        // curve dips to 1.8·ah and lands at ah, and closeSubpath returns to the start point.
        for (int k = scallops; k > 0; --k) {
            const qreal x1 = sx + sw * k / scallops, x0 = sx + sw * (k - 1) / scallops;
            awning.quadTo((x0 + x1) / 2, shopTop + ah * 1.8, x0, shopTop + ah);
        }
        awning.closeSubpath();
        // The colours shift with the variant: in variant 1, shop 0 takes colour 1.
        p.setBrush(awnings[(i + variant) % 4]);
        p.drawPath(awning);
    }
    QLinearGradient street(0, ground, 0, h);
    street.setColorAt(0, QColor(40, 30, 46));
    street.setColorAt(1, QColor(14, 12, 20));
    p.fillRect(QRectF(0, ground, w, h - ground), street);
}

void drawGradient(QPainter& p, const QSizeF& s) {
    QLinearGradient g(0, 0, 0, s.height());
    // The overlay goes from fully transparent at the top to 170 alpha black at the bottom.
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(QRectF(QPointF(0, 0), s), g);
}

// A shopping bag with a check-mark smile in white: the brand mark over the panel.
void drawLogo(QPainter& p, const QSizeF& s) {
    const qreal u = qMin(s.width(), s.height());
    // Every mark is drawn in a centred square whose side is the shorter edge. A 100×60 size gives
    // u = 60, offset 20 from the left.
    p.translate((s.width() - u) / 2, (s.height() - u) / 2);
    QPen pen(Qt::white, u * 0.045, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(u * 0.04, u * 0.04, u * 0.92, u * 0.92));
    QPainterPath bag;
    bag.addRoundedRect(QRectF(u * 0.27, u * 0.38, u * 0.46, u * 0.36), u * 0.05, u * 0.05);
    p.drawPath(bag);
    // Qt arc angles are in 1/16 degrees, so 0 to 180*16 is the upper half-circle, drawn as the
    // bag's handle.
    p.drawArc(QRectF(u * 0.37, u * 0.24, u * 0.26, u * 0.28), 0, 180 * 16);
    QPainterPath smile;
    smile.moveTo(u * 0.38, u * 0.53);
    smile.quadTo(u * 0.5, u * 0.66, u * 0.62, u * 0.53);
    p.drawPath(smile);
}

void drawClose(QPainter& p, const QSizeF& s) {
    const qreal u = qMin(s.width(), s.height());
    p.setPen(QPen(Qt::white, u * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QRectF(u * 0.05, u * 0.05, u * 0.9, u * 0.9));
    p.drawLine(QPointF(u * 0.33, u * 0.33), QPointF(u * 0.67, u * 0.67));
    p.drawLine(QPointF(u * 0.67, u * 0.33), QPointF(u * 0.33, u * 0.67));
}

void drawUser(QPainter& p, const QSizeF& s) {
    const qreal u = qMin(s.width(), s.height());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(u * 0.34, u * 0.18, u * 0.32, u * 0.32));
    QPainterPath body;
    body.moveTo(u * 0.2, u * 0.84);
    body.cubicTo(u * 0.2, u * 0.56, u * 0.8, u * 0.56, u * 0.8, u * 0.84);
    body.closeSubpath();
    p.drawPath(body);
}

void drawKey(QPainter& p, const QSizeF& s) {
    const qreal u = qMin(s.width(), s.height());
    p.setPen(QPen(Qt::white, u * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(u * 0.3, u * 0.14, u * 0.4, u * 0.4), 0, 180 * 16);
    p.drawLine(QPointF(u * 0.3, u * 0.34), QPointF(u * 0.3, u * 0.46));
    p.drawLine(QPointF(u * 0.7, u * 0.34), QPointF(u * 0.7, u * 0.46));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(u * 0.2, u * 0.46, u * 0.6, u * 0.4), u * 0.06, u * 0.06);
}

void drawCode(QPainter& p, const QSizeF& s) {
    const qreal u = qMin(s.width(), s.height());
    p.setPen(QPen(Qt::white, u * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(u * 0.14, u * 0.24, u * 0.72, u * 0.52), u * 0.08, u * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(u * (0.32 + 0.18 * i), u * 0.5), u * 0.05, u * 0.05);
}

void drawMenu(QPainter& p, const QSizeF& s) {
    const qreal u = qMin(s.width(), s.height());
    p.setPen(QPen(Qt::white, u * 0.08, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(u * 0.2, u * (0.3 + 0.2 * i)), QPointF(u * 0.8, u * (0.3 + 0.2 * i)));
}

// This gives the number after the prefix: "tutorial_background_2" gives 2. A non-number or a
// negative number gives -1, which means the name is unknown.
int tutorialVariant(const QString& base) {
    static const QString prefix = QStringLiteral("tutorial_background_");
    if (!base.startsWith(prefix))
        return -1;
    bool ok = false;
    const int n = base.mid(prefix.size()).toInt(&ok);
    return ok ? n : -1;
}

} // namespace

bool knows(const QString& name) {
    static const QStringList names = {"background-gradient", "closebutton", "log_wite", "user",
                                      "key", "code", "menu_new"};
    const QString base = baseName(name);
    return tutorialVariant(base) >= 0 || names.contains(base);
}

namespace {

// Size and ratio are part of the key, so one name drawn at two sizes makes two entries, for
// example "user|40x40|2".
QString pictureKey(const QString& name, const QSize& size, qreal devicePixelRatio) {
    return QStringLiteral("%1|%2x%3|%4")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(devicePixelRatio);
}

// Draws into an image, not a pixmap, so that it may run on a worker thread: nothing here
// touches fonts or the window system.
QImage drawPicture(const QString& name, const QSize& size, qreal devicePixelRatio) {
    // The pixel size is the logical size times the ratio: 40×40 at ratio 2 gives 80×80. Setting
    // the ratio keeps drawing coordinates at 40×40.
    QImage picture(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A transparent fill leaves everything outside the marks see-through.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s(size);
    const QString base = baseName(name);
    if (const int variant = tutorialVariant(base); variant >= 0)
        drawTutorial(p, s, variant);
    else if (base == "background-gradient")
        drawGradient(p, s);
    else if (base == "log_wite")
        drawLogo(p, s);
    else if (base == "closebutton")
        drawClose(p, s);
    else if (base == "user")
        drawUser(p, s);
    else if (base == "key")
        drawKey(p, s);
    else if (base == "code")
        drawCode(p, s);
    else if (base == "menu_new")
        drawMenu(p, s);
    // The painter is ended before the image is returned, so the image is no longer being painted
    // on.
    p.end();
    return picture;
}

// Pictures of this run, by key: each is drawn once, as the screen asks for the same few again
// and again. Both are used on the GUI thread only.
QHash<QString, QPixmap>& drawnPictures() {
    static QHash<QString, QPixmap> drawn;
    return drawn;
}
QHash<QString, std::shared_future<QImage>>& picturesInProgress() {
    static QHash<QString, std::shared_future<QImage>> inProgress;
    return inProgress;
}

} // namespace

void prepare(const QString& name, const QSize& size, qreal devicePixelRatio) {
    // Unknown names and empty sizes start nothing, just as image() returns a null pixmap for them.
    if (!knows(name) || size.isEmpty())
        return;
    const QString key = pictureKey(name, size, devicePixelRatio);
    // A key already drawn or already being drawn is not started a second time.
    if (drawnPictures().contains(key) || picturesInProgress().contains(key))
        return;
    // std::launch::async forces a new thread. share() turns the future into a copyable
    // shared_future that can be stored in the QHash.
    picturesInProgress().insert(key, std::async(std::launch::async, [name, size, devicePixelRatio] {
                                         return drawPicture(name, size, devicePixelRatio);
                                     }).share());
}

QPixmap image(const QString& name, const QSize& size, qreal devicePixelRatio) {
    if (!knows(name) || size.isEmpty())
        return {};
    const QString key = pictureKey(name, size, devicePixelRatio);
    QHash<QString, QPixmap>& drawn = drawnPictures();
    // A cache hit returns without drawing anything.
    if (const auto it = drawn.constFind(key); it != drawn.constEnd())
        return *it;
    QImage picture;
    if (const auto it = picturesInProgress().constFind(key); it != picturesInProgress().constEnd()) {
        // get() blocks until the worker finishes. The entry is then erased, because the result
        // moves into the pixmap cache.
        picture = it->get();
        picturesInProgress().erase(it);
    } else {
        // Without a prior prepare, the picture is drawn on the spot on the calling thread.
        picture = drawPicture(name, size, devicePixelRatio);
    }
    const QPixmap pix = QPixmap::fromImage(std::move(picture));
    drawn.insert(key, pix);
    return pix;
}

} // namespace PavolinArt
