#pragma once
// The way a screen takes a new picture for an upload: a sheet of sources ("拍照",
// "从相册中选取", "取消"), the picker of the chosen source (the front camera when the camera
// has one; a source the machine lacks, or a camera without still pictures, does nothing), the
// picked picture scaled for upload (ImageScaling) and then framed in the cropper. The screen
// hears the cropped picture; the cropper goes away right after.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <functional>

class ViewController;

namespace PictureChooser {

// The crop frame for the screen's view size at the moment the cropper opens.
using CropFrame = std::function<QRectF(const QSizeF& viewSize)>;
using Cropped = std::function<void(const QImage& cropped)>;

// Shows the source sheet over `screen`; nothing happens once `screen` is gone.
void choose(ViewController* screen, CropFrame cropFrame, double limitScaleRatio, Cropped cropped);

} // namespace PictureChooser
