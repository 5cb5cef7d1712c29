#pragma once
// The demo back-end's HTTP side, on libmicrohttpd: a thread per connection, so a slow or large
// request holds up no other; header and body sizes checked before a body is read, and the bodies
// held at once bounded together; connections that stay idle or trickle for too long, or whose body
// stops coming, closed.
// Listens on 127.0.0.1 only.
#include "demo-backend/DemoReply.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

struct HttpRequest {
    QByteArray method;
    QByteArray path;     // unescaped
    QByteArray rawQuery; // as sent, without '?'
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (any case), empty when absent.
    QByteArray header(const QByteArray& name) const;
    // "multipart/form-data" of "multipart/form-data; boundary=x", lower-case.
    QByteArray mimeType() const;
};

class HttpService {
public:
    struct Limits {
        qsizetype headerBytes = 16 * 1024;
        qsizetype formBodyBytes = 1024 * 1024; // every body but multipart
        qsizetype multipartBodyBytes = 10 * 1024 * 1024;
        // The bytes of every request body held at once, from their first byte (a declared length
        // from the head) until their request ends: a request whose bytes would pass it is refused
        // as busy (HTTP 503) and keeps none.
        qsizetype bodyBytesInFlight = 64 * 1024 * 1024;
        // The first bytes of each body are held outside that bound: every connection has room
        // for them of its own, so a small form (a sign-in) is never refused as busy, whatever
        // other bodies are on their way.
        qsizetype ownBodyBytes = 64 * 1024;
        // A connection that waits that long for a complete request is closed; the time a request
        // is handled is not waiting.
        qint64 idleMs = 30 * 1000;
        // A body begun whose bytes stop coming that long (whole seconds) is dropped, its
        // connection closed and its room given back.
        qint64 stallMs = 5 * 1000;
        unsigned maxConnections = 256;
    };
    using Handler = std::function<DemoReply(const HttpRequest&)>;
    // The answer to a request refused before the handler saw it (HTTP 413, 431 or 503).
    using Refusal = std::function<DemoReply(int httpStatus)>;

    HttpService(const Limits& limits, Handler handler, Refusal refusal);
    ~HttpService(); // closes every connection and waits for their threads
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Port 0 picks a free one; port() tells which.
    bool listen(quint16 port, QString* error);
    quint16 port() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
