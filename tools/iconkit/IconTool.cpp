/*
 * Holds the code the icon generators share. run creates the application, checks for exactly one
 * argument naming the output folder (creating it when missing), then calls each picture's draw in
 * order and saves the result as NAME.png. canvas gives the transparent base that lineArt and
 * onPlate draw on. addBadges turns badge rows into pictures that run draws later.
 */
#include "IconTool.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

namespace iconkit {

int run(int argc, char* argv[], const char* tool, const std::vector<Picture>& pictures) {
    // QGuiApplication takes argc by reference and removes the Qt options it recognises, so the
    // check below counts only the remaining arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", tool);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "%s: cannot create %s\n", tool, argv[1]);
        return 1;
    }
    for (const Picture& p : pictures) {
        const QString file = out.filePath(p.name + QStringLiteral(".png"));
        // The first picture that fails to save stops the run, so the pictures after it are not
        // written; the PNG format follows from the ".png" suffix.
        if (!p.draw().save(file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, qPrintable(file));
            return 1;
        }
    }
    return 0;
}

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill is what makes the background
    // transparent.
    image.fill(Qt::transparent);
    return image;
}

QImage lineArt(int w, int h, const QColor& color, double width, const Glyph& glyph, const QBrush& fill) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    glyph(p);
    return image;
}

QImage onPlate(int size, const QColor& color, const Glyph& plate, double width, const Glyph& glyph) {
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    plate(p);
    // The pen is set only after the plate is drawn, so the plate is filled without an outline;
    // clearing the brush keeps closed glyph figures unfilled.
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p);
    return image;
}

void addBadges(std::vector<Picture>& pictures, std::initializer_list<Badge> badges,
               const std::function<QImage(const Glyph&, const QColor&)>& draw) {
    for (const Badge& b : badges)
        pictures.push_back({QString::fromLatin1(b.name), [b, draw] { return draw(b.glyph, b.color); }});
}

} // namespace iconkit
