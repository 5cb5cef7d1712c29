#pragma once
// The one scaling every picked picture goes through before it is cropped and uploaded: a
// picture narrower than 640 pixels is used as it is; any other gets its shorter side at 640
// and the other side in proportion, so a wide picture lower than 640 is enlarged.
#include <QImage>
#include <QSize>

namespace ImageScaling {

inline constexpr int kUploadShortSide = 640;
// Enlarging a very long strip stops at this longer side (its shorter side then stays under
// 640), so an odd picture cannot ask for gigabytes.
inline constexpr int kMaxUploadSide = 16384;

// The size imageByScalingToMaxSize gives a picture of this size (the size itself when it is
// narrower than 640; an empty size stays empty).
QSize uploadSizeFor(const QSize& size);

// Scales a picked picture for upload (see above). The result has a pixel ratio of 1.
QImage imageByScalingToMaxSize(const QImage& image);

// Draws image into a new bitmap of targetSize, aspect-filled and centred; what overflows the
// target on one axis is cut off equally on both ends. An image already of that size comes back
// as it is. A null image or an empty target gives a null image.
QImage imageByScalingAndCroppingForSourceImage(const QImage& image, const QSize& targetSize);

} // namespace ImageScaling
