#pragma once
// Decoding of request bodies as browsers and HTTP clients send them:
// application/x-www-form-urlencoded and multipart/form-data.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace httpform {

// UTF-8 bytes as text, every character as sent: a leading U+FEFF is kept, not taken for a byte
// order mark, so no two byte strings of valid UTF-8 decode to the same text.
QString textOf(QByteArrayView utf8);

// One part of a multipart/form-data body.
struct Part {
    QString name;
    QString filename;             // empty for a text field
    QByteArray contentType;       // as sent, empty when absent
    QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased
    QByteArray data;

    bool isFile() const { return !filename.isEmpty(); }
    QString text() const;
    bool isValidText() const { return QByteArrayView(data).isValidUtf8(); }
};

// '+' is a space, percent escapes are UTF-8; pieces without '=' have an empty value.
QList<QPair<QString, QString>> parseFormEncoded(const QByteArray& data);
// The same, for a server that must see every name and value exactly as sent: false when one
// of them, once unescaped, is not valid UTF-8 (and so would not survive as text).
bool parseFormEncodedStrict(const QByteArray& data, QList<QPair<QString, QString>>* out);

// Returns false when the body is not well-formed for that boundary.
bool parseMultipart(const QByteArray& body, const QByteArray& boundary, QList<Part>* parts);

// A parameter of a header value, e.g. "boundary" of "multipart/form-data; boundary=x";
// quotes are removed. Empty when absent.
QByteArray headerParam(const QByteArray& headerValue, const QByteArray& name);

} // namespace httpform
