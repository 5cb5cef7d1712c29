/*
 * Checks ImageLoader against a FakeBackend that serves fixed replies and records every request. A
 * picture is fetched once, then served from a memory cache and from a disk cache whose writes
 * finish off the main thread. init gives every test a fresh backend and loader, an empty
 * AppConfig, and a cache directory named after the test, so files never carry over between tests.
 * The tests cover which addresses may be fetched, failures, the disk cap and its eviction order
 * under a fake clock, the picture size limit, redirects, and views that are reused or deleted
 * while a reply is held.
 */
#include "platform/foundation/AppConfig.h"
#include "platform/net/ImageLoader.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"

#include <QBuffer>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A square of one colour, so reading pixel (0,0) after decoding tells which file was served.
QByteArray png(const QColor& c, int side = 8) {
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
// A picture of about `side`² × 3 bytes that PNG cannot shrink much.
QByteArray noisyPng(int seed, int side = 64) {
    QImage img(side, side, QImage::Format_RGB32);
    // The seed sets the start state: the same seed gives the same bytes, and different seeds give
    // different pictures.
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < side; ++y)
        for (int col = 0; col < side; ++col) {
            x = x * 1664525u + 1013904223u;
            img.setPixel(col, y, x >> 8);
        }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
// Reads the top-left pixel of the label's pixmap, enough to tell single-colour pictures apart.
QColor colourOf(const QLabel& label) { return label.pixmap().toImage().pixelColor(0, 0); }
} // namespace

class ImageLoaderTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<ImageLoader> m_loader;

    QString url(const QString& path) const { return m_backend->baseUrl() + path; }
    // Counts the requests that reached the backend for a path; a count that does not grow means a
    // cache answered.
    int hits(const QString& path) const {
        int n = 0;
        for (const auto& r : m_backend->requests())
            n += r.path == path;
        return n;
    }
    // Waits for one download's outcome.
    std::pair<QImage, bool> download(const QString& address) {
        // The optional stays empty until the callback runs. QTRY_VERIFY spins the event loop until
        // then or until its timeout. It sits in a lambda because on failure it returns from a void
        // function, while download returns a pair.
        std::optional<std::pair<QImage, bool>> result;
        m_loader->downloadImage(address, [&](const QImage& img, bool ok) { result = {img, ok}; });
        [&] { QTRY_VERIFY(result.has_value()); }();
        // After a timeout this gives a null image and false.
        return result.value_or(std::pair<QImage, bool>{});
    }

private slots:
    void init() {
        // Default limits unless a test sets its own.
        AppConfig::instance().setValues({});
        m_backend = std::make_unique<FakeBackend>();
        m_loader = std::make_unique<ImageLoader>();
        m_loader->setCacheDirectory(m_dir.filePath(QString("images-%1").arg(QTest::currentTestFunction())));
        m_backend->serve("/red.png", png(Qt::red), "image/png");
        m_backend->serve("/blue.png", png(Qt::blue), "image/png");
        m_backend->serve("/text", QByteArray("not a picture"), "text/html");
    }

    void secondLoadComesFromTheCachesAndClearingEmptiesBoth() {
        auto [img, ok] = download(url("/red.png"));
        QVERIFY(ok);
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(hits("/red.png"), 1);
        QVERIFY(!m_loader->imageFromMemory(url("/red.png")).isNull());
        QTRY_COMPARE(m_loader->pendingDiskWrites(), 0); // written off the main thread
        QVERIFY(m_loader->isOnDisk(url("/red.png")));
        QVERIFY(m_loader->diskSize() > 0);

        QLabel label;
        bool done = false;
        // With the picture in memory, setImage calls back before returning, so no waiting is
        // needed.
        m_loader->setImage(&label, url("/red.png"), {}, [&](const QImage&, bool ok) { done = ok; });
        QVERIFY(done); // from memory, at once
        QCOMPARE(colourOf(label), QColor(Qt::red));

        m_loader->clearMemory();
        QVERIFY(m_loader->imageFromMemory(url("/red.png")).isNull());
        QVERIFY(download(url("/red.png")).second); // from disk
        // The count is still 1, so the disk copy answered.
        QCOMPARE(hits("/red.png"), 1);

        m_loader->clearMemory();
        // Both caches must be cleared, or one of them would still answer without a request.
        m_loader->clearDisk();
        QCOMPARE(m_loader->diskSize(), 0);
        QCOMPARE(m_loader->diskCount(), 0);
        QVERIFY(m_loader->imageFromDisk(url("/red.png")).isNull());
        QVERIFY(download(url("/red.png")).second);
        QCOMPARE(hits("/red.png"), 2); // both caches were empty
    }

    // Only http or https addresses with a host may be fetched; every other form is refused.
    void onlyWebAddressesAreFetched_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x.png";
        QTest::newRow("data") << "data:image/png;base64,AAAA";
        QTest::newRow("empty") << "";
        QTest::newRow("no host") << "http:///x.png";
        QTest::newRow("relative") << "scm/attached/x.png";
    }
    void onlyWebAddressesAreFetched() {
        QFETCH(QString, address);
        QLabel label;
        QPixmap placeholder(4, 4);
        placeholder.fill(Qt::green);
        std::optional<bool> outcome;
        m_loader->setImage(&label, address, placeholder,
                           [&](const QImage&, bool ok) { outcome = ok; });
        QCOMPARE(outcome, std::optional<bool>(false)); // answered at once
        QCOMPARE(colourOf(label), QColor(Qt::green));
        // Refused before any download starts, not after a failed request.
        QCOMPARE(m_loader->downloadsStarted(), 0);
        QVERIFY(m_backend->requests().isEmpty());
    }

    void failuresKeepThePlaceholderAndCacheNothing_data() {
        QTest::addColumn<QString>("path");
        // A 404 and a body that is not an image both count as failures.
        QTest::newRow("404") << "/missing.png";
        QTest::newRow("not an image") << "/text";
    }
    void failuresKeepThePlaceholderAndCacheNothing() {
        QFETCH(QString, path);
        QLabel label;
        QPixmap placeholder(4, 4);
        placeholder.fill(Qt::green);
        std::optional<bool> outcome;
        m_loader->setImage(&label, url(path), placeholder,
                           [&](const QImage&, bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QCOMPARE(colourOf(label), QColor(Qt::green));
        // Nothing reaches the disk cache after a failure.
        QCOMPARE(m_loader->diskCount(), 0);
        // The failure is not remembered, so the second try goes to the backend again.
        QVERIFY(!download(url(path)).second);
        QCOMPARE(hits(path), 2); // a failure is asked again next time
    }

    // Over the configured cap, the pictures used longest ago leave the disk cache first.
    void diskCacheStaysUnderItsCap() {
        // The fake clock is advanced by 1000 after each fetch, so every use gets a distinct, later
        // time.
        FakeClockScope clock;
        QList<QByteArray> pictures;
        for (int i = 0; i < 4; ++i) {
            pictures << noisyPng(i);
            m_backend->serve(QString("/p%1.png").arg(i), pictures.last(), "image/png");
        }
        // For example, a 12,300-byte picture gives a cap of 30,750 bytes: room for two noisy
        // pictures of about that size but not three.
        const qint64 cap = pictures[0].size() * 5 / 2; // room for two pictures
        AppConfig::instance().setValues({{AppConfig::kImageCacheBytes, cap}});
        auto fetch = [&](int i) {
            QVERIFY(download(url(QString("/p%1.png").arg(i))).second);
            QTRY_COMPARE(m_loader->pendingDiskWrites(), 0);
            clock->advance(1000);
        };
        fetch(0);
        fetch(1);
        m_loader->clearMemory();
        fetch(0); // read from disk: now the more recently used of the two
        QCOMPARE(hits("/p0.png"), 1);
        // p1's last use is now older than p0's re-read from disk, so p1 is evicted.
        fetch(2); // p1 goes
        QVERIFY(m_loader->diskSize() <= cap);
        QCOMPARE(m_loader->diskCount(), 2);
        QVERIFY(m_loader->isOnDisk(url("/p0.png")));
        QVERIFY(!m_loader->isOnDisk(url("/p1.png")));
        QVERIFY(m_loader->isOnDisk(url("/p2.png")));
        // p0 was last used before p2, so it is the one evicted now.
        fetch(3);
        QVERIFY(m_loader->diskSize() <= cap);
        QVERIFY(!m_loader->isOnDisk(url("/p0.png")));
    }

    // A picture over the size limit is refused, whether its length is declared or not.
    void aPictureOverTheLimitIsRefused() {
        const QByteArray big = noisyPng(7);
        m_backend->serve("/big.png", big, "image/png");
        // A limit one byte below the picture's size refuses it, and a limit equal to the size
        // accepts it, so the limit is inclusive.
        AppConfig::instance().setValues({{AppConfig::kMaxPictureBytes, big.size() - 1}});
        QVERIFY(!download(url("/big.png")).second);
        AppConfig::instance().setValues({{AppConfig::kMaxPictureBytes, big.size()}});
        QVERIFY(download(url("/big.png")).second);
        QCOMPARE(ImageLoader::maxPictureBytes() , big.size());
        // With no values configured, the defaults are 20 MiB per picture and 100 MiB for the disk
        // cache.
        AppConfig::instance().setValues({});
        QCOMPARE(ImageLoader::maxPictureBytes(), 20 * 1024 * 1024);
        QCOMPARE(ImageLoader::diskCapacity(), 100 * 1024 * 1024);
    }

    // Pictures may follow a redirect to another web address, never out of http(s).
    void redirectsStayOnTheWeb_data() {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("ok");
        QTest::newRow("to http") << QByteArray("/red.png") << true;
        QTest::newRow("to file") << QByteArray("file:///etc/hostname") << false;
        QTest::newRow("to ftp") << QByteArray("ftp://127.0.0.1/red.png") << false;
    }
    void redirectsStayOnTheWeb() {
        QFETCH(QByteArray, location);
        QFETCH(bool, ok);
        // A path is made absolute on the fake backend, so that redirect stays on http. The other
        // rows point away from the web.
        const QByteArray target =
            location.startsWith('/') ? url(QString::fromLatin1(location)).toLatin1() : location;
        // A 302 reply whose Location header gives the target.
        m_backend->serve("/moved.png", FakeReply::httpStatus(302).withHeader("Location", target));
        QCOMPARE(download(url("/moved.png")).second, ok);
    }

    void aReusedViewKeepsItsNewestAddress() {
        // A held reply is not answered until releaseAll, which keeps this download running while
        // the label is pointed elsewhere.
        m_backend->serve("/slow.png", FakeReply::raw(png(Qt::red), "image/png").held());
        QLabel label;
        m_loader->setImage(&label, url("/slow.png"));
        // Waits until the slow request has reached the backend before the label is given a new
        // address.
        QTRY_COMPARE(m_backend->heldCount(), 1);
        bool blueDone = false;
        m_loader->setImage(&label, url("/blue.png"), {}, [&](const QImage&, bool ok) { blueDone = ok; });
        QTRY_VERIFY(blueDone);
        QCOMPARE(colourOf(label), QColor(Qt::blue));

        std::optional<bool> slowDownload;
        // A direct download of the same address waits on the held request, so its callback shows
        // when the late reply has been handled.
        m_loader->downloadImage(url("/slow.png"), [&](const QImage&, bool ok) { slowDownload = ok; });
        m_backend->releaseAll();
        QTRY_VERIFY(slowDownload.has_value());
        QCOMPARE(colourOf(label), QColor(Qt::blue)); // the late red picture is not applied
        QCOMPARE(hits("/slow.png"), 1); // the second ask joined the running download
    }

    void aViewThatGoesAwayIsNotTouched() {
        m_backend->serve("/slow.png", FakeReply::raw(png(Qt::red), "image/png").held());
        // The label is on the heap so it can be deleted while its download is still held.
        auto* label = new QLabel;
        int calls = 0;
        m_loader->setImage(label, url("/slow.png"), {}, [&](const QImage&, bool) { ++calls; });
        QTRY_COMPARE(m_backend->heldCount(), 1);
        delete label;
        std::optional<bool> other;
        // This download joins the held one, so its answer marks when the reply has been processed.
        m_loader->downloadImage(url("/slow.png"), [&](const QImage&, bool ok) { other = ok; });
        m_backend->releaseAll();
        QTRY_VERIFY(other.has_value());
        // The deleted view's callback never runs.
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(ImageLoaderTest)
#include "tst_ImageLoader.moc"
