/*
 * Test-side HTTP client for a server under test. It builds form-encoded requests, signs them with
 * md5Upper over their fields, sends them through one QNetworkAccessManager, and reads the replies
 * as JSON. Most requests have a start form that returns the running QNetworkReply, and a blocking
 * form that passes it to finish(), which waits up to ten seconds and deletes the reply. signIn()
 * uses open() with the login action to get the token that the signed calls need. rawExchange()
 * works on bytes over a plain TCP socket, for tests that need the server's exact reply.
 */
#include "support/DemoClient.h"

#include "support/RsaKeyPair.h"

#include <QCryptographicHash>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <memory>

QString DemoClient::md5OfBytes(const QByteArray& bytes)
{
    // Uppercase hex: 32 characters from 0-9 and A-F.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Concatenates each key directly followed by its value, with no separators, in iteration order;
// {a:1, b:2} iterated a then b gives "a1b2".
QString DemoClient::joinSorted(const Fields& fields)
{
    QString out;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        out += it.key() + it.value();
    return out;
}

// Keys and values are percent-encoded separately, so an '=' or '&' inside them is not read as a
// separator; an empty map gives an empty body.
QByteArray DemoClient::formBody(const Fields& fields)
{
    QByteArray out;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return out;
}

QString DemoClient::actionUrl(const QString& c, const QString& a, const QString& sign) const
{
    // The sign travels in the query string, not the body, and `a` is left out of the URL when
    // empty.
    return m_endpoint + "?c=" + c + (a.isEmpty() ? QString() : "&a=" + a) + "&sign=" + sign;
}

QJsonObject DemoClient::finish(QNetworkReply* reply, int* status)
{
    // Ownership is taken at once, so the reply is deleted on every return, the timeout included.
    std::unique_ptr<QNetworkReply> owned(reply);
    // A reply that has already finished will not emit finished again, so the wait is skipped.
    if (!reply->isFinished()) {
        QSignalSpy done(reply, &QNetworkReply::finished);
        // On timeout, `status` is left untouched and an empty object is returned, just as for a
        // body that is not a JSON object.
        if (!done.wait(10000))
            return {};
    }
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QJsonObject DemoClient::post(const QString& url, const QByteArray& body, int* status)
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return finish(m_nam.post(req, body), status);
}

// Signs the fields joined as key=value with '&' in iteration order, then adds sign_type and sign,
// which are not part of what was signed. Only the HTTP status is returned.
int DemoClient::postNotice(const QString& url, const Fields& fields, const RsaKeyPair& service)
{
    QStringList pairs;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        pairs << it.key() + '=' + it.value();
    Fields body = fields;
    body.insert("sign_type", "RSA");
    body.insert("sign", service.sign(pairs.join('&').toUtf8()));
    int status = 0;
    post(url, formBody(body), &status);
    return status;
}

QJsonObject DemoClient::open(const QString& c, const Fields& params, const QString& a)
{
    return finish(startOpen(c, params, a));
}

// `c` and `a` join the signed set but go only in the URL; the body carries `params` alone.
QNetworkReply* DemoClient::startOpen(const QString& c, const Fields& params, const QString& a)
{
    Fields signedSet = params;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    QNetworkRequest req{QUrl(actionUrl(c, a, md5Upper(joinSorted(signedSet))))};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return m_nam.post(req, formBody(params));
}

QJsonObject DemoClient::signedPost(const QString& c, Fields params, const QString& token, const QString& a)
{
    return finish(startSigned(c, std::move(params), token, a));
}

// The token is added to the body and to the signed set, and it also wraps the joined set on both
// sides before hashing: token T with set {c:x} hashes "TcxT".
QNetworkReply* DemoClient::startSigned(const QString& c, Fields params, const QString& token, const QString& a)
{
    params.insert("token", token);
    Fields signedSet = params;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    QNetworkRequest req{QUrl(actionUrl(c, a, md5Upper(token + joinSorted(signedSet) + token)))};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return m_nam.post(req, formBody(params));
}

QByteArray DemoClient::smallJpeg()
{
    // A 24x24 JPEG encoded in memory, for uploads that need a real image.
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    image.save(&jpeg, "JPG");
    return jpeg.data();
}

QNetworkReply* DemoClient::startSignedUpload(const QString& c, Fields params, const QString& token,
                                             const QList<FilePart>& files, const QString& a)
{
    params.insert("token", token);
    Fields signedSet = params;
    signedSet.insert("c", c);
    if (!a.isEmpty())
        signedSet.insert("a", a);
    // Created on the heap and parented to the reply below, so it lives as long as the upload and
    // is deleted with the reply.
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Every param, the token included, goes as its own text part; the files follow, each labelled
    // image/jpeg.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
        part.setBody(it.value().toUtf8());
        multi->append(part);
    }
    for (const FilePart& file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.field, file.fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        part.setBody(file.bytes);
        multi->append(part);
    }
    // No content type is set here: for a multipart post, QNetworkAccessManager takes it, with its
    // boundary, from the QHttpMultiPart.
    QNetworkReply* reply =
        m_nam.post(QNetworkRequest(QUrl(actionUrl(c, a, md5Upper(token + joinSorted(signedSet) + token)))), multi);
    multi->setParent(reply);
    return reply;
}

QJsonObject DemoClient::get(const QUrlQuery& query)
{
    return finish(startGet(query));
}

QNetworkReply* DemoClient::startGet(const QUrlQuery& query)
{
    QUrl url(m_endpoint);
    url.setQuery(query);
    return m_nam.get(QNetworkRequest(url));
}

// Returns the raw body along with the status and content type, without parsing; the reply is
// deleted on return.
QByteArray DemoClient::fetch(const QString& url, int* status, QByteArray* type)
{
    std::unique_ptr<QNetworkReply> reply(m_nam.get(QNetworkRequest(QUrl(url))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(10000);
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (type)
        *type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return reply->readAll();
}

QString DemoClient::signIn(const QString& name, const QString& password)
{
    const QJsonObject reply = open("login", {{"username", name}, {"password", password}, {"device", "Desktop"}});
    // A timed-out request gives an empty object: its missing code reads as 0, but its missing
    // token still yields an empty string.
    return reply.value("code").toInt() == 0 ? reply["data"][u"token"].toString() : QString();
}

// Reads the three digits after the first space of an HTTP/1.x status line, so "HTTP/1.1 404 Not
// Found" gives 404; anything else, including no reply at all, gives 0.
int RawReply::status() const
{
    if (!bytes.startsWith("HTTP/1."))
        return 0;
    const qsizetype sp = bytes.indexOf(' ');
    return bytes.mid(sp + 1, 3).toInt();
}

// Collects whatever the server sends within waitMs; the connect and the reading are each bounded
// by it. `closed` is set when the server ends the connection with nothing left to read, and stays
// false when time runs out.
RawReply rawExchange(quint16 port, const QByteArray& request, int waitMs)
{
    RawReply out;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(waitMs))
        return out;
    socket.write(request);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < waitMs) {
        // The connection counts as closed only once its data has been read, so a reply sent just
        // before closing is kept.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            out.closed = true;
            break;
        }
        // Waits at most the time left, so the whole read stays within waitMs.
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(waitMs - timer.elapsed())))
            out.bytes += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState || socket.error() == QAbstractSocket::RemoteHostClosedError) {
            out.closed = true;
            break;
        }
    }
    return out;
}
