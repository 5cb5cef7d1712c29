/*
 * Loads pictures by address through three tiers in order: the in-memory QCache keyed by the fully
 * encoded address, a disk file named after the SHA-1 of that key, and one network download shared
 * by every waiter on the key. request() tries the caches first and delivers at once, before it
 * returns, on a hit; on a miss it queues the Waiter in m_pending, and only the first waiter for a
 * key starts the GET. finished() decodes the body, stores it in both caches and passes the outcome
 * to each queued waiter through deliver(). deliver() drops waiters whose context died or whose
 * view has asked again since, which m_viewTickets tracks. Disk writes and trimming run as a
 * background task that m_diskWrites counts.
 */
#include "platform/net/ImageLoader.h"

#include "platform/foundation/AppConfig.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/net/TransferGuard.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
// The cache's cost unit is KiB (see remember()), so this caps the decoded pictures held at 65536
// KiB in total.
constexpr int kMemoryKiB = 64 * 1024; // 64 MiB of decoded pictures
constexpr int kTimeoutMs = 30000; // without a byte for this long a download fails
constexpr const char* kSuffix = ".img";

// Sets a cache file's time to when it was last used: the trim keeps the newest.
void stamp(const QString& file, const QDateTime& used) {
    // A QFile must be open for setFileTime to work; a read-only open is enough, and a file that
    // cannot be opened keeps its old time.
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        f.setFileTime(used, QFileDevice::FileModificationTime);
}

// Removes the least recently used pictures until the folder holds at most capacity bytes.
void trimToCapacity(const QString& dir, qint64 capacity) {
    // The running total keeps counting after the capacity is passed, so every older file goes too.
    // Example: capacity 100 with files of 60, 30 and 20 bytes, newest first, gives totals 60, 90
    // and 110, and only the 20-byte file is removed.
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*") + kSuffix},
                                                        QDir::Files, QDir::Time); // newest first
    qint64 kept = 0;
    for (const QFileInfo& file : files) {
        kept += file.size();
        if (kept > capacity)
            QFile::remove(file.filePath());
    }
}

} // namespace

ImageLoader& ImageLoader::shared() {
    // Created on first use and never deleted, so it stays alive for the rest of the process.
    static ImageLoader* loader = new ImageLoader;
    return *loader;
}

ImageLoader::ImageLoader(QObject* parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_memory(kMemoryKiB) {}

bool ImageLoader::isFetchable(const QString& address) {
    // The address is trimmed first. It must be valid, use the http or https scheme in any letter
    // case, and name a host.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

QString ImageLoader::keyFor(const QString& address) {
    // Two spellings that encode to the same text share one memory entry, one disk file and one
    // pending download.
    return QUrl(address.trimmed()).toString(QUrl::FullyEncoded);
}

QString ImageLoader::cacheDirectory() const {
    return m_dir.isEmpty() ? Paths::cacheDir() + QStringLiteral("/images") : m_dir;
}

QString ImageLoader::fileFor(const QString& key) const {
    // The 40 hex digits of the SHA-1 make a file name that is safe for any address.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return cacheDirectory() + '/' + QString::fromLatin1(hash) + QLatin1String(kSuffix);
}

qint64 ImageLoader::maxPictureBytes() {
    return AppConfig::instance().number(QLatin1String(AppConfig::kMaxPictureBytes),
                                        kDefaultMaxPictureBytes);
}

qint64 ImageLoader::diskCapacity() {
    return AppConfig::instance().number(QLatin1String(AppConfig::kImageCacheBytes),
                                        kDefaultDiskCapacity);
}

QImage ImageLoader::imageFromMemory(const QString& address) const {
    if (const QImage* img = m_memory.object(keyFor(address)))
        return *img;
    return {};
}

QImage ImageLoader::imageFromDisk(const QString& address) const {
    if (!isFetchable(address))
        return {};
    bool ok = false;
    const QByteArray bytes = AtomicFile::read(fileFor(keyFor(address)), &ok);
    return ok ? QImage::fromData(bytes) : QImage();
}

bool ImageLoader::isOnDisk(const QString& address) const {
    return isFetchable(address) && QFileInfo::exists(fileFor(keyFor(address)));
}

void ImageLoader::remember(const QString& key, const QImage& image) {
    // Every picture costs at least 1 KiB, so even tiny ones count toward the 64 MiB cap and can be
    // evicted.
    const int kib = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_memory.insert(key, new QImage(image), kib);
}

void ImageLoader::setImage(QLabel* view, const QString& address, const QPixmap& placeholder,
                           Completion done) {
    if (!view)
        return;
    view->setPixmap(placeholder);
    // The label may be destroyed before the download ends; the guarded pointer turns the late
    // apply into a no-op.
    QPointer<QLabel> target(view);
    load(view, address, [target](const QImage& img) {
        if (target)
            target->setPixmap(QPixmap::fromImage(img));
    }, std::move(done));
}

void ImageLoader::setImage(QAbstractButton* button, const QString& address,
                           const QPixmap& placeholder, Completion done) {
    if (!button)
        return;
    button->setIcon(QIcon(placeholder));
    QPointer<QAbstractButton> target(button);
    load(button, address, [target](const QImage& img) {
        if (target)
            target->setIcon(QIcon(QPixmap::fromImage(img)));
    }, std::move(done));
}

void ImageLoader::load(QObject* view, const QString& address, Apply apply, Completion done) {
    Waiter w;
    w.apply = std::move(apply);
    w.done = std::move(done);
    request(view, address, std::move(w));
}

void ImageLoader::cancel(QObject* view) {
    if (m_viewTickets.contains(view))
        m_viewTickets[view] = 0; // no waiter carries ticket 0
}

void ImageLoader::downloadImage(const QString& address, Completion done, QObject* context) {
    Waiter w;
    w.done = std::move(done);
    w.context = context;
    w.hasContext = context != nullptr;
    request(nullptr, address, std::move(w));
}

void ImageLoader::request(QObject* view, const QString& address, Waiter w) {
    if (view) {
        // Tickets only grow, so a view's latest request always carries the largest ticket and the
        // only one that deliver() still honours.
        w.ticket = m_nextTicket++;
        w.context = view;
        w.hasContext = true;
        // The destroyed hook is installed once per view and removes its entry. value() then yields
        // 0, which silences any late waiter.
        if (!m_viewTickets.contains(view))
            connect(view, &QObject::destroyed, this, [this, view] { m_viewTickets.remove(view); });
        m_viewTickets.insert(view, w.ticket);
    }
    // An address that cannot be fetched fails at once, before this returns. The placeholder stays,
    // because apply only runs on success.
    if (!isFetchable(address)) {
        deliver(w, {}, false);
        return;
    }
    const QString key = keyFor(address);
    if (const QImage* img = m_memory.object(key)) {
        deliver(w, *img, true);
        return;
    }
    bool ok = false;
    const QByteArray bytes = AtomicFile::read(fileFor(key), &ok);
    if (ok) {
        const QImage img = QImage::fromData(bytes);
        if (!img.isNull()) {
            // The file's time is refreshed so that trimToCapacity, which keeps the newest times,
            // treats this picture as recently used.
            stamp(fileFor(key), Clock::instance().now()); // used now: the trim keeps it longer
            remember(key, img);
            deliver(w, img, true);
            return;
        }
        // The file was read but did not decode. Removing it lets the download below write a fresh
        // copy.
        QFile::remove(fileFor(key)); // a damaged file is fetched again
    }
    auto& waiters = m_pending[key];
    waiters.append(std::move(w));
    // Only the first waiter for a key sends a request; the others wait in the same list and are
    // served from the same reply.
    if (waiters.size() > 1)
        return; // the download under way serves this one too
    QNetworkRequest req{QUrl(key)};
    // Pictures may be served from elsewhere, but never from http once https was asked for.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_nam->get(req);
    // The guard gives the reply its stall timeout and the picture size limit; takeBody() hands
    // over what it received.
    TransferGuard* guard = TransferGuard::watch(reply, kTimeoutMs, maxPictureBytes());
    ++m_downloadsStarted;
    connect(reply, &QNetworkReply::finished, this,
            [this, key, reply, guard] { finished(key, reply, guard->takeBody()); });
}

void ImageLoader::finished(const QString& key, QNetworkReply* reply, const QByteArray& body) {
    // deleteLater defers the deletion, so the reply can still be queried below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString scheme = reply->url().scheme().toLower();
    QImage img;
    QByteArray bytes;
    // reply->url() is the address after any redirects, so this also checks the final scheme. A
    // non-2xx status or a transport error leaves img null.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
        (scheme == "http" || scheme == "https")) {
        bytes = body;
        img = QImage::fromData(bytes);
    }
    const bool ok = !img.isNull();
    if (ok) {
        // The downloaded bytes go to disk as they came, not re-encoded, so a disk hit decodes
        // exactly what the server sent.
        storeOnDisk(key, bytes);
        remember(key, img);
    }
    // take() clears the pending entry before any callback runs. A callback that asks for the same
    // address again therefore gets a fresh look-up, which now hits memory.
    QList<Waiter> waiters = m_pending.take(key);
    for (Waiter& w : waiters)
        deliver(w, img, ok);
}

void ImageLoader::storeOnDisk(const QString& key, const QByteArray& bytes) {
    // Writing and syncing a picture would hold the window: it happens on the pool.
    const QString dir = cacheDirectory();
    const QString file = fileFor(key);
    const qint64 capacity = diskCapacity();
    const QDateTime used = Clock::instance().now();
    ++m_diskWrites;
    // The values are captured by copy, so the task never touches the loader's members. Only the
    // completion updates m_diskWrites.
    dispatch::background(
        this,
        [dir, file, bytes, capacity, used] {
            QDir().mkpath(dir);
            // The cache is trimmed only after a successful write; a failed write leaves the folder
            // as it was.
            if (AtomicFile::write(file, bytes)) {
                stamp(file, used);
                trimToCapacity(dir, capacity);
            }
            return QVariant();
        },
        [this](const QVariant&) { --m_diskWrites; });
}

void ImageLoader::deliver(Waiter& w, const QImage& image, bool ok) {
    // A null QPointer looks the same whether no context was given or the context died; hasContext
    // tells these cases apart.
    if (w.hasContext && !w.context)
        return; // its view or owner is gone
    if (w.ticket != 0) {
        QObject* view = w.context.data();
        // A view that was cancelled or destroyed yields 0 here, and a view that asked again yields
        // a newer ticket; in both cases this waiter is dropped.
        if (m_viewTickets.value(view) != w.ticket)
            return; // the view asked for another address since
    }
    // apply runs only on success, so a failure leaves the placeholder in place; done hears every
    // outcome.
    if (ok && w.apply)
        w.apply(image);
    if (w.done)
        w.done(image, ok);
}

qint64 ImageLoader::diskSize() const {
    qint64 total = 0;
    // Only files with the cache suffix are counted, so other files in the folder are ignored.
    QDirIterator it(cacheDirectory(), {QStringLiteral("*") + kSuffix}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

int ImageLoader::diskCount() const {
    return int(QDir(cacheDirectory()).entryList({QStringLiteral("*") + kSuffix}, QDir::Files).size());
}

void ImageLoader::clearMemory() { m_memory.clear(); }

void ImageLoader::clearDisk() {
    QDir dir(cacheDirectory());
    // Only the cache's own files are removed. The memory cache and any downloads under way are
    // left alone.
    for (const QString& f : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files))
        dir.remove(f);
}
