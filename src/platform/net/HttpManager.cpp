/*
 * Sends GET and POST calls, multipart uploads and file downloads through one
 * QNetworkAccessManager, wrapping each in an HttpOperation whose completion runs at most once.
 * Requests go from requestToUrl, sendUpload or downloadFromUrl to a reply watched by
 * TransferGuard; the reply's finished handler passes a good body to parseThenFinish, which parses
 * it as a JSON object, may store it in the URL cache and ends in finishQueued. Plain requests sit
 * in m_queue and uploads and downloads in m_transfers, which the cancel methods walk from
 * snapshots. UrlCache keys bodies by the fully encoded URL and serves localCacheToUrl and the
 * offline fallback; its generation stops replies sent before removeAll from being stored.
 */
#include "platform/net/HttpManager.h"

#include "platform/foundation/AppConfig.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/RequestOwner.h"
#include "platform/net/Reachability.h"
#include "platform/net/StringOps.h"
#include "platform/net/TransferGuard.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

// One queued or direct request: keeps the completion so it is called exactly once, whether
// the reply arrives, the request times out or it is cancelled.
class HttpOperation : public QObject {
public:
    // Parented to the manager, so the operation lives until finishQueued schedules its
    // deleteLater.
    HttpOperation(HttpManager* owner, HttpComplete complete)
        : QObject(owner), done(std::move(complete)) {}
    // The reply is made a child of the operation; QPointer turns null if the reply goes first,
    // which cancel checks before aborting.
    QPointer<QNetworkReply> reply;
    HttpComplete done;
    QString cacheKey;
    quint64 cacheGeneration = 0; // the URL cache's generation when the request was sent
    bool storeInCache = false;  // a cached GET: a good reply goes into the URL cache
    bool offlineFallback = false; // sent while unreachable: a lost connection reads the cache
    const QObject* owner = nullptr; // the RequestOwner it was sent for (identity only)
    // Set only by finishQueued; every handler returns early once it is true, which keeps the
    // completion to one call.
    bool finished = false;
    // Set only by cancel; finishQueued then reports failure whatever answer arrives.
    bool cancelled = false;
};

// A request body that can be read once. Qt silently sends a request again when a kept-alive
// connection breaks before the answer; for a POST (an order, a withdrawal) that could make
// the server act twice. A body that cannot be rewound turns that resend into a failure.
class OneShotBody : public QIODevice {
public:
    // Opened here, so the network stack can read it without opening it itself.
    OneShotBody(const QByteArray& data, QObject* parent) : QIODevice(parent), m_data(data) {
        open(QIODevice::ReadOnly);
    }
    // Sequential plus a reset that fails tells Qt the body cannot be rewound for a resend.
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        // Bytes still unread from m_data plus whatever QIODevice holds in its own buffer.
        return m_data.size() - m_pos + QIODevice::bytesAvailable();
    }
    qint64 size() const override { return m_data.size(); }
    bool reset() override { return false; }
    bool atEnd() const override { return m_pos >= m_data.size() && QIODevice::atEnd(); }

protected:
    // Copies from m_pos onward; with 10 bytes and m_pos at 10 it returns -1, the end of data,
    // while max 0 with data left returns 0.
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = qMin(max, qint64(m_data.size() - m_pos));
        if (n <= 0)
            return m_pos >= m_data.size() ? -1 : 0;
        memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // The body is read-only: any write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

namespace {

// Only a valid http or https URL passes; a file: or ftp address ends in failLater instead.
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The errors that mean "no connection at all" rather than an answer or a cancel.
bool isConnectionLost(QNetworkReply::NetworkError error) {
    // Any other error, a cancel, a timeout or an error status among them, is not a lost connection
    // and never reaches the offline cache.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

// Containers and JSON types that are sent as JSON text rather than as a single value.
bool isJsonLike(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return true;
    default:
        return false;
    }
}

// Field and file names go into a header line: no quotes or line breaks may end it early.
QString headerSafe(QString s) {
    // A quote becomes %22, so a"b turns into a%22b, and CR and LF are dropped.
    s.replace(QLatin1Char('"'), QLatin1String("%22"));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// JPEG at quality 50; a null image or a failed encode gives a null array, which the upload loop
// skips.
QByteArray jpegBytes(const QImage& image) {
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 50))
        bytes.clear();
    return bytes;
}

QUrl withQuery(const QString& url, const QByteArray& query) {
    if (query.isEmpty())
        return QUrl(url);
    const QChar glue = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return QUrl(url + glue + QString::fromLatin1(query), QUrl::StrictMode);
}

} // namespace

// ---- CookieStore / UrlCache ----------------------------------------------------------------

void CookieStore::deleteAllCookies() {
    // Deletes from a list taken before the first delete.
    const QList<QNetworkCookie> snapshot = allCookies();
    for (const QNetworkCookie& cookie : snapshot)
        deleteCookie(cookie);
}

// A body that is empty or larger than the whole capacity is not kept. An existing entry for the
// URL is dropped first, then the least recently used entries go until the new body fits: with
// capacity 100, 80 used and a 30-byte body, entries go until at most 70 remain. Each eviction
// scans every entry for the lowest tick.
void UrlCache::store(const QString& url, const QByteArray& body) {
    if (body.isEmpty() || body.size() > m_capacity)
        return;
    auto it = m_entries.find(url);
    if (it != m_entries.end()) {
        m_size -= it->body.size();
        m_entries.erase(it);
    }
    while (m_size + body.size() > m_capacity && !m_entries.isEmpty()) {
        auto oldest = m_entries.begin();
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
            if (e->used < oldest->used)
                oldest = e;
        m_size -= oldest->body.size();
        m_entries.erase(oldest);
    }
    // m_tick grows on every store and lookup, so a higher used value means more recently touched.
    m_entries.insert(url, Entry{body, ++m_tick});
    m_size += body.size();
}

// A missing URL gives an empty array, which callers read as not cached; a hit counts as a use for
// eviction.
QByteArray UrlCache::lookup(const QString& url) {
    auto it = m_entries.find(url);
    if (it == m_entries.end())
        return {};
    it->used = ++m_tick;
    return it->body;
}

// Bumping the generation makes parseThenFinish refuse to store replies to requests sent before
// this call.
void UrlCache::removeAll() {
    m_entries.clear();
    m_size = 0;
    ++m_generation;
}

// ---- HttpManager ---------------------------------------------------------------------------

HttpManager& HttpManager::defaultManager() {
    // Created on first use and never deleted here, so it is not torn down during static
    // destruction.
    static HttpManager* instance = new HttpManager;
    return *instance;
}

HttpManager::HttpManager() : m_nam(new QNetworkAccessManager(this)), m_cookies(new CookieStore) {
    m_nam->setCookieJar(m_cookies); // takes ownership
    // The back-end never redirects: a redirect ends the call as a failure (a POST must not
    // turn into a GET to another host, nor another host's answer be cached as ours).
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// The reply-size limit comes from AppConfig on each call, falling back to kDefaultMaxReplyBytes.
qint64 HttpManager::maxReplyBytes() {
    return AppConfig::instance().number(QLatin1String(AppConfig::kMaxReplyBytes),
                                        kDefaultMaxReplyBytes);
}

// An instance given through setReachability wins. Otherwise a SystemReachability is made on first
// use; the method is const, so the lazy member is set through a cast. If watching was already
// asked for, the new instance starts watching at once.
Reachability* HttpManager::reachability() const {
    if (m_reachability)
        return m_reachability;
    auto* self = const_cast<HttpManager*>(this);
    if (!self->m_systemReachability) {
        self->m_systemReachability = new SystemReachability(self);
        if (m_watching)
            self->m_systemReachability->watch();
    }
    return m_systemReachability;
}

// Starts watching through whichever Reachability reachability() returns.
void HttpManager::watchReachability() {
    m_watching = true;
    reachability()->watch();
}

// Only the first network use schedules watching; m_watching is set at once, so later calls return
// before queuing again.
void HttpManager::networkUsed() {
    if (m_watching)
        return;
    m_watching = true;
    // Not while the request is being sent: the system's backend loads once the event loop is
    // back.
    QMetaObject::invokeMethod(this, &HttpManager::watchReachability, Qt::QueuedConnection);
}

// Takes precedence over the system instance in reachability() from then on.
void HttpManager::setReachability(Reachability* reachability) { m_reachability = reachability; }

// Always asks the shared manager, whatever object this is called on.
int HttpManager::networkStatus() { return defaultManager().reachability()->currentStatus(); }

// Consulted once for each request when it is sent.
void HttpManager::setLongTimeoutProvider(std::function<bool()> provider) {
    m_longTimeout = std::move(provider);
}

// No provider, or one that says false, gives kShortTimeoutMs.
qint64 HttpManager::currentRequestTimeoutMs() const {
    return (m_longTimeout && m_longTimeout()) ? kLongTimeoutMs : kShortTimeoutMs;
}

// Date-times become milliseconds since the epoch as a double, a date becomes its local start of
// day in the same form, containers become JSON text; every other value passes through unchanged.
QVariantMap HttpManager::getRequestBodyWithParams(const QVariantMap& params) {
    QVariantMap out = params;
    for (auto it = out.begin(); it != out.end(); ++it) {
        const QVariant& v = it.value();
        if (v.typeId() == QMetaType::QDateTime)
            *it = double(v.toDateTime().toMSecsSinceEpoch());
        else if (v.typeId() == QMetaType::QDate)
            *it = double(v.toDate().startOfDay().toMSecsSinceEpoch());
        else if (isJsonLike(v))
            *it = StringOps::json(v);
    }
    return out;
}

// Text and bytes are sent as they are, containers as JSON text, and everything else as ns::text of
// its JSON form.
QString HttpManager::valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QChar:
        return QString(value.toChar());
    default:
        break;
    }
    if (isJsonLike(value))
        return StringOps::json(value);
    return ns::text(QJsonValue::fromVariant(value));
}

// Keys come in QVariantMap order, which is sorted: {b: "x y", a: "1"} gives "a=1&b=x%20y". Keys
// and values are both percent-encoded.
QByteArray HttpManager::queryString(const QVariantMap& encodedParams) {
    QByteArray out;
    for (auto it = encodedParams.cbegin(); it != encodedParams.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(it.key());
        out += '=';
        out += QUrl::toPercentEncoding(valueText(it.value()));
    }
    return out;
}

// A parse error or a document that is not an object, such as an array, gives an empty object with
// ok false.
QJsonObject HttpManager::dictionaryWithData(const QByteArray& body, bool* ok) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    const bool isObject = error.error == QJsonParseError::NoError && doc.isObject();
    if (ok)
        *ok = isObject;
    return isObject ? doc.object() : QJsonObject();
}

void HttpManager::getRequestToUrl(const QString& url, const QVariantMap& params,
                                  HttpComplete complete) {
    requestToUrl(url, "GET", false, params, std::move(complete));
}

// The same GET, but a good reply is stored in the URL cache and can stand in when the network is
// unreachable.
void HttpManager::getCacheToUrl(const QString& url, const QVariantMap& params,
                                HttpComplete complete) {
    requestToUrl(url, "GET", true, params, std::move(complete));
}

void HttpManager::postRequestToUrl(const QString& url, const QVariantMap& params,
                                   HttpComplete complete) {
    requestToUrl(url, "POST", false, params, std::move(complete));
}

// Looks the cache up even when the network is reachable, with the key built the same way
// requestToUrl builds op->cacheKey. A hit is answered on a later turn of the event loop and is
// listed in m_queue, so cancelAllOperationHttp still reaches it; a miss becomes a cached GET.
void HttpManager::localCacheToUrl(const QString& url, const QVariantMap& params,
                                  HttpComplete complete) {
    const QUrl address = withQuery(url, queryString(getRequestBodyWithParams(params)));
    const QByteArray cached = m_cache.lookup(address.toString(QUrl::FullyEncoded));
    if (!cached.isEmpty()) {
        auto* op = new HttpOperation(this, std::move(complete));
        m_queue.insert(op);
        answerFromCache(op, cached);
        return;
    }
    getCacheToUrl(url, params, std::move(complete));
}

// Parameters are encoded once; GET puts them in the URL, POST sends the same text as a form body.
void HttpManager::requestToUrl(const QString& url, const QByteArray& method, bool useCache,
                               const QVariantMap& params, HttpComplete complete) {
    const QVariantMap encoded = getRequestBodyWithParams(params);
    const QByteArray query = queryString(encoded);
    const bool isGet = method == "GET";
    const QUrl address = isGet ? withQuery(url, query) : QUrl(url);

    auto* op = new HttpOperation(this, std::move(complete));
    m_queue.insert(op);
    // When a RequestOwner scope is open, the owner's destruction drops the completion and cancels
    // the operation, so nothing is called back.
    if (QObject* owner = RequestOwner::current()) {
        op->owner = owner;
        connect(owner, &QObject::destroyed, op, [this, op] {
            op->done = nullptr;
            cancel(op);
        });
    }
    // A bad address still ends through finishQueued, as a failure on a later turn.
    if (!isWebAddress(address)) {
        failLater(op);
        return;
    }

    QNetworkRequest request(address);
    // Qt's own HTTP cache is bypassed; only UrlCache decides what comes from cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    if (!isGet)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Read when the request is sent; a later change to the provider does not reach requests
    // already out.
    const qint64 timeout = currentRequestTimeoutMs();

    // No cookie from an earlier reply may ride along.
    m_cookies->deleteAllCookies();

    // The fully encoded URL, the same key localCacheToUrl uses.
    op->cacheKey = address.toString(QUrl::FullyEncoded);
    op->cacheGeneration = m_cache.generation();
    op->storeInCache = isGet && useCache;
    // Chosen when the request is sent: a cached GET while unreachable is answered from cache at
    // once if there is an entry, and otherwise still goes to the network.
    op->offlineFallback = isGet && useCache && !reachability()->isReachable();
    if (op->offlineFallback) {
        const QByteArray cached = m_cache.lookup(op->cacheKey);
        if (!cached.isEmpty()) {
            answerFromCache(op, cached);
            return;
        }
    }

    networkUsed();
    // POST goes through postOnce so its body cannot be sent twice.
    QNetworkReply* reply = isGet ? m_nam->get(request) : postOnce(request, query);
    op->reply = reply;
    // The reply is freed with the operation when finishQueued deletes it.
    reply->setParent(op);
    // The timeout and the reply-size limit go to TransferGuard, whose verdict and collected body
    // the finished handler reads.
    TransferGuard* guard = TransferGuard::watch(reply, timeout, maxReplyBytes());
    connect(reply, &QNetworkReply::finished, op, [this, op, reply, guard] {
        // Skipped when the operation already ended, for example by a cancel that was queued first.
        if (op->finished)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a 2xx with no network error counts; a redirect arrives as 3xx under the manual
        // policy and fails.
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299) {
            parseThenFinish(op, guard->takeBody());
            return;
        }
        // The cache stands in only when the request was sent offline, was not cancelled, was not
        // ended by the guard, and failed for lack of a connection. storeInCache is then cleared so
        // the cached body is not stored again.
        if (op->offlineFallback && !op->cancelled && guard->verdict() == TransferGuard::Running &&
            isConnectionLost(reply->error())) {
            const QByteArray cached = m_cache.lookup(op->cacheKey);
            if (!cached.isEmpty()) {
                op->storeInCache = false;
                parseThenFinish(op, cached);
                return;
            }
        }
        finishQueued(op, false, {});
    });
}

// Bodies up to kBackgroundParseBytes are parsed on the spot; larger ones go through
// dispatch::background and come back to accept. accept stores the raw body only when it parsed as
// an object, was marked for the cache, was not cancelled and the cache generation still matches.
void HttpManager::parseThenFinish(HttpOperation* op, const QByteArray& body) {
    auto accept = [this, op, body](bool ok, const QJsonObject& object) {
        // A reply to a request sent before the cache was emptied (a sign-out) is not ours
        // to keep.
        if (ok && op->storeInCache && !op->cancelled &&
            op->cacheGeneration == m_cache.generation())
            m_cache.store(op->cacheKey, body);
        finishQueued(op, ok, object);
    };
    if (body.size() <= kBackgroundParseBytes) {
        bool ok = false;
        const QJsonObject object = dictionaryWithData(body, &ok);
        accept(ok, object);
        return;
    }
    // A long list (the whole partner list) would hold the window for many frames.
    dispatch::background(
        op,
        [body] {
            bool ok = false;
            const QJsonObject object = dictionaryWithData(body, &ok);
            // An invalid QVariant carries the parse failure back to accept.
            return ok ? QVariant(object) : QVariant();
        },
        [accept](const QVariant& parsed) { accept(parsed.isValid(), parsed.toJsonObject()); });
}

// Queued on the operation, so the completion never runs inside the caller.
HttpOperation* HttpManager::failLater(HttpOperation* op) {
    QMetaObject::invokeMethod(op, [this, op] { finishQueued(op, false, {}); },
                              Qt::QueuedConnection);
    return op;
}

// Parsed on a later turn of the event loop and never in the background, whatever the body's size.
void HttpManager::answerFromCache(HttpOperation* op, const QByteArray& body) {
    QMetaObject::invokeMethod(
        op,
        [this, op, body] {
            bool ok = false;
            const QJsonObject object = dictionaryWithData(body, &ok);
            finishQueued(op, ok, object);
        },
        Qt::QueuedConnection);
}

// Idempotent through finished. The completion is moved out before deleteLater, and the operation
// stays valid until the event loop deletes it. A null completion, from an owner that went away,
// ends silently.
void HttpManager::finishQueued(HttpOperation* op, bool ok, const QJsonObject& reply) {
    if (op->finished)
        return;
    op->finished = true;
    m_queue.remove(op);
    m_transfers.remove(op);
    HttpComplete done = std::move(op->done);
    op->deleteLater();
    if (!done)
        return;
    // A cancelled operation reports failure, even when an answer (a cached one, queued
    // before the cancel) was already on its way.
    if (op->cancelled)
        done(false, {});
    else
        done(ok, reply);
}

// Disconnecting the reply from the operation stops its finished handler from running; the abort
// ends the transfer, and the failure comes later through failLater.
void HttpManager::cancel(HttpOperation* op) {
    if (op->finished || op->cancelled)
        return;
    op->cancelled = true;
    m_queue.remove(op);
    m_transfers.remove(op);
    if (op->reply) {
        op->reply->disconnect(op);
        op->reply->abort();
    }
    // The failure arrives like any reply: later, on the main thread, never inside the
    // caller of the cancel.
    failLater(op);
}

// cancel removes each operation from m_queue, so the loop walks a copy.
void HttpManager::cancelAllOperationHttp() {
    const QList<HttpOperation*> snapshot(m_queue.cbegin(), m_queue.cend());
    for (HttpOperation* op : snapshot)
        cancel(op);
}

// Same for uploads and downloads, held in m_transfers.
void HttpManager::cancelAllTransfers() {
    const QList<HttpOperation*> snapshot(m_transfers.cbegin(), m_transfers.cend());
    for (HttpOperation* op : snapshot)
        cancel(op);
}

// Completions are dropped first, so these requests end without any callback. Only m_queue is
// searched.
void HttpManager::cancelRequestsOf(const QObject* owner) {
    if (!owner)
        return;
    const QList<HttpOperation*> snapshot(m_queue.cbegin(), m_queue.cend());
    for (HttpOperation* op : snapshot)
        if (op->owner == owner) {
            op->done = nullptr;
            cancel(op);
        }
}

QNetworkReply* HttpManager::uploadToUrl(const QString& url, const QVariantMap& params,
                                        const QVariantList& files, HttpComplete complete) {
    return uploadToUrl(url, params, files, HttpProgress(), std::move(complete));
}

// Builds a multipart/form-data body: one part per encoded parameter, then one per file map holding
// "file" (bytes or an image), "key" (default "file"), "name" and "type" (default "image/jpeg").
QNetworkReply* HttpManager::uploadToUrl(const QString& url, const QVariantMap& params,
                                        const QVariantList& files, HttpProgress process,
                                        HttpComplete complete) {
    const QUrl address(url);
    if (!isWebAddress(address)) {
        failLater(new HttpOperation(this, std::move(complete)));
        return nullptr;
    }

    // The boundary is "merivo-" followed by 24 random characters from 36 letters and digits.
    QByteArray boundary = "merivo-";
    for (int i = 0; i < 24; ++i)
        boundary += "0123456789abcdefghijklmnopqrstuvwxyz"[QRandomGenerator::global()->bounded(36)];
    QByteArray body;
    auto openPart = [&](const QString& disposition) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: " + disposition.toUtf8() + "\r\n";
    };
    const QVariantMap encoded = getRequestBodyWithParams(params);
    for (auto it = encoded.cbegin(); it != encoded.cend(); ++it) {
        openPart(QStringLiteral("form-data; name=\"%1\"").arg(headerSafe(it.key())));
        body += "\r\n" + valueText(it.value()).toUtf8() + "\r\n";
    }
    for (const QVariant& entry : files) {
        const QVariantMap file = entry.toMap();
        const QVariant content = file.value(QStringLiteral("file"));
        QByteArray bytes;
        // Only bytes and images: a text naming a path is never read from disk, so an
        // address from elsewhere cannot make the app upload a local file.
        if (content.typeId() == QMetaType::QByteArray)
            bytes = content.toByteArray();
        else if (content.typeId() == QMetaType::QImage)
            bytes = jpegBytes(content.value<QImage>());
        else
            continue;
        // Skips a null payload, such as an image that would not encode.
        if (bytes.isNull())
            continue;
        const QString key = file.value(QStringLiteral("key"), QStringLiteral("file")).toString();
        const QString name = file.value(QStringLiteral("name")).toString();
        const QString type =
            file.value(QStringLiteral("type"), QStringLiteral("image/jpeg")).toString();
        openPart(QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                     .arg(headerSafe(key), headerSafe(name)));
        body += "Content-Type: " + headerSafe(type).toUtf8() + "\r\n\r\n";
        body += bytes + "\r\n";
    }
    // The closing delimiter carries two trailing dashes after the boundary.
    body += "--" + boundary + "--\r\n";

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + boundary);
    return sendUpload(request, body, std::move(process), std::move(complete));
}

// A status stored in the request's User attribute is the only one accepted: with 201 set, a 200
// fails. Without it any 2xx passes. Uploads sit in m_transfers, not m_queue.
QNetworkReply* HttpManager::sendUpload(QNetworkRequest request, const QByteArray& body,
                                       HttpProgress process, HttpComplete complete) {
    const int onlyStatus = request.attribute(QNetworkRequest::User).toInt();
    auto* op = new HttpOperation(this, std::move(complete));
    if (!isWebAddress(request.url())) {
        failLater(op);
        return nullptr;
    }
    m_transfers.insert(op);
    QNetworkReply* reply = postOnce(request, body);
    op->reply = reply;
    reply->setParent(op);
    // Uploads use the longer upload timeout, not the per-request one.
    TransferGuard* guard = TransferGuard::watch(reply, kUploadTimeoutMs, maxReplyBytes());
    if (process)
        connect(reply, &QNetworkReply::uploadProgress, op, [process](qint64 done, qint64 total) {
            // Qt closes with a (0, 0) report, which would set a progress view back to empty.
            if (done != 0 || total != 0)
                process(done, total);
        });
    connect(reply, &QNetworkReply::finished, op, [this, op, reply, guard, onlyStatus] {
        if (op->finished)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool accepted =
            onlyStatus ? status == onlyStatus : (status >= 200 && status <= 299);
        if (reply->error() == QNetworkReply::NoError && accepted)
            parseThenFinish(op, guard->takeBody());
        else
            finishQueued(op, false, {});
    });
    return reply;
}

QNetworkReply* HttpManager::downloadFromUrl(const QString& url, const QString& filePath,
                                            HttpComplete complete) {
    return downloadFromUrl(url, {}, filePath, HttpProgress(), std::move(complete));
}

// Parameters go straight into the query without getRequestBodyWithParams. The body is written to
// filePath plus ".tmp", so "a.pdf" downloads into "a.pdf.tmp" and is renamed only after success.
QNetworkReply* HttpManager::downloadFromUrl(const QString& url, const QVariantMap& params,
                                            const QString& filePath, HttpProgress process,
                                            HttpComplete complete) {
    auto* op = new HttpOperation(this, std::move(complete));
    const QUrl address = withQuery(url, queryString(params));
    if (!isWebAddress(address) || filePath.isEmpty()) {
        failLater(op);
        return nullptr;
    }
    const QString tmpPath = filePath + QStringLiteral(".tmp");
    auto* tmp = new QFile(tmpPath, op);
    // Unbuffered: a write that fails (a full disk) says so at once, not at a later flush.
    if (!tmp->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failLater(op);
        return nullptr;
    }
    // Whatever ends the download before the rename (a failure, a cancel) takes the partial
    // file with it; the file that was there stays.
    auto placed = std::make_shared<bool>(false);
    // placed is shared with the finished handler; unless the rename succeeded, the operation's
    // destruction removes the temporary file.
    QObject::connect(op, &QObject::destroyed, [tmpPath, placed] {
        if (!*placed)
            QFile::remove(tmpPath);
    });

    m_transfers.insert(op);
    QNetworkRequest request(address);
    // Files may come from elsewhere, but never from http once https was asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    networkUsed();
    QNetworkReply* reply = m_nam->get(request);
    op->reply = reply;
    reply->setParent(op);
    TransferGuard* guard =
        TransferGuard::watch(reply, kUploadTimeoutMs, maxReplyBytes(), [tmp](const QByteArray& chunk) {
            return tmp->write(chunk) == chunk.size();
        });
    if (process)
        connect(reply, &QNetworkReply::downloadProgress, op,
                [process](qint64 done, qint64 total) { process(done, total); });
    connect(reply, &QNetworkReply::finished, op,
            [this, op, reply, guard, tmp, tmpPath, filePath, placed] {
        if (op->finished)
            return;
        // Taking the body makes the guard hand over its last chunk before the checks below.
        guard->takeBody(); // the last chunk goes to the file
        // Every byte on the disk before the file takes the old one's place.
        const bool written = guard->verdict() == TransferGuard::Running && tmp->flush() &&
                             ::fsync(tmp->handle()) == 0;
        tmp->close();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!written || reply->error() != QNetworkReply::NoError || status < 200 ||
            status > 299) {
            finishQueued(op, false, {});
            return;
        }
        // The media type before any ';', trimmed and lowercased: "Application/JSON; charset=utf-8"
        // gives "application/json".
        const QString mime = reply->header(QNetworkRequest::ContentTypeHeader)
                                 .toString()
                                 .section(QLatin1Char(';'), 0, 0)
                                 .trimmed()
                                 .toLower();
        // An HTML or JSON reply is an answer, not the file: it is parsed as JSON and reported, the
        // temporary file is removed on destruction, and the old file stays.
        if (mime == QLatin1String("text/html") || mime == QLatin1String("application/json")) {
            QFile file(tmpPath);
            const QByteArray body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            bool ok = false;
            const QJsonObject object = dictionaryWithData(body, &ok);
            finishQueued(op, ok, object);
            return;
        }
        // One rename replaces the old file: there is never a moment without either.
        *placed = std::rename(QFile::encodeName(tmpPath).constData(),
                              QFile::encodeName(filePath).constData()) == 0;
        finishQueued(op, *placed, {});
    });
    return reply;
}

// Content-Length is given up front because the body device is sequential, and Qt is told not to
// buffer the upload, so OneShotBody is the body's only source.
QNetworkReply* HttpManager::postOnce(QNetworkRequest request, const QByteArray& body) {
    networkUsed();
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* device = new OneShotBody(body, nullptr);
    QNetworkReply* reply = m_nam->post(request, device);
    // The body device is freed together with its reply.
    device->setParent(reply);
    return reply;
}
