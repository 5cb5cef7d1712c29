#pragma once
// Reads one network reply under limits: an idle timeout that restarts with every byte sent or
// received (a slow link that keeps moving is never cut off; a stalled one is), and a largest
// body (a declared length over it is refused as soon as the headers arrive, a body without
// one once its bytes pass it, so no more than about the limit is ever held). The body is
// collected here, or handed chunk by chunk to a sink (a file being downloaded). A broken
// limit or a sink that fails ends the reply with abort(); its owner asks verdict() why.
// Reads Clock, so tests drive the idle time with FakeClock.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkReply;

class TransferGuard : public QObject {
    Q_OBJECT
public:
    enum Verdict { Running, Stalled, TooLarge, SinkFailed };
    // The most the network thread holds for a watched reply before this side has read it.
    static constexpr qint64 kReadBufferBytes = 512 * 1024;
    // Takes a chunk of the body; false stops the transfer.
    using Sink = std::function<bool(const QByteArray& chunk)>;

    // Watches reply (the guard becomes its child). idleMs <= 0: no idle timeout; maxBytes <= 0:
    // no size limit.
    static TransferGuard* watch(QNetworkReply* reply, qint64 idleMs, qint64 maxBytes,
                                Sink sink = {});
    // The guard watching reply, or nullptr.
    static TransferGuard* of(const QNetworkReply* reply);

    Verdict verdict() const { return m_verdict; }
    qint64 bytesReceived() const { return m_received; }
    // The body received so far (everything, once the reply has finished); empty with a sink.
    QByteArray takeBody();

private:
    TransferGuard(QNetworkReply* reply, qint64 idleMs, qint64 maxBytes, Sink sink);
    void moved();
    void checkLength();
    void read();
    void schedule(qint64 ms);
    void check();
    void stop(Verdict why);

    QPointer<QNetworkReply> m_reply;
    qint64 m_idleMs;
    qint64 m_maxBytes;
    Sink m_sink;
    QByteArray m_body;
    qint64 m_lastMove = 0;
    qint64 m_received = 0;
    bool m_finished = false;
    Verdict m_verdict = Running;
};
