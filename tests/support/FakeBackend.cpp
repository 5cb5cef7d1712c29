/*
 * Runs a loopback HTTP/1.1 server for tests. onNewConnection wraps each socket in a shared
 * Connection, onReadyRead appends its bytes to a buffer, and processBuffer cuts complete requests
 * out of that buffer one at a time. handleRequest decodes the path, the query and the form or
 * multipart body into a RecordedRequest and records it; pickReply then chooses an answer from
 * served paths, one-shot queues, responders, fixed replies or the default. dispatch answers at
 * once, after a timer, or parks the reply in m_held until a release call. While a reply waits, the
 * connection's busy flag stops further parsing, so answers keep request order.
 */
#include "support/FakeBackend.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// When the buffered bytes pass this size with no blank line ending the headers, the request gets a
// 431 and the connection closes. This keeps the buffer from growing without bound.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// An empty a gives the same key as c alone, so setReply(c, "", r) and setReply(c, r) share one
// entry; otherwise the two parts are joined by a newline, e.g. "c\na".
QString scriptKey(const QString& c, const QString& a = QString())
{
    return a.isEmpty() ? c : c + QLatin1Char('\n') + a;
}

// Result of trying to take one chunked body from data starting at offset.
// Returns -1 when more bytes are needed, -2 when malformed, else the end offset.
qsizetype takeChunked(const QByteArray& data, qsizetype offset, QByteArray* body)
{
    // Reads each hex size line, cuts off any ";extension", and appends the chunk to body until a
    // zero-size chunk and its trailers end. For "5\r\nhello\r\n0\r\n\r\n" from 0: the size line
    // ends at 1, data starts at 3, body becomes "hello", the next size line starts at 10, the
    // trailer scan starts at 13, finds the empty line there and returns 15.
    qsizetype pos = offset;
    // processBuffer reparses from the start of the body on every attempt, so any partial body left
    // by an earlier -1 return is discarded here.
    body->clear();
    for (;;) {
        const qsizetype eol = data.indexOf("\r\n", pos);
        if (eol < 0)
            return -1;
        QByteArray sizeLine = data.mid(pos, eol - pos);
        const qsizetype semi = sizeLine.indexOf(';');
        if (semi >= 0)
            sizeLine.truncate(semi);
        bool ok = false;
        // Parses in base 16; an empty or non-hex size line fails the conversion and the body is
        // reported malformed.
        const qlonglong size = sizeLine.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return -2;
        pos = eol + 2;
        // Skips each trailer line until the first empty one; the returned offset is just past that
        // empty line.
        if (size == 0) {
            // Trailers end with an empty line.
            for (;;) {
                const qsizetype end = data.indexOf("\r\n", pos);
                if (end < 0)
                    return -1;
                const bool empty = end == pos;
                pos = end + 2;
                if (empty)
                    return pos;
            }
        }
        // Waits until the chunk's data and its closing CRLF are all buffered, so a partial chunk
        // yields -1 rather than a short body.
        if (data.size() < pos + size + 2)
            return -1;
        body->append(data.constData() + pos, size);
        // The chunk must be followed at once by CRLF; anything else there marks the body
        // malformed.
        if (data.mid(pos + size, 2) != "\r\n")
            return -2;
        pos += size + 2;
    }
}

} // namespace

// ---- RecordedRequest ----------------------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // processBuffer stores header names lower-cased, so lowering the argument makes the match
    // case-insensitive. When a name repeats, the first header of that name wins.
    const QByteArray lower = name.toLower();
    for (const auto& h : headers)
        if (h.first == lower)
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    const QByteArray lower = name.toLower();
    for (const auto& h : headers)
        if (h.first == lower)
            return true;
    return false;
}

// Matches decoded names exactly, case-sensitively, and returns the first occurrence. An empty
// result can mean an empty value or no item at all; hasQueryItem tells the two apart.
QString RecordedRequest::queryValue(const QString& name) const
{
    for (const auto& item : queryItems)
        if (item.first == name)
            return item.second;
    return {};
}

bool RecordedRequest::hasQueryItem(const QString& name) const
{
    for (const auto& item : queryItems)
        if (item.first == name)
            return true;
    return false;
}

// The pointer points into this request's parts list and is valid only while that list is
// unchanged.
const RecordedPart* RecordedRequest::part(const QString& name) const
{
    for (const auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Starts from form, which holds the last value per name, then overlays the text of every part that
// is not a file. A text part therefore overrides a form field of the same name.
QMap<QString, QString> RecordedRequest::bodyFields() const
{
    QMap<QString, QString> out = form;
    for (const auto& p : parts)
        if (!p.isFile())
            out.insert(p.name, p.text());
    return out;
}

QString RecordedRequest::param(const QString& name) const
{
    // A query item wins even when its value is empty: with "?c=" and a body field c=x, the result
    // is "".
    if (hasQueryItem(name))
        return queryValue(name);
    return bodyFields().value(name);
}

// ---- FakeReply ----------------------------------------------------------------------------

FakeReply FakeReply::json(const QJsonObject& object, int status)
{
    // Compact JSON; contentType keeps the struct's JSON default.
    FakeReply r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

FakeReply FakeReply::json(const QJsonArray& array, int status)
{
    FakeReply r;
    r.status = status;
    r.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return r;
}

FakeReply FakeReply::raw(const QByteArray& body, const QByteArray& contentType, int status)
{
    FakeReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// An empty body is replaced by the reason phrase; e.g. httpStatus(404) sends "Not Found" as
// text/plain.
FakeReply FakeReply::httpStatus(int status, const QByteArray& body)
{
    return raw(body.isEmpty() ? fakehttp::reasonPhrase(status) : body, "text/plain", status);
}

// Only drop is set; the status and body are never written because send aborts the connection
// first.
FakeReply FakeReply::dropped()
{
    FakeReply r;
    r.drop = true;
    return r;
}

// "data" is left out when it is null or undefined, which is its default, so codeEnvelope(0) gives
// {"code":0,"msg":""}.
FakeReply FakeReply::codeEnvelope(int code, const QJsonValue& data, const QString& msg)
{
    QJsonObject o{{"code", code}, {"msg", msg}};
    if (!data.isNull() && !data.isUndefined())
        o.insert("data", data);
    return json(o);
}

FakeReply FakeReply::errorEnvelope(int error, const QJsonValue& data, const QString& errorInfo)
{
    QJsonObject o{{"error", error}, {"error_info", errorInfo}};
    if (!data.isNull() && !data.isUndefined())
        o.insert("data", data);
    return json(o);
}

// ---- status texts -------------------------------------------------------------------------

namespace fakehttp {

// Unlisted codes get the generic phrase "Status", which send still writes on the status line.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace fakehttp

// ---- FakeBackend --------------------------------------------------------------------------

struct FakeBackend::Connection {
    // The QPointer lets every entry point test whether the socket object is gone after
    // deleteLater.
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false;           // a reply is delayed or held: later requests wait (HTTP order)
    bool sentContinue = false;   // "100 Continue" already sent for the request being read
    // Set once the connection is closing or closed; every path checks it before touching the
    // socket.
    bool dead = false;
};

struct FakeBackend::Pending {
    // Weak, so a held reply does not keep a closed connection alive; the release calls skip the
    // reply when lock fails.
    std::weak_ptr<Connection> connection;
    RecordedRequest request;
    FakeReply reply;
    // Decided from the request when it was parsed and applied only when the reply is finally sent.
    bool keepAlive = true;
};

FakeBackend::FakeBackend(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_defaultReply = FakeReply::json(QJsonObject{{"code", 0}, {"error", 0}, {"msg", ""}});
    connect(m_server, &QTcpServer::newConnection, this, &FakeBackend::onNewConnection);
    // Port 0 lets the system pick a free port, which port() reports; qFatal ends the test run if
    // listening fails.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("FakeBackend: cannot listen on 127.0.0.1: %s", qPrintable(m_server->errorString()));
}

FakeBackend::~FakeBackend()
{
    // Held replies are dropped unsent. Each socket is then disconnected from this object before
    // abort, so the disconnected signal that abort can raise no longer reaches lambdas that
    // capture this.
    m_held.clear();
    for (const auto& conn : std::as_const(m_connections)) {
        conn->dead = true;
        if (conn->socket) {
            conn->socket->disconnect(this);
            conn->socket->abort();
        }
    }
    m_connections.clear();
}

quint16 FakeBackend::port() const { return m_server->serverPort(); }

QString FakeBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QString FakeBackend::endpoint() const { return baseUrl() + QStringLiteral("/wsapi.php"); }

void FakeBackend::setReply(const QString& c, const FakeReply& reply) { m_replies.insert(scriptKey(c), reply); }

void FakeBackend::setReply(const QString& c, const QString& a, const FakeReply& reply)
{
    m_replies.insert(scriptKey(c, a), reply);
}

void FakeBackend::setResponder(const QString& c, Responder responder)
{
    m_responders.insert(scriptKey(c), std::move(responder));
}

void FakeBackend::setResponder(const QString& c, const QString& a, Responder responder)
{
    m_responders.insert(scriptKey(c, a), std::move(responder));
}

// operator[] creates the queue on first use; pickReply takes entries from its front, one per
// request.
void FakeBackend::enqueueReply(const QString& c, const FakeReply& reply) { m_queues[scriptKey(c)].append(reply); }

void FakeBackend::enqueueReply(const QString& c, const QString& a, const FakeReply& reply)
{
    m_queues[scriptKey(c, a)].append(reply);
}

void FakeBackend::setDefaultReply(const FakeReply& reply) { m_defaultReply = reply; }

void FakeBackend::serve(const QString& path, const QByteArray& body, const QByteArray& contentType)
{
    serve(path, FakeReply::raw(body, contentType));
}

void FakeBackend::serve(const QString& path, const FakeReply& reply)
{
    // Wraps the fixed reply in a responder that returns a copy each time, so a served path never
    // runs out the way a queue does.
    serve(path, [reply](const RecordedRequest&) { return reply; });
}

void FakeBackend::serve(const QString& path, Responder responder) { m_served.insert(path, std::move(responder)); }

int FakeBackend::heldCount() const { return int(m_held.size()); }

// Matches the action exactly; the sub-action is ignored.
int FakeBackend::heldCount(const QString& c) const
{
    int n = 0;
    for (const auto& p : m_held)
        n += p->request.action == c ? 1 : 0;
    return n;
}

void FakeBackend::releaseAll()
{
    // m_held is swapped out before walking it. send and processBuffer may parse further requests
    // whose replies are held again, and those land in the fresh m_held rather than the list being
    // walked.
    const auto held = std::exchange(m_held, {});
    for (const auto& p : held) {
        if (auto conn = p->connection.lock()) {
            send(conn.get(), p->request, p->reply, p->keepAlive);
            // send cleared busy, so requests that arrived behind the held one are parsed and
            // answered now.
            processBuffer(conn.get());
        }
    }
}

void FakeBackend::release(const QString& c)
{
    QList<std::shared_ptr<Pending>> take;
    // Matches are collected before any send for the same reason as in releaseAll: sending can
    // append new entries to m_held.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if ((*it)->request.action == c) {
            take.append(*it);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& p : take) {
        if (auto conn = p->connection.lock()) {
            send(conn.get(), p->request, p->reply, p->keepAlive);
            processBuffer(conn.get());
        }
    }
}

void FakeBackend::releaseNext()
{
    if (m_held.isEmpty())
        return;
    // The oldest held reply is the first appended. If its connection is gone, the reply is removed
    // and discarded.
    const auto p = m_held.takeFirst();
    if (auto conn = p->connection.lock()) {
        send(conn.get(), p->request, p->reply, p->keepAlive);
        processBuffer(conn.get());
    }
}

QList<RecordedRequest> FakeBackend::requestsFor(const QString& c) const
{
    QList<RecordedRequest> out;
    for (const auto& r : m_requests)
        if (r.action == c)
            out.append(r);
    return out;
}

// Walks newest first. The index -1 marks "none", since recorded indices start at 0.
RecordedRequest FakeBackend::lastRequest(const QString& c) const
{
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->action == c)
            return *it;
    RecordedRequest none;
    none.index = -1;
    return none;
}

RecordedRequest FakeBackend::lastRequest() const
{
    if (m_requests.isEmpty()) {
        RecordedRequest none;
        none.index = -1;
        return none;
    }
    return m_requests.last();
}

// Counts only sockets still connected; entries waiting for their deferred removal after a
// disconnect are not counted.
int FakeBackend::openConnections() const
{
    int n = 0;
    for (const auto& c : m_connections)
        n += (c->socket && c->socket->state() == QAbstractSocket::ConnectedState) ? 1 : 0;
    return n;
}

// Scripts and held replies are kept; indices restart at 0.
void FakeBackend::clear()
{
    m_requests.clear();
    m_nextIndex = 0;
}

void FakeBackend::resetScripts()
{
    m_replies.clear();
    m_queues.clear();
    m_responders.clear();
    m_served.clear();
}

void FakeBackend::onNewConnection()
{
    // Drains every pending connection, since one newConnection signal can cover several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto conn = std::make_shared<Connection>();
        conn->socket = socket;
        m_connections.append(conn);
        // The lambdas capture a raw pointer rather than the shared_ptr, so m_connections stays the
        // only owner and removing the entry frees the Connection.
        Connection* raw = conn.get();
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onReadyRead(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
            raw->dead = true;
            if (raw->socket)
                raw->socket->deleteLater();
            // Erase later: the connection may be on the call stack right now.
            QTimer::singleShot(0, this, [this, raw] {
                m_connections.removeIf([raw](const auto& c) { return c.get() == raw; });
            });
        });
        // Bytes can arrive before readyRead is connected, and they would never signal again, so
        // they are read at once.
        if (socket->bytesAvailable() > 0)
            onReadyRead(raw);
    }
}

void FakeBackend::onReadyRead(Connection* conn)
{
    if (conn->dead || !conn->socket)
        return;
    conn->buffer.append(conn->socket->readAll());
    processBuffer(conn);
}

void FakeBackend::processBuffer(Connection* conn)
{
    // Keep the connection alive while we work on it, whatever the handlers do.
    std::shared_ptr<Connection> guard;
    // Holds the owning shared_ptr so the Connection outlives its removal from m_connections while
    // this loop runs, even if something run from here lets the deferred removal happen. A
    // connection no longer listed is ignored.
    for (const auto& c : std::as_const(m_connections))
        if (c.get() == conn)
            guard = c;
    if (!guard)
        return;

    // Parses pipelined requests one after another. The loop stops when data is incomplete, when a
    // reply is delayed or held (busy), or when the connection is closing (dead).
    while (!conn->dead && !conn->busy && conn->socket) {
        QByteArray& buf = conn->buffer;
        const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buf.size() > kMaxHeaderBytes)
                send(conn, {}, FakeReply::httpStatus(431).closing(), false);
            return;
        }
        // Splits on '\n' only; the trailing '\r' is removed per header line below, and by
        // trimmed() for the request line.
        const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // A request line without exactly three space-separated parts, e.g. "GET /x", gets a 400
        // and the connection closes.
        if (requestLine.size() != 3) {
            send(conn, {}, FakeReply::httpStatus(400).closing(), false);
            return;
        }
        RecordedRequest req;
        req.method = requestLine[0];
        req.rawTarget = requestLine[1];
        const QByteArray version = requestLine[2];
        // Lines with no colon, or with a colon first (an empty name), are skipped.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            req.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }

        const qsizetype bodyStart = headerEnd + 4;
        qsizetype consumed = bodyStart;
        // Chunked transfer takes precedence over any Content-Length.
        if (req.header("transfer-encoding").toLower().contains("chunked")) {
            const qsizetype end = takeChunked(buf, bodyStart, &req.body);
            if (end == -2) {
                send(conn, {}, FakeReply::httpStatus(400).closing(), false);
                return;
            }
            if (end == -1) {
                // While the body is incomplete, "100 Continue" is sent at most once per request;
                // sentContinue is reset only after the request is consumed.
                if (!conn->sentContinue && req.header("expect").toLower() == "100-continue") {
                    conn->sentContinue = true;
                    conn->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }
            consumed = end;
        } else {
            bool ok = true;
            const QByteArray lengthText = req.header("content-length");
            // A missing Content-Length means an empty body. With "Content-Length: 12" and 5 bytes
            // after the headers, the code waits for more data.
            const qlonglong length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
            if (!ok || length < 0) {
                send(conn, {}, FakeReply::httpStatus(400).closing(), false);
                return;
            }
            if (buf.size() - bodyStart < length) {
                if (!conn->sentContinue && req.header("expect").toLower() == "100-continue") {
                    conn->sentContinue = true;
                    conn->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }
            req.body = buf.mid(bodyStart, length);
            consumed = bodyStart + length;
        }
        // Removes the consumed request so the next iteration starts at the next pipelined request.
        buf.remove(0, consumed);
        conn->sentContinue = false;

        const QByteArray connectionHeader = req.header("connection").toLower();
        // An HTTP/1.1 connection stays open unless the request says "close"; any other version
        // stays open only with "keep-alive".
        const bool keepAlive = version == "HTTP/1.1" ? !connectionHeader.contains("close")
                                                     : connectionHeader.contains("keep-alive");
        handleRequest(conn, std::move(req), keepAlive);
    }
}

void FakeBackend::handleRequest(Connection* conn, RecordedRequest req, bool keepAlive)
{
    // Splits the target at the first '?': "/wsapi.php?c=x" gives the path "/wsapi.php" and the raw
    // query "c=x". Only the path is percent-decoded here.
    const qsizetype q = req.rawTarget.indexOf('?');
    const QByteArray rawPath = q < 0 ? req.rawTarget : req.rawTarget.left(q);
    req.rawQuery = q < 0 ? QByteArray() : req.rawTarget.mid(q + 1);
    req.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    req.query = QUrlQuery(QString::fromUtf8(req.rawQuery));
    req.queryItems = httpform::parseFormEncoded(req.rawQuery);

    const QByteArray contentType = req.header("content-type");
    // Compares only the type before ';', lower-cased; the full header is kept so the boundary
    // parameter can be read from it.
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    if (mime == "application/x-www-form-urlencoded") {
        req.formItems = httpform::parseFormEncoded(req.body);
        for (const auto& item : std::as_const(req.formItems))
            req.form.insert(item.first, item.second);
    } else if (mime == "multipart/form-data") {
        // A malformed multipart body only logs a warning; the request is still recorded and
        // answered.
        if (!httpform::parseMultipart(req.body, httpform::headerParam(contentType, "boundary"), &req.parts))
            qWarning("FakeBackend: malformed multipart body on %s", req.rawTarget.constData());
    }
    // Same precedence as param(): a query item, even an empty one, beats the body fields.
    req.action = req.hasQueryItem("c") ? req.queryValue("c") : req.bodyFields().value("c");
    req.subAction = req.hasQueryItem("a") ? req.queryValue("a") : req.bodyFields().value("a");
    // The request is recorded and requestReceived is emitted before pickReply runs, so it is
    // visible even when its reply is held or dropped.
    req.index = m_nextIndex++;
    m_requests.append(req);
    emit requestReceived(req);

    dispatch(conn, req, pickReply(req), keepAlive);
}

FakeReply FakeBackend::pickReply(const RecordedRequest& req)
{
    // Served paths win whatever the action; any other path except the endpoint gets 404.
    const auto served = m_served.constFind(req.path);
    if (served != m_served.constEnd())
        return (*served)(req);
    if (req.path != QLatin1String("/wsapi.php"))
        return FakeReply::httpStatus(404);

    // With a sub-action, each stage tries "c\na" before "c", so queue(c) still beats
    // responder(c,a).
    const QStringList keys = req.subAction.isEmpty()
        ? QStringList{scriptKey(req.action)}
        : QStringList{scriptKey(req.action, req.subAction), scriptKey(req.action)};
    for (const QString& key : keys) {
        auto it = m_queues.find(key);
        // An emptied queue stays in the hash as an empty list and falls through to the next key or
        // stage.
        if (it != m_queues.end() && !it->isEmpty())
            return it->takeFirst();
    }
    for (const QString& key : keys) {
        const auto it = m_responders.constFind(key);
        if (it != m_responders.constEnd())
            return (*it)(req);
    }
    for (const QString& key : keys) {
        const auto it = m_replies.constFind(key);
        if (it != m_replies.constEnd())
            return *it;
    }
    return m_defaultReply;
}

void FakeBackend::dispatch(Connection* conn, const RecordedRequest& req, const FakeReply& reply,
                           bool keepAlive)
{
    // A drop without hold aborts at once. A held drop is parked like any held reply, and send
    // aborts the connection when it is released.
    if (reply.drop && !reply.hold) {
        dropConnection(conn);
        return;
    }
    if (reply.hold) {
        // busy stops processBuffer from parsing later requests on this connection, keeping replies
        // in request order.
        conn->busy = true;
        auto pending = std::make_shared<Pending>();
        // Finds the owning shared_ptr so the pending entry can keep a weak reference to it.
        for (const auto& c : std::as_const(m_connections))
            if (c.get() == conn)
                pending->connection = c;
        pending->request = req;
        pending->reply = reply;
        pending->keepAlive = keepAlive;
        m_held.append(pending);
        emit replyHeld(req);
        return;
    }
    if (reply.delayMs > 0) {
        conn->busy = true;
        std::weak_ptr<Connection> weak;
        for (const auto& c : std::as_const(m_connections))
            if (c.get() == conn)
                weak = c;
        // The timer captures copies of the request and reply. If the connection was removed
        // meanwhile, lock fails and the reply is discarded.
        QTimer::singleShot(reply.delayMs, this, [this, weak, req, reply, keepAlive] {
            if (auto c = weak.lock()) {
                send(c.get(), req, reply, keepAlive);
                processBuffer(c.get());
            }
        });
        return;
    }
    send(conn, req, reply, keepAlive);
}

void FakeBackend::send(Connection* conn, const RecordedRequest& req, const FakeReply& reply,
                       bool keepAlive)
{
    // busy is cleared even when the connection is dead, so a released or delayed reply never
    // leaves the flag set.
    conn->busy = false;
    if (conn->dead || !conn->socket)
        return;
    if (reply.drop) {
        dropConnection(conn);
        return;
    }
    // closeAfter forces a close even when the request asked to keep the connection alive.
    const bool close = !keepAlive || reply.closeAfter;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + fakehttp::reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    // Content-Length is always the body size, even for HEAD, where the body itself is left out.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    for (const auto& h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    if (req.method != "HEAD")
        out += reply.body;
    conn->socket->write(out);
    if (close) {
        // Marking the connection dead stops the parse loop, so no later reply is written after the
        // close.
        conn->dead = true;
        conn->socket->disconnectFromHost();
    }
    // Protocol-error replies pass an empty request with an empty method, so they emit no
    // replySent.
    if (req.index >= 0 && !req.method.isEmpty())
        emit replySent(req, reply.status);
}

void FakeBackend::dropConnection(Connection* conn)
{
    // abort drops unsent data at once; busy is cleared so nothing stays waiting on this
    // connection.
    conn->dead = true;
    conn->busy = false;
    if (conn->socket)
        conn->socket->abort();
}
