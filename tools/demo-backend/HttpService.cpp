#include "demo-backend/HttpService.h"

#include "demo-backend/BigBlocks.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <condition_variable>
#include <microhttpd.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// One request while it is read.
struct RequestState {
    QByteArray rawUri;
    QByteArray body;
    qsizetype limit = 0;
    qsizetype counted = 0; // of the bytes in flight, until the request ends
    bool started = false;
    bool tooLarge = false; // a body without a declared length ran over its limit
    bool busy = false;     // its body would have passed the bytes in flight
};

MHD_Result respond(MHD_Connection* connection, const DemoReply& reply)
{
    MHD_Response* response = MHD_create_response_from_buffer(size_t(reply.body.size()),
                                                             const_cast<char*>(reply.body.constData()),
                                                             MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.constData());
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, size_t keySize, const char* value,
                         size_t valueSize)
{
    static_cast<HttpRequest*>(cls)->headers.append(
        {QByteArray(key, qsizetype(keySize)), QByteArray(value ? value : "", qsizetype(value ? valueSize : 0))});
    return MHD_YES;
}

// Whether the bytes a client sent first start a request the library can read. What does not
// look like a request line gets a 400 here, which the library would close on silently; a line
// too long to tell is left to it (it answers 414).
enum class Opening { Request, NotHttp, Incomplete };
Opening classifyOpening(const QByteArray& peeked, qsizetype maxLine)
{
    qsizetype start = 0;
    while (start < peeked.size() && (peeked.at(start) == '\r' || peeked.at(start) == '\n'))
        ++start; // empty lines before a request are allowed
    const qsizetype end = peeked.indexOf('\n', start);
    if (end < 0)
        return peeked.size() - start >= maxLine ? Opening::Request : Opening::Incomplete;
    QByteArray line = peeked.mid(start, end - start);
    if (line.endsWith('\r'))
        line.chop(1);
    static const QRegularExpression requestLine(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+ [\\x21-\\x7e]+ HTTP/\\d\\.\\d$"));
    return requestLine.match(QString::fromLatin1(line)).hasMatch() ? Opening::Request : Opening::NotHttp;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QByteArray HttpRequest::mimeType() const { return header("content-type").split(';').first().trimmed().toLower(); }

struct HttpService::Impl {
    Limits limits;
    Handler handler;
    Refusal refusal;
    MHD_Daemon* daemon = nullptr;
    quint16 port = 0;

    // The bytes of request bodies held now, on every connection.
    std::atomic<qsizetype> bodyBytes{0};

    // The library's timeouts, in whole seconds.
    unsigned idleSeconds() const { return unsigned(std::max<qint64>(1, (limits.idleMs + 999) / 1000)); }
    unsigned stallSeconds() const { return unsigned(std::max<qint64>(1, (limits.stallMs + 999) / 1000)); }

    // What a body of `bytes` holds of the bytes in flight: all but the first, which are the
    // connection's own.
    qsizetype sharedBytes(qsizetype bytes) const { return std::max<qsizetype>(0, bytes - limits.ownBodyBytes); }

    bool takeBodyBytes(qsizetype n)
    {
        qsizetype held = bodyBytes.load();
        do {
            if (held + n > limits.bodyBytesInFlight)
                return false;
        } while (!bodyBytes.compare_exchange_weak(held, held + n));
        return true;
    }

    // Open connections and since when each waits for a complete request; the watchdog closes
    // those that waited too long, which the library's own timeout (reset by every byte) misses
    // when a client trickles. The clock stands still while a request is with the handler: what
    // it writes goes out with its reply.
    struct Open {
        int fd = -1;
        Clock::time_point since;
        bool handling = false;
        bool cut = false; // by the watchdog
    };
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::unordered_map<MHD_Connection*, Open> open;
    std::thread watchdog;

    // The gate: accepts connections and hands them to the library once their first line reads
    // as a request. It holds the connection limit itself, counting what it waits on and what it
    // handed over until the library reports it closed: a connection that the library takes up
    // past its own limit leaves every one of its threads blocked for good.
    int listenFd = -1;
    std::atomic<unsigned> handedOver{0};
    int wakeFds[2] = {-1, -1};
    std::thread gate;

    struct Arriving {
        int fd = -1;
        sockaddr_in address{};
        Clock::time_point deadline;
        Clock::time_point lookAgain; // a first line still coming: look again then, not sooner
    };

    void refuseNotHttp(int fd)
    {
        const DemoReply reply = refusal(400);
        const QByteArray bytes = "HTTP/1.1 400 Bad Request\r\nContent-Type: " + reply.contentType
            + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
            + reply.body;
        [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        // What the client sent is read away, so closing sends an orderly end, not a reset that
        // could overtake the reply.
        char sink[4096];
        for (int i = 0; i < 16 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
        }
        ::close(fd);
    }

    void runGate()
    {
        using namespace std::chrono_literals;
        const auto idle = std::chrono::milliseconds(limits.idleMs);
        std::vector<Arriving> arriving;
        std::vector<pollfd> fds;
        char peek[8192];
        for (;;) {
            auto now = Clock::now();
            auto next = now + 1000ms;
            fds.assign({pollfd{wakeFds[0], POLLIN, 0}, pollfd{listenFd, POLLIN, 0}});
            for (const Arriving& a : arriving) {
                const bool watch = now >= a.lookAgain;
                fds.push_back(pollfd{a.fd, short(watch ? POLLIN : 0), 0});
                next = std::min({next, a.deadline, watch ? a.deadline : a.lookAgain});
            }
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
            ::poll(fds.data(), nfds_t(fds.size()), int(std::max<qint64>(0, wait)));
            if (fds[0].revents)
                break;
            now = Clock::now();
            std::vector<Arriving> still;
            for (size_t i = 0; i < arriving.size(); ++i) {
                Arriving a = arriving[i];
                if (now >= a.deadline) {
                    ::close(a.fd);
                    continue;
                }
                if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) {
                    still.push_back(a);
                    continue;
                }
                const ssize_t n = ::recv(a.fd, peek, sizeof peek, MSG_PEEK | MSG_DONTWAIT);
                if (n <= 0) {
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                        still.push_back(a);
                    else
                        ::close(a.fd);
                    continue;
                }
                switch (classifyOpening(QByteArray(peek, n), qsizetype(sizeof peek))) {
                case Opening::Request:
                    // The library owns the socket from here, also when it refuses it.
                    ++handedOver;
                    if (MHD_add_connection(daemon, a.fd, reinterpret_cast<const sockaddr*>(&a.address), sizeof a.address) != MHD_YES)
                        --handedOver;
                    break;
                case Opening::NotHttp:
                    refuseNotHttp(a.fd);
                    break;
                case Opening::Incomplete:
                    a.lookAgain = now + 20ms;
                    still.push_back(a);
                    break;
                }
            }
            arriving.swap(still);
            if (fds[1].revents & POLLIN) {
                for (;;) {
                    Arriving a;
                    socklen_t length = sizeof a.address;
                    a.fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&a.address), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
                    if (a.fd < 0)
                        break;
                    if (arriving.size() + handedOver >= limits.maxConnections) {
                        ::close(a.fd); // turned away at the limit
                        continue;
                    }
                    a.deadline = now + idle;
                    a.lookAgain = now;
                    arriving.push_back(a);
                }
            }
        }
        for (const Arriving& a : arriving)
            ::close(a.fd);
    }

    void watch()
    {
        const auto idle = std::chrono::milliseconds(limits.idleMs);
        const auto tick = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(1000), idle / 4 + std::chrono::milliseconds(1));
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, tick);
            const auto now = Clock::now();
            for (auto& [connection, o] : open) {
                if (o.handling || o.cut || now - o.since < idle)
                    continue;
                // The library owns the socket and closes it; this only ends its traffic.
                ::shutdown(o.fd, SHUT_RDWR);
                o.cut = true;
            }
        }
    }

    static void* onUri(void*, const char* uri, MHD_Connection*)
    {
        auto* state = new RequestState;
        state->rawUri = uri;
        return state;
    }

    static void onConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code)
    {
        auto* self = static_cast<Impl*>(cls);
        const std::lock_guard lock(self->mutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            self->open[connection] = Open{info ? info->connect_fd : -1, Clock::now()};
        } else {
            self->open.erase(connection);
            --self->handedOver; // the library's own count follows as soon as this returns
        }
    }

    // False when the watchdog has cut the connection already: its request is then not handled,
    // as its reply could not go out.
    bool beginHandling(MHD_Connection* connection)
    {
        const std::lock_guard lock(mutex);
        const auto it = open.find(connection);
        if (it == open.end())
            return true;
        if (it->second.cut)
            return false;
        it->second.handling = true;
        return true;
    }

    void endHandling(MHD_Connection* connection)
    {
        const std::lock_guard lock(mutex);
        if (const auto it = open.find(connection); it != open.end()) {
            it->second.handling = false;
            it->second.since = Clock::now();
        }
    }

    static void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
    {
        auto* self = static_cast<Impl*>(cls);
        auto* state = static_cast<RequestState*>(*context);
        if (state)
            self->bodyBytes -= state->counted; // the request's body is gone by now
        delete state;
        *context = nullptr;
        const std::lock_guard lock(self->mutex);
        if (const auto it = self->open.find(connection); it != self->open.end())
            it->second.since = Clock::now();
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, size_t* uploadSize, void** context)
    {
        auto* self = static_cast<Impl*>(cls);
        auto* state = static_cast<RequestState*>(*context);
        if (!state) {
            state = new RequestState;
            *context = state;
        }
        if (!state->started) {
            state->started = true;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
            if (info && info->header_size > size_t(self->limits.headerBytes))
                return respond(connection, self->refusal(431));
            const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
            const bool multipart = type && QByteArray(type).trimmed().toLower().startsWith("multipart/form-data");
            state->limit = multipart ? self->limits.multipartBodyBytes : self->limits.formBodyBytes;
            // A declared length over the limit is refused before one byte of the body is read.
            const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            const quint64 declared = length ? QByteArray(length).trimmed().toULongLong() : 0;
            if (declared > quint64(state->limit))
                return respond(connection, self->refusal(413));
            // A declared body takes its room at once: a request after it that would not fit is
            // refused (its body read and dropped, so that the client reads the answer), rather
            // than let in to crowd this one out half-way.
            const qsizetype shared = self->sharedBytes(qsizetype(declared));
            state->busy = shared > 0 && !self->takeBodyBytes(shared);
            if (!state->busy)
                state->counted = shared;
            // Its room is held only while its bytes come: the library's clock, reset by every
            // byte, closes the connection once they stop.
            if (declared > 0 || MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING))
                MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, self->stallSeconds());
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            // Past a limit the rest is read and dropped, then refused.
            const qsizetype n = qsizetype(*uploadSize);
            if (!state->tooLarge && !state->busy) {
                state->tooLarge = state->body.size() + n > state->limit; // without a declared length
                // Room is taken as bytes come only past what was declared (a body without a length).
                const qsizetype more = std::max<qsizetype>(0, self->sharedBytes(state->body.size() + n) - state->counted);
                state->busy = !state->tooLarge && more > 0 && !self->takeBodyBytes(more);
                if (state->tooLarge || state->busy) {
                    self->bodyBytes -= state->counted;
                    state->counted = 0;
                    state->body.clear();
                    state->body.squeeze();
                } else {
                    state->counted += more;
                    state->body.append(uploadData, n);
                }
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        // The whole request is in: the clock is the idle one again.
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, self->idleSeconds());
        if (state->tooLarge || state->busy)
            return respond(connection, self->refusal(state->tooLarge ? 413 : 503));

        HttpRequest request;
        request.method = method;
        request.path = url;
        const qsizetype q = state->rawUri.indexOf('?');
        if (q >= 0)
            request.rawQuery = state->rawUri.mid(q + 1);
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, collectHeader, &request);
        request.body = std::move(state->body);
        if (!self->beginHandling(connection))
            return MHD_NO;
        const DemoReply reply = self->handler(request);
        self->endHandling(connection);
        return respond(connection, reply);
    }
};

HttpService::HttpService(const Limits& limits, Handler handler, Refusal refusal) : d(std::make_unique<Impl>())
{
    bigblocks::mapApart(); // before the first body
    d->limits = limits;
    d->handler = std::move(handler);
    d->refusal = std::move(refusal);
}

HttpService::~HttpService()
{
    if (d->gate.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = ::write(d->wakeFds[1], &stop, 1);
        d->gate.join();
    }
    for (int fd : {d->listenFd, d->wakeFds[0], d->wakeFds[1]})
        if (fd >= 0)
            ::close(fd);
    if (d->daemon)
        MHD_stop_daemon(d->daemon);
    {
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    if (d->watchdog.joinable())
        d->watchdog.join();
}

bool HttpService::listen(quint16 port, QString* error)
{
    *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    socklen_t length = sizeof address;
    if (d->listenFd < 0 || ::setsockopt(d->listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(d->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(d->listenFd, 128) != 0
        || ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(d->wakeFds, O_CLOEXEC) != 0)
        return false;
    // Enough room for the largest header allowed and a read buffer; the library itself answers
    // 431 to what does not fit.
    const size_t memory = size_t(d->limits.headerBytes) * 4;
    d->daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL | MHD_USE_ITC
            | MHD_USE_NO_LISTEN_SOCKET,
        0, nullptr, nullptr, &Impl::onRequest, d.get(), MHD_OPTION_CONNECTION_MEMORY_LIMIT, memory,
        MHD_OPTION_CONNECTION_LIMIT, d->limits.maxConnections, MHD_OPTION_CONNECTION_TIMEOUT,
        d->idleSeconds(), MHD_OPTION_URI_LOG_CALLBACK, &Impl::onUri, d.get(),
        MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, d.get(), MHD_OPTION_NOTIFY_CONNECTION,
        &Impl::onConnection, d.get(), MHD_OPTION_END);
    if (!d->daemon)
        return false;
    d->port = ntohs(address.sin_port);
    d->watchdog = std::thread([this] { d->watch(); });
    d->gate = std::thread([this] { d->runGate(); });
    error->clear();
    return true;
}

quint16 HttpService::port() const { return d->port; }
