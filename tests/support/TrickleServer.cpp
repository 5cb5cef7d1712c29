/*
 * Accepts loopback connections and reads just enough HTTP to know when a whole request (head plus
 * a body of its Content-Length) has come, then leaves the reply to the test. Each new connection
 * becomes the current one, and every signal handler acts only for the current socket, so an older
 * connection is ignored. onReadyRead collects bytes, records the head, counts the request and
 * emits requestArrived. sendHead, send and close write to the current socket. stream sets a target
 * and feed tops the socket up each time bytesWritten fires, until the total is sent or the client
 * disconnects.
 */
#include "support/TrickleServer.h"

#include "support/FakeBackend.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

TrickleServer::TrickleServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which url reads back through serverPort.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &TrickleServer::onConnection);
}

QString TrickleServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

void TrickleServer::onConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parented to the server so it is deleted with it; m_socket is a QPointer, so it turns
        // null if the socket goes first.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The check against m_socket keeps late data, a close or write progress on an earlier
            // connection from touching the latest request's state.
            if (socket == m_socket)
                onReadyRead();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_socket)
                m_gone = true;
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (socket == m_socket)
                feed();
        });
        // Only the buffer and the gone flag are reset here; the stream counters keep their values
        // until stream is called again.
        m_socket = socket;
        m_buffer.clear();
        m_gone = false;
        // Bytes that arrived before the handlers were connected are read now, since another
        // readyRead for them may never come.
        if (socket->bytesAvailable() > 0)
            onReadyRead();
    }
}

void TrickleServer::onReadyRead() {
    m_buffer += m_socket->readAll();
    // The head ends at the first blank line; `end` is the index of its "\r\n\r\n", whose four
    // bytes are skipped below.
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = m_buffer.left(end);
    qint64 length = 0;
    // Header names compare case-insensitively and the last Content-Length wins; with none, or one
    // that does not parse, the body length is 0.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // With end = 100 and length = 10, the request is whole only once the buffer holds 114 bytes.
    if (m_buffer.size() - end - 4 < length)
        return; // the body is still on its way
    m_head = head;
    // Exactly this request is removed, so any bytes of a following one stay in the buffer.
    m_buffer.remove(0, end + 4 + length);
    ++m_requests;
    emit requestArrived();
}

void TrickleServer::sendHead(int status, qint64 contentLength, const QByteArray& contentType,
                             const QByteArray& extraHeaders) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' +
                     fakehttp::reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    if (contentLength >= 0)
        out += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    // Each connection is closed after its reply; extraHeaders must end each header in "\r\n"
    // itself, since only the one blank line follows them.
    out += "Connection: close\r\n" + extraHeaders + "\r\n";
    send(out);
}

void TrickleServer::send(const QByteArray& bytes) {
    // With no current connection the bytes are dropped.
    if (m_socket) {
        m_socket->write(bytes);
        m_socket->flush();
    }
}

void TrickleServer::close() {
    if (m_socket)
        m_socket->disconnectFromHost();
}

void TrickleServer::stream(qint64 total, const QByteArray& prefix) {
    m_streamTotal = total;
    m_streamed = 0;
    m_prefix = prefix;
    feed();
}

void TrickleServer::feed() {
    // Keeps a little in the socket's buffer only, so the count says what the client took.
    constexpr qint64 kPiece = 64 * 1024;
    // Waits while more than 64 KiB is still queued; the next bytesWritten calls feed again.
    if (!m_socket || m_gone || m_streamed >= m_streamTotal || m_socket->bytesToWrite() > kPiece)
        return;
    // Takes the prefix from where streaming stands, then pads with spaces to 64 KiB or to what is
    // left. With a 10-byte prefix and a total of 100000, the first piece is 10 + 65526 bytes and
    // the second is 34464 spaces.
    QByteArray piece = m_prefix.mid(int(qMin<qint64>(m_streamed, m_prefix.size())), int(kPiece));
    piece += QByteArray(int(qMin(kPiece - piece.size(), m_streamTotal - m_streamed - piece.size())), ' ');
    // Counts bytes handed to the socket; with little ever queued, this stays close to what the
    // client has read.
    m_streamed += piece.size();
    m_socket->write(piece);
}
