// The picture viewer (zooming out of its place and back) and the photo album.
#include "platform/uikit/Application.h"
#include "platform/uikit/ImageViewer.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/Window.h"
#include "support/DeferredDeletes.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a square image that is transparent except for an opaque black square over its middle
// half. For side 40 the loops fill rows and columns 10 to 29, so pixel (1, 1) stays transparent
// and (20, 20) is opaque.
QImage square(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = side / 4; y < side * 3 / 4; ++y)
        for (int x = side / 4; x < side * 3 / 4; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
    return image;
}

// Options delegate that gives the viewer a fixed blue background, so the test can find that colour
// in the transparent margin of the picture as shown.
class Blue : public ImageViewer::OptionsDelegate {
public:
    QColor imageViewBackgroundColor(ImageViewer*) override { return QColor(0, 122, 255); }
};

// A window whose screen shows a picture in a row-like place, 80 x 80 at (270, 110) of a
// panel that starts 64 points down.
struct Scene {
    Window window;
    ViewController* screen = new ViewController;
    QWidget* panel = new QWidget(screen);
    QLabel* picture = new QLabel(panel);
    Scene() {
        panel->setGeometry(0, 64, 375, 400);
        picture->setGeometry(270, 110, 80, 80);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    // Takes the root controller out of the window before deleting it, which also deletes the panel
    // and picture it parents. It then flushes deferred deletes and clears the key window, so
    // nothing from this scene reaches the next test.
    ~Scene() {
        window.setRootViewController(nullptr);
        delete screen;
        flushDeletes();
        Application::sharedApplication().setKeyWindow(nullptr);
    }
    // Gives the picture's rectangle in the panel's coordinates, with the panel as reference view,
    // so the viewer has to map it through the panel's 64-point offset.
    ImageViewer::ImageInfo info(int side = 375) {
        ImageViewer::ImageInfo i;
        i.image = square(side);
        i.referenceRect = picture->geometry();
        i.referenceView = panel;
        i.referenceCornerRadius = 4;
        return i;
    }
};

} // namespace

class TestImageViewer : public QObject {
    Q_OBJECT

private slots:
    void zoomsOutOfItsPlaceAndBackOnTap() {
        Scene s;
        Blue blue;
        // A QPointer lets the test see the viewer go once its deferred deletion runs after
        // dismissal.
        QPointer<ImageViewer> viewer = new ImageViewer(s.info());
        viewer->setOptionsDelegate(&blue);
        QSignalSpy shown(viewer.data(), &ImageViewer::didShow);
        QSignalSpy closed(viewer.data(), &ImageViewer::didDismiss);
        viewer->showFromViewController(s.screen);
        QCOMPARE(s.screen->presentedViewController(), viewer.data());
        QCOMPARE(viewer->geometry(), s.window.rect());
        // Starts exactly over the picture on the screen below ...
        QCOMPARE(viewer->imageView()->geometry(), QRect(270, 174, 80, 80));
        QVERIFY(viewer->isTransitioning());
        viewer->tap(); // ignored while it zooms
        viewer->finishTransition();
        QCOMPARE(shown.size(), 1);
        // ... and ends as wide as the window, in the middle.
        QCOMPARE(viewer->imageView()->geometry(), QRect(0, 146, 375, 375));
        QCOMPARE(viewer->imageViewBackgroundColor(), QColor(0, 122, 255));
        // Pixel (5, 5) lies in the transparent quarter-margin of the 375-point square, so the grab
        // shows the delegate's background there.
        QCOMPARE(viewer->imageView()->grab().toImage().pixelColor(5, 5), QColor(0, 122, 255));
        QCOMPARE(closed.size(), 0);

        // A tap once the viewer is shown starts the zoom back. didDismiss waits until
        // finishTransition ends it, and the picture returns to the window rectangle it started
        // from.
        viewer->tap();
        QVERIFY(viewer->isTransitioning());
        viewer->finishTransition();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(viewer->imageView()->geometry(), QRect(270, 174, 80, 80));
        QVERIFY(!s.screen->presentedViewController());
        // The viewer is only gone after deferred deletes are flushed, not at the end of the
        // transition.
        flushDeletes();
        QVERIFY(viewer.isNull());
    }

    void aClickOnTheViewerIsATap() {
        Scene s;
        auto* viewer = new ImageViewer(s.info(), false);
        QSignalSpy closed(viewer, &ImageViewer::didDismiss);
        viewer->showFromViewController(s.screen);
        viewer->finishTransition();
        // The click at (100, 40) is above the 375-point square, which starts at 146, so it lands
        // on the backdrop and still counts as a tap that dismisses.
        QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(100, 40));
        viewer->finishTransition();
        QCOMPARE(closed.size(), 1);
    }

    void placeGoneZoomsFromTheCentre() {
        Scene s;
        auto* viewer = new ImageViewer(s.info(200));
        delete s.panel; // the row scrolled away and was reused
        // Nulling the member keeps the scene from holding a pointer to the deleted panel.
        s.panel = nullptr;
        viewer->showFromViewController(s.screen);
        // With the reference view gone, the zoom starts from an empty rectangle instead of from
        // the row's place.
        QCOMPARE(viewer->imageView()->geometry().size(), QSize(0, 0));
        viewer->finishTransition();
        QCOMPARE(viewer->imageView()->geometry(), QRect(0, 146, 375, 375));
        // No finishTransition follows, so the test expects dismiss(false) to take the viewer off
        // the screen at once.
        viewer->dismiss(false);
        QVERIFY(!s.screen->presentedViewController());
    }

    // --- album --------------------------------------------------------------------------------

    void savingNeverReplacesAPicture() {
        QTemporaryDir dir;
        // The fake clock's default start gives a fixed time, so the name the album would choose
        // for that second can be built here first.
        const qint64 at = FakeClock::kDefaultStart;
        const QString stamp =
            QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("yyyyMMdd_HHmmss"));
        // Plants a file under that exact name before saving, so a save that picked the name would
        // have to replace this file.
        QFile existing(QDir(dir.path()).filePath(QStringLiteral("IMG_%1.png").arg(stamp)));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an earlier picture");
        existing.close();

        // Two saves with the same time must get names different from each other and from the
        // planted file, whose bytes are then read back unchanged.
        const QString first = PhotoAlbum::writeImage(square(40), dir.path(), at);
        const QString second = PhotoAlbum::writeImage(square(40), dir.path(), at);
        QVERIFY(!first.isEmpty() && !second.isEmpty() && first != second);
        QVERIFY(first != existing.fileName() && second != existing.fileName());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("an earlier picture"));
        // The transparent parts stay transparent.
        const QImage read(first);
        QCOMPARE(read.size(), QSize(40, 40));
        QCOMPARE(qAlpha(read.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(read.pixel(20, 20)), 255);
    }

    // Three cases: a usable folder, a plain file where the folder should be, and a null image.
    // Only the first is expected to save.
    void saveReportsOnTheMainThread_data() {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<bool>("nullImage");
        QTest::addColumn<bool>("ok");
        QTest::newRow("saved") << false << false << true;
        QTest::newRow("folder unusable") << true << false << false;
        QTest::newRow("no picture") << false << true << false;
    }
    void saveReportsOnTheMainThread() {
        QFETCH(bool, folderIsAFile);
        QFETCH(bool, nullImage);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        QString target = QDir(dir.path()).filePath(QStringLiteral("Pictures"));
        if (folderIsAFile) {
            QFile f(target);
            // Opening for writing creates an empty file at the path the album will be told to use
            // as its folder.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        PhotoAlbum::setDirectory(target);
        // result starts as the opposite of the expected outcome, so the later comparison only
        // passes if the callback set it.
        bool reported = false, result = !ok;
        QString file;
        QObject context;
        // The callback is tied to a local context object and must run on the application's main
        // thread, whichever thread did the writing.
        PhotoAlbum::saveImage(nullImage ? QImage() : square(20), &context,
                              [&](bool saved, const QString& path) {
                                  QCOMPARE(QThread::currentThread(), qApp->thread());
                                  reported = true;
                                  result = saved;
                                  file = path;
                              });
        // QTRY_VERIFY keeps the event loop turning until the report arrives or the wait times out.
        QTRY_VERIFY(reported);
        QCOMPARE(result, ok);
        // On failure, the reported path must not name an existing file.
        QCOMPARE(QFile::exists(file), ok);
        if (ok)
            QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(target).absoluteFilePath());
        // Resets the folder setting so later tests use the default.
        PhotoAlbum::setDirectory({});
    }
};

QTEST_MAIN(TestImageViewer)
#include "tst_ImageViewer.moc"
