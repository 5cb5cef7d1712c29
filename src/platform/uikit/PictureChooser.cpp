/*
 * Runs a chain of presented screens that all share one Flow: choose() shows a source sheet, pick()
 * presents the image picker for the tapped row, and crop() presents the cropper once the picker
 * has finished going away. Each handler holds the shared_ptr, so the Flow lives as long as any
 * handler still waiting. Each step checks the screen's QPointer before presenting.
 */
#include "platform/uikit/PictureChooser.h"

#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/ImageScaling.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>
#include <memory>

namespace PictureChooser {
namespace {

using Source = ImagePickerController::SourceType;

// State shared by the steps. The screen is a QPointer, so a step that runs after the screen is
// deleted sees null and stops.
struct Flow {
    QPointer<ViewController> screen;
    CropFrame cropFrame;
    double limit;
    Cropped cropped;
};

// A camera counts only when it offers still images. Any other source only has to be available.
bool usable(Source source) {
    if (!ImagePickerController::isSourceTypeAvailable(source))
        return false;
    return source != Source::Camera ||
           ImagePickerController::availableMediaTypesForSourceType(source).contains(
               ImagePickerController::mediaTypeImage());
}

void crop(const std::shared_ptr<Flow>& flow, const QImage& picked) {
    if (!flow->screen)
        return;
    // A picture at least 640 wide gets 640 on its shorter side: a large photo comes down, a wide
    // strip lower than 640 is enlarged, but only until its longer side reaches 16384 (its shorter
    // side then stays under 640); a narrower picture stays as it is.
    const QImage scaled = ImageScaling::imageByScalingToMaxSize(picked);
    // The frame is computed here, from the screen's size when the cropper opens, not from its size
    // when choose() was called.
    auto* cropper = new ImageCropperViewController(
        scaled, flow->cropFrame(QSizeF(flow->screen->size())), flow->limit);
    cropper->setFinishHandler([flow](ImageCropperViewController* c, const QImage& edited) {
        // The caller hears the result only while the screen still exists. The cropper is dismissed
        // either way.
        if (flow->screen && flow->cropped)
            flow->cropped(edited);
        c->dismissViewController(true);
    });
    cropper->setCancelHandler([](ImageCropperViewController* c) { c->dismissViewController(true); });
    flow->screen->presentViewController(cropper, true);
}

void pick(const std::shared_ptr<Flow>& flow, Source source) {
    if (!flow->screen || !usable(source))
        return;
    auto* picker = new ImagePickerController;
    picker->setSourceType(source);
    if (source == Source::Camera &&
        ImagePickerController::isCameraDeviceAvailable(ImagePickerController::CameraDevice::Front))
        picker->setCameraDevice(ImagePickerController::CameraDevice::Front);
    picker->setMediaTypes({ImagePickerController::mediaTypeImage()});
    picker->setFinishHandler([flow](ImagePickerController* p, const QImage& image) {
        // Cropping waits for the dismissal's completion, so the cropper is presented only after
        // the picker has gone.
        p->dismissViewController(true, [flow, image] { crop(flow, image); });
    });
    picker->setCancelHandler([](ImagePickerController* p) { p->dismissViewController(true); });
    flow->screen->presentViewController(picker, true);
}

} // namespace

void choose(ViewController* screen, CropFrame cropFrame, double limitScaleRatio, Cropped cropped) {
    if (!screen)
        return;
    auto flow = std::make_shared<Flow>(
        Flow{screen, std::move(cropFrame), limitScaleRatio, std::move(cropped)});
    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从相册中选取")}, screen);
    // Index 0 is "拍照" and 1 is the album. Any other index does nothing.
    sheet->setHandler([flow](ActionSheet*, int index) {
        if (index == 0)
            pick(flow, Source::Camera);
        else if (index == 1)
            pick(flow, Source::PhotoLibrary);
    });
    sheet->showInView(screen);
}

} // namespace PictureChooser
