#pragma once
// A client of the demo back-end that sends the app's request forms, with the signatures
// written out plainly so the server's own signing code is not checked against itself; and a
// raw loopback socket for what no well-behaved client sends.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrlQuery>

struct RsaKeyPair;

class DemoClient {
public:
    using Fields = QMap<QString, QString>;

    explicit DemoClient(const QString& endpoint) : m_endpoint(endpoint) {}

    static QString md5OfBytes(const QByteArray& bytes);
    static QString md5Upper(const QString& text) { return md5OfBytes(text.toUtf8()); }
    // Keys in byte order, each followed by its value, no separator.
    static QString joinSorted(const Fields& fields);
    static QByteArray formBody(const Fields& fields);

    // Open action: signed without a session.
    QJsonObject open(const QString& c, const Fields& params, const QString& a = QString());
    // The same request sent now; its reply is not waited for (finish() reads it).
    QNetworkReply* startOpen(const QString& c, const Fields& params, const QString& a = QString());
    // Signed action with the session's token.
    QJsonObject signedPost(const QString& c, Fields params, const QString& token, const QString& a = QString());
    // The same request sent now; its reply is not waited for (finish() reads it).
    QNetworkReply* startSigned(const QString& c, Fields params, const QString& token, const QString& a = QString());
    // A file part of an upload: its form field, the file name sent and its bytes.
    struct FilePart {
        QString field;
        QString fileName;
        QByteArray bytes;
    };
    // A small one-coloured JPEG to upload.
    static QByteArray smallJpeg();
    // A signed upload (multipart/form-data): the fields and the token as text parts, then the
    // files; signed as the signed action is. Its reply is not waited for (finish() reads it).
    QNetworkReply* startSignedUpload(const QString& c, Fields params, const QString& token,
                                     const QList<FilePart>& files, const QString& a = QString());
    // A form-encoded POST to `url`; `status` gets the HTTP status.
    QJsonObject post(const QString& url, const QByteArray& body, int* status = nullptr);
    // A payment service's notice to `url`: the fields, "sign_type" "RSA" and "sign" over the
    // fields as "k=v" in key order joined by "&", signed with `service`'s key. The HTTP status.
    int postNotice(const QString& url, const Fields& fields, const RsaKeyPair& service);
    QJsonObject get(const QUrlQuery& query);
    QNetworkReply* startGet(const QUrlQuery& query); // not waited for
    QByteArray fetch(const QString& url, int* status = nullptr, QByteArray* type = nullptr);
    // The session token of a password sign-in, empty when refused.
    QString signIn(const QString& name, const QString& password);

    QString endpoint() const { return m_endpoint; }
    QString actionUrl(const QString& c, const QString& a, const QString& sign) const;
    QNetworkAccessManager& nam() { return m_nam; }
    QJsonObject finish(QNetworkReply* reply, int* status = nullptr);

private:
    QString m_endpoint;
    QNetworkAccessManager m_nam;
};

// What a raw loopback connection got back.
struct RawReply {
    QByteArray bytes; // everything read until the server closed or the wait ended
    bool closed = false; // the server closed the connection
    int status() const; // HTTP status of the first reply line, 0 when none
};

// Connects to 127.0.0.1:port, writes `request` and reads until the server closes or
// `waitMs` passes.
RawReply rawExchange(quint16 port, const QByteArray& request, int waitMs = 5000);
