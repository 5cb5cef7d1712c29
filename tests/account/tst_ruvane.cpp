// The QR code viewer's save button: spinner while the album writes, then the notice.
#include "account/Ruvane.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/PhotoAlbum.h"
#include "platform/uikit/Window.h"
#include "support/DeferredDeletes.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Only direct children of the window are counted, because the spinners are parented to the window
// itself and not to the viewer.
QList<ActivityIndicatorView*> spinners(QWidget* window) {
    return window->findChildren<ActivityIndicatorView*>(Qt::FindDirectChildrenOnly);
}
} // namespace

class TestRuvane : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> album;
    std::unique_ptr<Window> window;
    ViewController* screen = nullptr;
    Ruvane* viewer = nullptr;

private slots:
    // Each test gets a fresh temporary album folder and a visible key window with a root screen.
    // The viewer is already shown over it with its opening transition finished, so its buttons are
    // laid out and clickable. The picture is a transparent 375×375 image anchored to an 80×80 rect
    // on the screen.
    void init() {
        album = std::make_unique<QTemporaryDir>();
        PhotoAlbum::setDirectory(QDir(album->path()).filePath(QStringLiteral("Pictures")));
        window = std::make_unique<Window>();
        screen = new ViewController;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        ImageViewer::ImageInfo info;
        info.image = QImage(375, 375, QImage::Format_ARGB32_Premultiplied);
        info.image.fill(Qt::transparent);
        info.referenceRect = QRect(280, 100, 80, 80);
        info.referenceView = screen;
        viewer = new Ruvane(info);
        viewer->showFromViewController(screen);
        viewer->finishTransition();
    }
    // The root screen is detached and deleted before the window goes, and deferred deletes are
    // flushed so pending widgets go with it. The key window and album directory are then cleared
    // so the next test starts unset.
    void cleanup() {
        window->setRootViewController(nullptr);
        delete screen;
        window.reset();
        flushDeletes();
        Application::sharedApplication().setKeyWindow(nullptr);
        PhotoAlbum::setDirectory({});
    }

    void saveButtonSitsAtTheLowerRight() {
        QCOMPARE(viewer->baocunB()->text(), QStringLiteral("保存"));
        // The expected rect assumes a 375 by 667 window: the 80×30 button sits 110 from the right
        // edge and 50 from the bottom.
        QCOMPARE(viewer->baocunB()->geometry(), QRect(375 - 110, 667 - 50, 80, 30));
        QVERIFY(viewer->baocunB()->isVisible());
    }

    void savingShowsSpinnerThenNotice_data() {
        QTest::addColumn<bool>("albumUsable");
        QTest::addColumn<QString>("notice");
        QTest::newRow("saved") << true << "图片保存成功!";
        QTest::newRow("refused") << false << "图片保存失败!";
    }
    void savingShowsSpinnerThenNotice() {
        QFETCH(bool, albumUsable);
        QFETCH(QString, notice);
        // For the refused case a plain file takes the path where the Pictures folder would be, so
        // the album cannot create its folder and the save fails.
        if (!albumUsable) {
            QFile blocker(QDir(album->path()).filePath(QStringLiteral("Pictures")));
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        }
        // The spinner starts centred on the window at (187, 333). Once the save ends, the 150×30
        // notice appears around the same centre and the spinner is gone after deferred deletes
        // run. With the clock stepped by hand, the notice survives kNoticeMs − 1 ms but not
        // kNoticeMs.
        FakeClockScope clock;
        QTest::mouseClick(viewer->baocunB(), Qt::LeftButton);
        QVERIFY(viewer->indicatorView());
        QCOMPARE(viewer->indicatorView()->parentWidget(), window.get());
        QVERIFY(viewer->indicatorView()->isAnimating());
        QCOMPARE(viewer->indicatorView()->geometry().center(), QPoint(187, 333));

        QTRY_VERIFY(Ruvane::notice());
        QCOMPARE(Ruvane::notice()->text(), notice);
        QCOMPARE(Ruvane::notice()->parentWidget(), window.get());
        QCOMPARE(Ruvane::notice()->geometry(), QRect(187 - 75, 333 - 15, 150, 30));
        flushDeletes();
        QVERIFY(spinners(window.get()).isEmpty());
        const QStringList saved = QDir(album->path() + "/Pictures").entryList(QDir::Files);
        QCOMPARE(saved.size(), albumUsable ? 1 : 0);

        clock->advance(Ruvane::kNoticeMs - 1);
        flushDeletes();
        QVERIFY(Ruvane::notice());
        clock->advance(1);
        flushDeletes();
        QVERIFY(!Ruvane::notice());
    }

    // A second tap while the first save runs: each save takes its own spinner away.
    void repeatedSavesLeaveNoSpinnerTurning() {
        // Two saves back to back put two spinners on the window at once and both files land. The
        // polled lambda flushes deferred deletes before each check, so spinners already scheduled
        // for deletion count as gone.
        viewer->baocuntupian();
        viewer->baocuntupian();
        QCOMPARE(spinners(window.get()).size(), 2);
        QTRY_COMPARE(QDir(album->path() + "/Pictures").entryList(QDir::Files).size(), 2);
        auto noneLeft = [this] {
            flushDeletes();
            return spinners(window.get()).isEmpty();
        };
        QTRY_VERIFY(noneLeft());
    }

    // Closing the viewer before the album answers still clears the spinner and tells the user.
    void closingWhileSavingStillReports() {
        // dismiss(false) closes the viewer without animation while the save is still pending. The
        // success notice still appears afterwards and no spinner remains.
        viewer->baocuntupian();
        viewer->dismiss(false);
        flushDeletes();
        QTRY_VERIFY(Ruvane::notice());
        QCOMPARE(Ruvane::notice()->text(), QStringLiteral("图片保存成功!"));
        flushDeletes();
        QVERIFY(spinners(window.get()).isEmpty());
    }
};

QTEST_MAIN(TestRuvane)
#include "tst_ruvane.moc"
