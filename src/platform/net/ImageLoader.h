#pragma once
// Pictures by address, with a memory and a disk cache. A view gets its placeholder at once and
// the picture when it is there; a view that was handed another address in the meantime keeps
// the newer one. Loads of one address share one download. Only http and https addresses are
// fetched; anything else leaves the placeholder and reports failure without touching the
// network. A picture larger than maxPictureBytes() or a download that stalls for 30 s fails.
// The disk cache lives under the data folder's caches; pictures are written to it off the
// main thread, and the least recently used ones leave it beyond diskCapacity().
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QAbstractButton;
class QNetworkAccessManager;
class QNetworkReply;

class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage& image, bool ok)>;
    using Apply = std::function<void(const QImage& image)>;

    static ImageLoader& shared();
    explicit ImageLoader(QObject* parent = nullptr);

    // An image view: shows the placeholder now, the picture (scaled to the label when it
    // scales its contents) once loaded. `done` (optional) hears the outcome.
    void setImage(QLabel* view, const QString& address, const QPixmap& placeholder = {},
                  Completion done = {});
    void setImage(QAbstractButton* button, const QString& address,
                  const QPixmap& placeholder = {}, Completion done = {});
    // Any other view: `apply` is called with the picture while `view` lives and still wants
    // this address.
    void load(QObject* view, const QString& address, Apply apply, Completion done = {});
    // Forgets what `view` waits for.
    void cancel(QObject* view);

    // Downloads (or takes from the caches) and calls done once, on the main thread.
    void downloadImage(const QString& address, Completion done, QObject* context = nullptr);

    // Cache look-ups without the network.
    QImage imageFromMemory(const QString& address) const;
    QImage imageFromDisk(const QString& address) const;
    bool isOnDisk(const QString& address) const;

    qint64 diskSize() const;   // bytes of the disk cache
    int diskCount() const;     // files of the disk cache
    void clearMemory();
    void clearDisk();

    static bool isFetchable(const QString& address);
    static constexpr qint64 kDefaultMaxPictureBytes = 20 * 1024 * 1024;
    static constexpr qint64 kDefaultDiskCapacity = 100 * 1024 * 1024;
    // Configuration "max_picture_bytes" and "image_cache_bytes", or the defaults above.
    static qint64 maxPictureBytes();
    static qint64 diskCapacity();
    int pendingDiskWrites() const { return m_diskWrites; } // pictures on their way to disk
    QString cacheDirectory() const; // <data>/caches/images unless set
    void setCacheDirectory(const QString& dir) { m_dir = dir; }
    int downloadsStarted() const { return m_downloadsStarted; }

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        quint64 ticket = 0; // the view's request this waiter belongs to (0: not a view)
        Apply apply;
        Completion done;
    };
    static QString keyFor(const QString& address);
    QString fileFor(const QString& key) const;
    void request(QObject* view, const QString& address, Waiter waiter);
    void finished(const QString& key, QNetworkReply* reply, const QByteArray& body);
    void deliver(Waiter& w, const QImage& image, bool ok);
    void remember(const QString& key, const QImage& image);
    void storeOnDisk(const QString& key, const QByteArray& bytes);

    QNetworkAccessManager* m_nam;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_pending;
    QHash<QObject*, quint64> m_viewTickets;
    quint64 m_nextTicket = 1;
    QString m_dir;
    int m_downloadsStarted = 0;
    int m_diskWrites = 0;
};
