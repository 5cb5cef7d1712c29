#pragma once
// The sign-in screen's pictures, drawn at run time so that no bitmap ships with the source:
// the page pictures, the bottom gradient, the logo, the close button and the field icons.
#include <QPixmap>
#include <QSize>
#include <QString>

namespace PavolinArt {

// The picture with that resource name at the given size in points (drawn for the device pixel
// ratio); a name this screen does not know gives a null pixmap.
QPixmap image(const QString& name, const QSize& size, qreal devicePixelRatio = 2.0);
bool knows(const QString& name);
// Starts drawing that picture on a worker thread, so that it is ready, or nearly, when image()
// asks for it with the same arguments. A big picture wanted for the first frame is drawn
// while the screen around it is built.
void prepare(const QString& name, const QSize& size, qreal devicePixelRatio = 2.0);

} // namespace PavolinArt
