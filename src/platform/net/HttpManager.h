#pragma once
// The one HTTP layer of the back-end client and of the WeChat calls.
//
// GETs and form POSTs run as queued operations that cancelAllOperationHttp() ends (each one
// then reports failure). Uploads and downloads start at once outside that queue;
// cancelAllTransfers() ends them. Every reply is accepted only for status 200-299 with a body
// that parses to a JSON object; everything else reaches the caller as (false, {}). The
// back-end does not redirect: a redirected call is a failure. A reply body over
// maxReplyBytes() is refused, and a transfer fails once nothing moved for its timeout (the
// time restarts with every byte sent or received). Completions run on the main thread, at
// most once; a large reply is parsed off the main thread first.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class Reachability;
class SystemReachability;
class UrlCache;
class HttpOperation;

using HttpComplete = std::function<void(bool ok, const QJsonObject& reply)>;
using HttpProgress = std::function<void(qint64 done, qint64 total)>;

// The cookie store shared by every request; public so the layer can empty it and tests can
// look inside.
class CookieStore : public QNetworkCookieJar {
    Q_OBJECT
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookies() const { return allCookies(); }
    void deleteAllCookies();
};

// The shared URL cache: replies of cached GETs by full address (query included), in memory,
// least recently used entries dropped beyond the capacity.
class UrlCache {
public:
    explicit UrlCache(qint64 capacityBytes) : m_capacity(capacityBytes) {}
    void store(const QString& url, const QByteArray& body);
    QByteArray lookup(const QString& url); // empty when absent
    void removeAll();
    // Counts removeAll() calls: a reply to a request sent before the last one is not stored.
    quint64 generation() const { return m_generation; }
    qint64 capacity() const { return m_capacity; }
    qint64 size() const { return m_size; }

private:
    qint64 m_capacity;
    qint64 m_size = 0;
    quint64 m_tick = 0;
    quint64 m_generation = 0;
    struct Entry {
        QByteArray body;
        quint64 used;
    };
    QHash<QString, Entry> m_entries;
};

class HttpManager : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMemoryCacheCapacity = 52428800; // 50 MiB
    static constexpr qint64 kShortTimeoutMs = 30000;
    static constexpr qint64 kLongTimeoutMs = 100000;  // while the slow partner list loads
    static constexpr qint64 kUploadTimeoutMs = 60000; // uploads and downloads
    static constexpr qint64 kDefaultMaxReplyBytes = 16 * 1024 * 1024;
    // Replies larger than this are parsed on the pool, not on the main thread.
    static constexpr qint64 kBackgroundParseBytes = 256 * 1024;

    static HttpManager& defaultManager();

    // Queued requests. Parameters are encoded by getRequestBodyWithParams().
    void getRequestToUrl(const QString& url, const QVariantMap& params, HttpComplete complete);
    // A GET that, while the network is unreachable, is answered from the URL cache.
    void getCacheToUrl(const QString& url, const QVariantMap& params, HttpComplete complete);
    void postRequestToUrl(const QString& url, const QVariantMap& params, HttpComplete complete);
    // Cache first: a cached reply answers without sending; otherwise as getCacheToUrl().
    void localCacheToUrl(const QString& url, const QVariantMap& params, HttpComplete complete);

    // Multipart POST started at once, outside the queue. Each element of files is a map:
    //   "file": QByteArray (sent as is) or QImage (sent as JPEG, quality 0.5); anything else,
    //           a path or URL text included, is refused and adds no part
    //   "key":  form field name (default "file"); "name": file name; "type": MIME type
    //           (default "image/jpeg")
    QNetworkReply* uploadToUrl(const QString& url, const QVariantMap& params,
                               const QVariantList& files, HttpProgress process,
                               HttpComplete complete);
    QNetworkReply* uploadToUrl(const QString& url, const QVariantMap& params,
                               const QVariantList& files, HttpComplete complete);

    // A POST of a body the caller built (the picture upload's fixed multipart form), started
    // at once outside the queue with the upload's timeout; ended by cancelAllTransfers().
    // When the request's attribute QNetworkRequest::User holds an HTTP status, only that
    // status is accepted (otherwise any of 200-299).
    QNetworkReply* sendUpload(QNetworkRequest request, const QByteArray& body,
                              HttpProgress process, HttpComplete complete);

    // GET of raw bytes into filePath (through filePath + ".tmp", put in place by one rename
    // once every byte is written); a text/html or JSON reply is a server message: parsed and
    // handed over instead of being saved. A failure leaves the file that was there.
    QNetworkReply* downloadFromUrl(const QString& url, const QVariantMap& params,
                                   const QString& filePath, HttpProgress process,
                                   HttpComplete complete);
    QNetworkReply* downloadFromUrl(const QString& url, const QString& filePath,
                                   HttpComplete complete);

    // Ends every queued request; each reports (false, {}). Uploads and downloads go on.
    void cancelAllOperationHttp();
    // Ends the queued requests sent inside a RequestOwner scope of `owner` without calling
    // their completions (nobody is left to hear them); it happens by itself when the owner
    // is destroyed.
    void cancelRequestsOf(const QObject* owner);
    int queuedOperationCount() const { return int(m_queue.size()); }
    // Ends every running upload and download (a sign-out); each reports (false, {}).
    void cancelAllTransfers();
    int runningTransferCount() const { return int(m_transfers.size()); }

    // The largest reply body accepted (configuration "max_reply_bytes", default 16 MiB).
    static qint64 maxReplyBytes();

    // Dates become milliseconds since 1970, maps and lists their JSON text; the rest is kept.
    static QVariantMap getRequestBodyWithParams(const QVariantMap& params);
    // The text a value travels as (after getRequestBodyWithParams): strings as they are,
    // numbers in plain decimal.
    static QString valueText(const QVariant& value);
    // "k=v&k2=v2", keys sorted, every key and value percent-encoded as UTF-8.
    static QByteArray queryString(const QVariantMap& encodedParams);

    // 0 unreachable, 1 Wi-Fi, 2 mobile data.
    static int networkStatus();
    Reachability* reachability() const;
    void setReachability(Reachability* reachability); // not owned; nullptr = the system's
    // Follows the network's changes from now on (the launch calls it once the first frame is
    // on screen; otherwise the first request does).
    void watchReachability();

    // Whether GETs and POSTs get the long timeout; asked at every request (the application
    // installs the partner-list flag here).
    void setLongTimeoutProvider(std::function<bool()> provider);
    qint64 currentRequestTimeoutMs() const;

    CookieStore* cookieStore() const { return m_cookies; }
    UrlCache& urlCache() { return m_cache; }
    void removeAllCachedResponses() { m_cache.removeAll(); }
    QNetworkAccessManager* networkAccessManager() const { return m_nam; }
    // A POST that reaches the server at most once: when the connection breaks before the
    // answer it fails instead of being sent again (an order must never be placed twice).
    QNetworkReply* postOnce(QNetworkRequest request, const QByteArray& body);

    // Parses a reply body: a JSON object, or nothing (ok = false) for anything else.
    static QJsonObject dictionaryWithData(const QByteArray& body, bool* ok);

private:
    HttpManager();
    void requestToUrl(const QString& url, const QByteArray& method, bool useCache,
                      const QVariantMap& params, HttpComplete complete);
    void finishQueued(HttpOperation* op, bool ok, const QJsonObject& reply);
    void cancel(HttpOperation* op);
    void answerFromCache(HttpOperation* op, const QByteArray& body);
    void parseThenFinish(HttpOperation* op, const QByteArray& body);
    HttpOperation* failLater(HttpOperation* op);
    // Called as a request goes out: the network is followed from the first one at the latest.
    void networkUsed();

    QNetworkAccessManager* m_nam;
    CookieStore* m_cookies;
    UrlCache m_cache{kMemoryCacheCapacity};
    QPointer<Reachability> m_reachability;
    SystemReachability* m_systemReachability = nullptr;
    bool m_watching = false; // the network's changes are followed
    std::function<bool()> m_longTimeout;
    QSet<HttpOperation*> m_queue;
    QSet<HttpOperation*> m_transfers;

    friend class HttpOperation;
};
