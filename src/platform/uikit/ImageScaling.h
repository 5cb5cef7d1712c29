#pragma once
// The one scaling every picked picture goes through before it is cropped and uploaded: the
// shorter side becomes 640 pixels and the other side follows in proportion. A picture whose
// shorter side is 640 or less is returned unchanged: uploads are never enlarged.
#include <QImage>
#include <QSize>

namespace ImageScaling {

inline constexpr int kUploadShortSide = 640;

// The size imageByScalingToMaxSize gives a picture of this size (the size itself when it
// needs no shrinking; an empty size stays empty).
QSize uploadSizeFor(const QSize& size);

// Scales a picked picture for upload (see above). The result has a pixel ratio of 1.
QImage imageByScalingToMaxSize(const QImage& image);

// Draws image into a new bitmap of targetSize, aspect-filled and centred; what overflows the
// target on one axis is cut off equally on both ends. An image already of that size comes back
// as it is. A null image or an empty target gives a null image.
QImage imageByScalingAndCroppingForSourceImage(const QImage& image, const QSize& targetSize);

} // namespace ImageScaling
