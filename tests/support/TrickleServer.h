#pragma once
// A loopback HTTP server whose test writes each reply by hand, piece by piece: a reply that
// trickles in over minutes, one that stalls after its headers, or a body streamed as fast as
// the client takes it (to see where a client gives up). One request at a time: the pieces go
// to the connection of the latest request.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

class TrickleServer : public QObject {
    Q_OBJECT
public:
    explicit TrickleServer(QObject* parent = nullptr); // 127.0.0.1:<free port>
    QString url(const QString& path = QStringLiteral("/")) const;
    int requestCount() const { return m_requests; }
    QByteArray lastRequestHead() const { return m_head; }

    // Status line and headers; contentLength < 0 sends none (the body ends when the
    // connection closes).
    void sendHead(int status = 200, qint64 contentLength = -1,
                  const QByteArray& contentType = "application/json",
                  const QByteArray& extraHeaders = {});
    void send(const QByteArray& bytes);
    void close();

    // Sends `total` bytes (`prefix` then filler) as fast as the client reads them, until all
    // are sent or the client goes away.
    void stream(qint64 total, const QByteArray& prefix = {});
    qint64 bytesStreamed() const { return m_streamed; }
    bool clientGone() const { return m_gone; }

signals:
    void requestArrived();

private:
    void onConnection();
    void onReadyRead();
    void feed();

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QByteArray m_head;
    int m_requests = 0;
    qint64 m_streamTotal = 0;
    qint64 m_streamed = 0;
    QByteArray m_prefix;
    bool m_gone = false;
};
