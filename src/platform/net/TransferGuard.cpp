#include "platform/net/TransferGuard.h"

#include "platform/foundation/Clock.h"

#include <QNetworkReply>

TransferGuard* TransferGuard::watch(QNetworkReply* reply, qint64 idleMs, qint64 maxBytes,
                                    Sink sink) {
    return reply ? new TransferGuard(reply, idleMs, maxBytes, std::move(sink)) : nullptr;
}

TransferGuard* TransferGuard::of(const QNetworkReply* reply) {
    return reply ? reply->findChild<TransferGuard*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

TransferGuard::TransferGuard(QNetworkReply* reply, qint64 idleMs, qint64 maxBytes, Sink sink)
    : QObject(reply), m_reply(reply), m_idleMs(idleMs), m_maxBytes(maxBytes),
      m_sink(std::move(sink)) {
    m_lastMove = Clock::instance().msecsSinceEpoch();
    // Without a bound the network thread takes in all it is sent, however slowly this side
    // reads: a reply far over the limit would sit in memory before the limit is seen.
    reply->setReadBufferSize(kReadBufferBytes);
    // A request with a body starts its network side a turn of the event loop later, and that
    // side misses a bound set before: it is set again once it has started.
    QMetaObject::invokeMethod(
        this, [this] {
            if (m_reply)
                m_reply->setReadBufferSize(kReadBufferBytes);
        },
        Qt::QueuedConnection);
    connect(reply, &QNetworkReply::uploadProgress, this, [this] { moved(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { moved(); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        moved();
        checkLength();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] { read(); });
    // Once finished there is nothing left to limit; a check still scheduled finds nothing.
    connect(reply, &QNetworkReply::finished, this, [this] {
        read();
        m_finished = true;
    });
    if (m_idleMs > 0)
        schedule(m_idleMs);
}

QByteArray TransferGuard::takeBody() {
    read();
    return std::exchange(m_body, QByteArray());
}

void TransferGuard::moved() { m_lastMove = Clock::instance().msecsSinceEpoch(); }

void TransferGuard::checkLength() {
    if (!m_reply || m_maxBytes <= 0)
        return;
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_maxBytes)
        stop(TooLarge); // refused before the body is read
}

void TransferGuard::read() {
    if (!m_reply || m_verdict != Running || !m_reply->isOpen())
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    moved();
    m_received += chunk.size();
    if (m_maxBytes > 0 && m_received > m_maxBytes) {
        m_body.clear();
        stop(TooLarge);
        return;
    }
    if (!m_sink)
        m_body += chunk;
    else if (!m_sink(chunk))
        stop(SinkFailed);
}

void TransferGuard::schedule(qint64 ms) {
    Clock::instance().after(ms, this, [this] { check(); });
}

void TransferGuard::check() {
    if (m_finished || !m_reply || m_verdict != Running)
        return;
    const qint64 idle = Clock::instance().msecsSinceEpoch() - m_lastMove;
    if (idle >= m_idleMs)
        stop(Stalled);
    else
        schedule(m_idleMs - idle);
}

void TransferGuard::stop(Verdict why) {
    if (m_verdict != Running || m_finished || !m_reply)
        return;
    m_verdict = why;
    m_reply->abort();
}
