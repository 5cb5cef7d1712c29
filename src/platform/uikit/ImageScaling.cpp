#include "platform/uikit/ImageScaling.h"

#include <QtMath>

#include <algorithm>

namespace ImageScaling {

QSize uploadSizeFor(const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0 || w < kUploadShortSide)
        return size;
    // The width is at least 640 here, so only a wide picture can be enlarged.
    const double factor = std::min(double(kUploadShortSide) / std::min(w, h),
                                   std::max(1.0, double(kMaxUploadSide) / std::max(w, h)));
    return {qMax(1, qRound(w * factor)), qMax(1, qRound(h * factor))};
}

QImage imageByScalingToMaxSize(const QImage& image) {
    if (image.isNull())
        return image;
    const QSize target = uploadSizeFor(image.size());
    if (target == image.size()) {
        QImage same = image;
        same.setDevicePixelRatio(1.0);
        return same;
    }
    return imageByScalingAndCroppingForSourceImage(image, target);
}

QImage imageByScalingAndCroppingForSourceImage(const QImage& image, const QSize& targetSize) {
    if (image.isNull() || targetSize.isEmpty())
        return {};
    QImage source = image;
    source.setDevicePixelRatio(1.0);
    if (source.size() == targetSize)
        return source;
    // Fill the target on both axes, then cut the overflow of the longer one from the middle.
    const QImage filled =
        source.scaled(targetSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const int x = (filled.width() - targetSize.width()) / 2;
    const int y = (filled.height() - targetSize.height()) / 2;
    QImage result = filled.copy(x, y, targetSize.width(), targetSize.height());
    result.setDevicePixelRatio(1.0);
    return result;
}

} // namespace ImageScaling
