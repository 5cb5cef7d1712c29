// Picking a picture, scaling it for upload and cropping it: what the user's answers deliver.
#include "platform/uikit/AssetPickerController.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/ImageCropperViewController.h"
#include "platform/uikit/ImagePickerController.h"
#include "platform/uikit/ImageScaling.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/DeferredDeletes.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {
// Three equal bands, red, green and blue, across the longer side.
QImage bands(int w, int h) {
    // Each band is drawn one pixel wider than a third so integer division leaves no unpainted
    // strip: for w = 100 the bands start at 0, 33 and 66, each 34 wide, and the last one is
    // clipped at 100.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        if (w >= h)
            p.fillRect(QRect(i * w / 3, 0, w / 3 + 1, h), colors[i]);
        else
            p.fillRect(QRect(0, i * h / 3, w, h / 3 + 1), colors[i]);
    }
    return image;
}

// A file named like a picture that holds text; empty when it cannot be written.
QString notAPicture(const QTemporaryDir& dir, const QString& name) {
    QFile f(dir.filePath(name));
    // An empty result tells the caller the file could not be opened or written, and every caller
    // checks for that with QVERIFY before using the path.
    if (!f.open(QIODevice::WriteOnly) || f.write("text, not a picture") < 0)
        return {};
    return f.fileName();
}

// A presenting screen in a shown window, as a screen that opens the picker is.
struct Presenter {
    // The screen is made the window's root and the window is shown before any test presents from
    // it, the way a picker is opened from a visible page.
    Presenter() {
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    // The window lets go of the screen before the screen is deleted, so the window never keeps a
    // pointer to a deleted controller; flushDeletes then runs before the next test starts.
    ~Presenter() {
        window.setRootViewController(nullptr);
        delete screen;
        flushDeletes();
    }
    Window window;
    // Owned by the Presenter and deleted in its destructor, not by the window.
    ViewController* screen = new ViewController;
};
} // namespace

class TestImagePicking : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every test function, so Hud::lastShown() only ever reports what the
    // current test showed.
    void init() { Hud::reset(); }

    // --- scaling for upload ------------------------------------------------------------------

    void uploadScalingPutsTheShorterSideAt640_data() {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        // A picture narrower than 640 is kept as it is, however tall, and so is 639 by 480 even
        // though its shorter side is under 640.
        QTest::newRow("narrow and tall stays") << QSize(500, 2000) << QSize(500, 2000);
        QTest::newRow("just under 640 wide") << QSize(639, 480) << QSize(639, 480);
        // Otherwise the shorter side is brought to 640: 3000 by 2000 is scaled by 640 / 2000 =
        // 0.32, which gives 960 by 640.
        QTest::newRow("landscape photo") << QSize(3000, 2000) << QSize(960, 640);
        // 1280 × 640 / 960 = 853.3, and the expected width is 853.
        QTest::newRow("4:3 landscape") << QSize(1280, 960) << QSize(853, 640);
        QTest::newRow("4:3 portrait") << QSize(960, 1280) << QSize(640, 853);
        QTest::newRow("portrait photo") << QSize(2000, 3000) << QSize(640, 960);
        // The shorter side is also brought up to 640 when the picture is wide but low: 1500 by 300
        // is scaled by 640 / 300, which gives 3200 by 640.
        QTest::newRow("wide but low is enlarged") << QSize(1500, 300) << QSize(3200, 640);
        QTest::newRow("wide, just under 640 high") << QSize(800, 639) << QSize(801, 640);
        // Bringing 20 up to 640 would make the strip 320000 wide, so the longer side stops at
        // 16384 and the height follows it: 20 × 16384 / 10000 = 32.8, expected as 33.
        QTest::newRow("a long strip stops at the longest side") << QSize(10000, 20) << QSize(16384, 33);
        // A strip whose longer side is already past 16384 is neither enlarged nor shrunk.
        QTest::newRow("a strip already longer is kept") << QSize(20000, 500) << QSize(20000, 500);
        QTest::newRow("exactly 640 square") << QSize(640, 640) << QSize(640, 640);
        QTest::newRow("one over square") << QSize(641, 641) << QSize(640, 640);
    }
    // The computed size and the size of a really scaled image must agree, and a device pixel ratio
    // of 1 means the result's size counts real pixels.
    void uploadScalingPutsTheShorterSideAt640() {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        QCOMPARE(ImageScaling::uploadSizeFor(in), out);
        QImage image(in, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QImage scaled = ImageScaling::imageByScalingToMaxSize(image);
        QCOMPARE(scaled.size(), out);
        QCOMPARE(scaled.devicePixelRatio(), 1.0);
    }

    void scalingKeepsTheMiddleOfThePicture_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        // 300 by 100 filled into 100 by 100 keeps its scale and loses 100 on each side, so only
        // the green band from x 100 to 199 is left.
        QTest::newRow("wide into square") << QSize(300, 100) << QSize(100, 100);
        QTest::newRow("tall into square") << QSize(100, 300) << QSize(100, 100);
        // 3000 by 1000 is scaled by 60 / 1000 = 0.06 to 180 by 60, and the middle 60 columns are
        // the green band.
        QTest::newRow("wide, scaled down") << QSize(3000, 1000) << QSize(60, 60);
    }
    void scalingKeepsTheMiddleOfThePicture() {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        const QImage out = ImageScaling::imageByScalingAndCroppingForSourceImage(
            bands(source.width(), source.height()), target);
        QCOMPARE(out.size(), target);
        // Aspect-filled and centred: only the middle (green) band is left, the picture is not
        // squeezed (which would bring red and blue in at the edges).
        QCOMPARE(QColor(out.pixel(target.width() / 2, target.height() / 2)), QColor(Qt::green));
        // The corners are where a squeezed picture would show red or blue, so a pixel just inside
        // each of two opposite corners is checked.
        QCOMPARE(QColor(out.pixel(1, 1)), QColor(Qt::green));
        QCOMPARE(QColor(out.pixel(target.width() - 2, target.height() - 2)), QColor(Qt::green));
    }

    void nullOrEmptyGivesNothing() {
        // A null source and an empty target size both give a null image, not a zero-sized one.
        QVERIFY(ImageScaling::imageByScalingToMaxSize(QImage()).isNull());
        QVERIFY(
            ImageScaling::imageByScalingAndCroppingForSourceImage(bands(30, 10), QSize()).isNull());
    }

    // --- the picker ----------------------------------------------------------------------------

    void noCameraButALibrary() {
        using P = ImagePickerController;
        // The picker reports no camera of either kind and no media types for a camera, but it does
        // offer the photo library with images only.
        QVERIFY(!P::isSourceTypeAvailable(P::SourceType::Camera));
        QVERIFY(!P::isCameraDeviceAvailable(P::CameraDevice::Front));
        QVERIFY(!P::isCameraDeviceAvailable(P::CameraDevice::Rear));
        QVERIFY(P::availableMediaTypesForSourceType(P::SourceType::Camera).isEmpty());
        QVERIFY(P::isSourceTypeAvailable(P::SourceType::PhotoLibrary));
        QCOMPARE(P::availableMediaTypesForSourceType(P::SourceType::PhotoLibrary),
                 QStringList{P::mediaTypeImage()});
        QVERIFY(P::imageFileFilter().contains("*.png"));
        QVERIFY(P::imageFileFilter().contains("*.jpg"));
    }

    void pickedPictureReachesThePresenterOnce() {
        Presenter host;
        auto* picker = new ImagePickerController;
        QList<QImage> picked;
        int cancels = 0;
        picker->setFinishHandler([&](ImagePickerController* p, const QImage& image) {
            picked.append(image);
            p->dismissViewController(true);
        });
        picker->setCancelHandler([&](ImagePickerController*) { ++cancels; });
        host.screen->presentViewController(picker, true);
        // Presenting the picker records it as the last shown picker, until the picker is
        // dismissed.
        QCOMPARE(ImagePickerController::lastShown(), picker);

        const QImage image = bands(90, 30);
        picker->pickImage(image);
        // Only the first answer reaches the finish handler; a later pick and a cancel after it
        // call nothing.
        picker->pickImage(bands(10, 10)); // a second answer is ignored
        picker->cancel();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first(), image);
        QCOMPARE(cancels, 0);
        // The finish handler's dismissal clears both the picker's last shown record and the
        // screen's presented controller.
        QVERIFY(!ImagePickerController::lastShown());
        QVERIFY(!host.screen->presentedViewController());
    }

    void fileFromTheLibraryIsReadAndBadFileKeepsThePickerOpen() {
        QTemporaryDir dir;
        const QString bad = notAPicture(dir, "broken.jpg");
        QVERIFY(!bad.isEmpty());
        const QString good = dir.filePath("shop.png");
        QVERIFY(bands(60, 20).save(good));

        Presenter host;
        auto* picker = new ImagePickerController;
        picker->setDirectory(dir.path());
        QList<QImage> picked;
        picker->setFinishHandler(
            [&](ImagePickerController*, const QImage& image) { picked.append(image); });
        host.screen->presentViewController(picker, true);

        // pickFile returns false for a file it cannot decode, shows an error in the Hud and leaves
        // the picker up without calling the finish handler.
        QVERIFY(!picker->pickFile(bad));
        QCOMPARE(Hud::lastShown().kind, Hud::Kind::Error);
        QCOMPARE(Hud::lastShown().text, QString("无法读取该图片"));
        QVERIFY(picked.isEmpty());
        QCOMPARE(ImagePickerController::lastShown(), picker);

        QVERIFY(picker->pickFile(good));
        QCOMPARE(picked.size(), 1);
        // The good file arrives at its stored size, with no scaling for upload.
        QCOMPARE(picked.first().size(), QSize(60, 20));
    }

    void choosingAFileInTheLibraryPicksIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath("goods.png");
        QVERIFY(bands(48, 24).save(path));
        Presenter host;
        auto* picker = new ImagePickerController;
        picker->setDirectory(dir.path());
        QList<QImage> picked;
        picker->setFinishHandler(
            [&](ImagePickerController*, const QImage& image) { picked.append(image); });
        host.screen->presentViewController(picker, true);
        // Presenting the picker gives it a QFileDialog child that opens in the directory set
        // before.
        auto* dialog = picker->findChild<QFileDialog*>();
        QVERIFY(dialog);
        // Canonical paths are compared because a temporary directory can be reached through a
        // symbolic link.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        dialog->selectFile(path);
        // invokeMethod reaches accept as a slot, as the dialog's own button does, and returns
        // false if no such method exists.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept")); // the "选取" button
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().size(), QSize(48, 24));
    }

    // The dialog hides as it reports a choice; a file the picker cannot read must leave it up,
    // in the one-picture picker and in the album of several, for another choice or a cancel.
    void aFileThatIsNotAPictureLeavesTheChoiceOpen_data() {
        QTest::addColumn<bool>("several");
        QTest::addColumn<bool>("thenCancel");
        QTest::newRow("one picture, chosen again") << false << false;
        QTest::newRow("one picture, cancelled") << false << true;
        QTest::newRow("album, chosen again") << true << false;
        QTest::newRow("album, cancelled") << true << true;
    }
    void aFileThatIsNotAPictureLeavesTheChoiceOpen() {
        QFETCH(bool, several);
        QFETCH(bool, thenCancel);
        QTemporaryDir dir;
        const QString bad = notAPicture(dir, "bad.png");
        QVERIFY(!bad.isEmpty());
        const QString good = dir.filePath("shop.png");
        QVERIFY(bands(30, 20).save(good));

        Presenter host;
        int picked = 0;
        int cancels = 0;
        // The two kinds of picker share one presenting and checking path through their common
        // ViewController base.
        ViewController* picker = nullptr;
        if (several) {
            auto* album = new AssetPickerController;
            album->setMaximumNumberOfSelection(10);
            album->setDirectory(dir.path());
            album->setFinishHandler([&](AssetPickerController* p, const QList<QImage>& images) {
                picked += int(images.size());
                p->dismissViewController(true);
            });
            album->setCancelHandler([&](AssetPickerController* p) {
                ++cancels;
                p->dismissViewController(true);
            });
            picker = album;
        } else {
            auto* one = new ImagePickerController;
            one->setDirectory(dir.path());
            one->setFinishHandler([&](ImagePickerController* p, const QImage&) {
                ++picked;
                p->dismissViewController(true);
            });
            one->setCancelHandler([&](ImagePickerController* p) {
                ++cancels;
                p->dismissViewController(true);
            });
            picker = one;
        }
        host.screen->presentViewController(picker, true);
        // QPointer becomes null if the dialog is deleted, so the later checks never touch a
        // destroyed widget.
        QPointer<QFileDialog> dialog = picker->findChild<QFileDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());

        dialog->selectFile(bad);
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept")); // "选取"
        QCOMPARE(Hud::lastShown().text, QString("无法读取该图片"));
        // After a bad file the dialog is still visible, the picker is still presented and neither
        // handler has run.
        QVERIFY(dialog->isVisible());
        QCOMPARE(host.screen->presentedViewController(), picker);
        QCOMPARE(picked + cancels, 0);

        if (thenCancel) {
            dialog->reject(); // "取消"
            QCOMPARE(cancels, 1);
        } else {
            dialog->selectFile(good);
            QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
            QCOMPARE(picked, 1);
        }
        // Both handlers dismiss, so either branch has to end with nothing presented.
        QVERIFY(!host.screen->presentedViewController());
    }

    void rejectingTheLibraryCancels() {
        Presenter host;
        auto* picker = new ImagePickerController;
        int cancels = 0;
        picker->setCancelHandler([&](ImagePickerController* p) {
            ++cancels;
            p->dismissViewController(true);
        });
        host.screen->presentViewController(picker, true);
        // Rejecting the library dialog reaches the cancel handler once, and that handler's
        // dismissal removes the picker.
        picker->findChild<QFileDialog*>()->reject();
        QCOMPARE(cancels, 1);
        QVERIFY(!host.screen->presentedViewController());
    }

    void photoTakenSidewaysStandsUpright() {
        QTemporaryDir dir;
        const QString path = dir.filePath("turned.jpg");
        QImageWriter writer(path, "jpeg");
        // Orientation can only be tested where the JPEG writer can store a transformation, and the
        // test is skipped elsewhere.
        if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
            QSKIP("this JPEG writer cannot store an orientation");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        // 80 by 40 stored with a 90 degree turn has to come back upright as 40 by 80.
        QVERIFY(writer.write(bands(80, 40)));

        // pickFile also works on a picker that was never presented.
        ImagePickerController picker;
        QImage picked;
        picker.setFinishHandler(
            [&](ImagePickerController*, const QImage& image) { picked = image; });
        QVERIFY(picker.pickFile(path));
        QCOMPARE(picked.size(), QSize(40, 80));
    }

    void cameraPickerAnswersCancelOnItsOwn() {
        FakeClockScope clock;
        Presenter host;
        auto* picker = new ImagePickerController;
        picker->setSourceType(ImagePickerController::SourceType::Camera);
        int cancels = 0;
        picker->setCancelHandler([&](ImagePickerController* p) {
            ++cancels;
            p->dismissViewController(true);
        });
        host.screen->presentViewController(picker, true);
        // The camera picker is expected to cancel once the fake clock is advanced by zero, which
        // runs anything due at the present time.
        clock->advance(0);
        QCOMPARE(cancels, 1);
        QVERIFY(!host.screen->presentedViewController());
    }

    void pickerWithoutHandlersDismissesItself() {
        Presenter host;
        auto* picker = new ImagePickerController;
        host.screen->presentViewController(picker, true);
        // With no handlers set, a cancel still dismisses the picker from its presenter.
        picker->cancel();
        QVERIFY(!host.screen->presentedViewController());
    }

    // --- the cropper ---------------------------------------------------------------------------

    void cropperStartsFilledAndCentredAndCropsAtPictureResolution() {
        // A phone screen's square logo frame over a 2:1 picture.
        const QRectF frame(0, 146, 375, 375);
        // The lowest scale fills the frame: 375 / 600 = 0.625 makes the picture 750 by 375,
        // centred so that 75 overhangs each side, and (75 / 0.625) = 120... the crop starts at
        // (1200 − 600) / 2 = 300 with a width of 375 / 0.625 = 600 picture pixels.
        ImageCropperViewController cropper(bands(1200, 600), frame, 3);
        QCOMPARE(cropper.scale(), 375.0 / 600);
        QVERIFY(cropper.imageFrame().contains(frame));
        QCOMPARE(cropper.cropRectInImage(), QRect(300, 0, 600, 600));
        const QImage out = cropper.croppedImage();
        // The crop keeps the picture's own resolution, 600 pixels and not the frame's 375 points.
        QCOMPARE(out.size(), QSize(600, 600));
        QCOMPARE(QColor(out.pixel(300, 300)), QColor(Qt::green));
    }

    void pictureCannotLeaveTheFrameOrGrowPastTheLimit() {
        const QRectF frame(0, 146, 375, 375);
        ImageCropperViewController cropper(bands(1200, 600), frame, 3);
        // A move is clamped so that the picture never uncovers the frame: pushed right, its left
        // edge stops at the frame's left edge and the crop starts at x 0.
        cropper.moveBy(QPointF(5000, 5000)); // as far right and down as it goes
        QCOMPARE(cropper.cropRectInImage(), QRect(0, 0, 600, 600));
        QCOMPARE(QColor(cropper.croppedImage().pixel(10, 300)), QColor(Qt::red));
        cropper.moveBy(QPointF(-5000, 0));
        // Pushed left, the crop stops at 1200 − 600 = 600.
        QCOMPARE(cropper.cropRectInImage(), QRect(600, 0, 600, 600));

        // Zooming is clamped to three times the lowest scale, 3 × 0.625 = 1.875, which makes the
        // crop 375 / 1.875 = 200 picture pixels.
        cropper.zoomBy(100, frame.center());
        QCOMPARE(cropper.scale(), cropper.minimumScale() * 3);
        QCOMPARE(cropper.cropRectInImage().size(), QSize(200, 200));
        QVERIFY(cropper.imageFrame().contains(frame));
        // Zooming out is clamped to the lowest scale, at which the picture still covers the frame.
        cropper.zoomBy(0.001, frame.center());
        QCOMPARE(cropper.scale(), cropper.minimumScale());
        QVERIFY(cropper.imageFrame().contains(frame));
    }

    void dragAndWheelMoveAndZoomThePicture() {
        Presenter host;
        auto* cropper =
            new ImageCropperViewController(bands(1200, 600), QRectF(0, 100, 300, 300), 3);
        host.screen->presentViewController(cropper, true);
        const QPointF start = cropper->imageFrame().topLeft();
        QTest::mousePress(cropper, Qt::LeftButton, {}, QPoint(150, 250));
        QTest::mouseMove(cropper, QPoint(110, 250));
        QTest::mouseRelease(cropper, Qt::LeftButton, {}, QPoint(110, 250));
        // A drag of 40 to the left moves the picture's frame by exactly the same 40 points, with
        // no scaling of the drag.
        QCOMPARE(cropper->imageFrame().topLeft(), start + QPointF(-40, 0));

        const double before = cropper->scale();
        // One wheel notch of 120 upward zooms in around the pointer, and the picture must still
        // cover the crop frame afterwards.
        QWheelEvent wheel(QPointF(150, 250), cropper->mapToGlobal(QPointF(150, 250)), {}, {0, 120},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(cropper, &wheel);
        QVERIFY(cropper->scale() > before);
        QVERIFY(cropper->imageFrame().contains(cropper->cropFrame()));
    }

    void zoomKeepsThePointUnderTheAnchor() {
        const QRectF frame(0, 0, 100, 100);
        // 300 by 300 in a 100 by 100 frame starts at scale 1/3 with the picture's top left at the
        // frame's top left.
        ImageCropperViewController cropper(bands(300, 300), frame, 3);
        const QPointF anchor(20, 20);
        const QPointF before = (anchor - cropper.imageFrame().topLeft()) / cropper.scale();
        cropper.zoomBy(2, anchor);
        const QPointF after = (anchor - cropper.imageFrame().topLeft()) / cropper.scale();
        // The picture point under (20, 20) is 20 / (1/3) = 60 before and after: at scale 2/3 the
        // top left moves to 20 − 60 × 2/3 = −20.
        QCOMPARE(after, before);
        // The crop starts at 20 / (2/3) = 30 and spans 100 / (2/3) = 150 picture pixels.
        QCOMPARE(cropper.cropRectInImage(), QRect(30, 30, 150, 150));
    }

    void cropperAnswersOnceWithTheCropOrACancel_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("cancel") << false;
    }
    void cropperAnswersOnceWithTheCropOrACancel() {
        QFETCH(bool, confirm);
        Presenter host;
        // QPointer turns null if dismissal deletes the cropper, so the second answer is only tried
        // on a cropper that still exists.
        QPointer<ImageCropperViewController> cropper =
            new ImageCropperViewController(bands(300, 100), QRectF(0, 0, 100, 100), 3);
        QList<QImage> finished;
        int cancels = 0;
        cropper->setFinishHandler([&](ImageCropperViewController* c, const QImage& image) {
            finished.append(image);
            c->dismissViewController(true);
        });
        cropper->setCancelHandler([&](ImageCropperViewController* c) {
            ++cancels;
            c->dismissViewController(true);
        });
        host.screen->presentViewController(cropper, true);
        QCOMPARE(ImageCropperViewController::lastShown(), cropper.data());
        if (confirm)
            cropper->confirm();
        else
            cropper->cancel();
        // Whether or not the cropper still exists, later confirms and cancels must leave both
        // counts unchanged.
        if (cropper) { // a second answer changes nothing
            cropper->confirm();
            cropper->cancel();
        }
        QCOMPARE(finished.size(), confirm ? 1 : 0);
        QCOMPARE(cancels, confirm ? 0 : 1);
        if (confirm) {
            // 300 by 100 over a 100 by 100 frame stays at scale 1 and is centred, so the crop is
            // the middle 100 by 100 square, all green.
            QCOMPARE(finished.first().size(), QSize(100, 100));
            QCOMPARE(QColor(finished.first().pixel(50, 50)), QColor(Qt::green));
        }
        QVERIFY(!ImageCropperViewController::lastShown());
        QVERIFY(!host.screen->presentedViewController());
    }
};

QTEST_MAIN(TestImagePicking)
#include "tst_imagepicking.moc"
