#pragma once
// The frame pictures that a shop logo sits in at the centre of a QR code, drawn at run time so
// that no bitmap ships with the source: "psb.png" (a white tile with a thin grey edge, 60 px)
// and "alipaylogo" (a white tile with a blue edge, 80 px).
#include <QImage>
#include <QString>

namespace QRCodeArt {

// The picture of that name at its own pixel size; an unknown name gives a null image.
QImage image(const QString& name);

} // namespace QRCodeArt
