#pragma once
// A loopback HTTP/1.1 server that stands in for the back-end in tests. It records every request
// and answers with scripted replies chosen by the action ("c", and optionally "a"), or serves
// fixed content on other paths. Runs on the thread that created it (the test's main thread).
#include "httpform/HttpForm.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

using RecordedPart = httpform::Part;

struct RecordedRequest {
    int index = 0;                 // order of arrival since the last clear()
    QByteArray method;             // "GET", "POST" ...
    QString path;                  // decoded path, e.g. "/wsapi.php"
    QByteArray rawTarget;          // request target as sent
    QByteArray rawQuery;           // part after '?', as sent
    QUrlQuery query;               // built from rawQuery
    QList<QPair<QString, QString>> queryItems; // form-decoded ('+' is a space, UTF-8)
    QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased, in order
    QByteArray body;               // after de-chunking
    QList<QPair<QString, QString>> formItems;     // x-www-form-urlencoded body, decoded
    QMap<QString, QString> form;   // last value per name of formItems
    QList<RecordedPart> parts;     // multipart/form-data body
    QString action;                // "c": query first, else body
    QString subAction;             // "a": query first, else body

    QByteArray header(const QByteArray& name) const; // case-insensitive; "" when absent
    bool hasHeader(const QByteArray& name) const;
    QString queryValue(const QString& name) const;    // "" when absent
    bool hasQueryItem(const QString& name) const;
    bool hasFormField(const QString& name) const { return form.contains(name); }
    const RecordedPart* part(const QString& name) const; // nullptr when absent
    // A text value by name: query, then form body, then text part.
    QString param(const QString& name) const;
    // Every text parameter of the body (form fields or text parts), last value per name.
    QMap<QString, QString> bodyFields() const;
};

Q_DECLARE_METATYPE(RecordedRequest)

struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers; // extra response headers
    int delayMs = 0;      // answer after a real timer
    bool hold = false;    // answer only when released (FakeBackend::release*)
    bool drop = false;    // close the connection without answering (when released, if held)
    bool closeAfter = false; // answer with "Connection: close" and close

    static FakeReply json(const QJsonObject& object, int status = 200);
    static FakeReply json(const QJsonArray& array, int status = 200);
    static FakeReply raw(const QByteArray& body, const QByteArray& contentType = "text/plain",
                         int status = 200);
    static FakeReply httpStatus(int status, const QByteArray& body = {});
    static FakeReply dropped();
    // Envelope shortcuts: {"code": code, "msg": msg, "data": data}, {"error": ..., "error_info": ...}
    static FakeReply codeEnvelope(int code, const QJsonValue& data = QJsonValue(),
                                  const QString& msg = QString());
    static FakeReply errorEnvelope(int error, const QJsonValue& data = QJsonValue(),
                                   const QString& errorInfo = QString());

    FakeReply delayed(int ms) const { FakeReply r = *this; r.delayMs = ms; return r; }
    FakeReply held() const { FakeReply r = *this; r.hold = true; return r; }
    FakeReply closing() const { FakeReply r = *this; r.closeAfter = true; return r; }
    FakeReply withHeader(const QByteArray& name, const QByteArray& value) const
    {
        FakeReply r = *this;
        r.headers.append({name, value});
        return r;
    }
};
Q_DECLARE_METATYPE(FakeReply) // a column type of the screen tests' data tables

class FakeBackend : public QObject {
    Q_OBJECT
public:
    using Responder = std::function<FakeReply(const RecordedRequest&)>;

    explicit FakeBackend(QObject* parent = nullptr); // listens at once on 127.0.0.1:<free port>
    ~FakeBackend() override;

    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"
    QString endpoint() const; // baseUrl() + "/wsapi.php"

    // Scripting. Lookup order for a request with action c (and sub-action a):
    // queue(c,a), queue(c), responder(c,a), responder(c), reply(c,a), reply(c), default.
    // Requests on a path given to serve() get that content instead, whatever their action.
    void setReply(const QString& c, const FakeReply& reply);
    void setReply(const QString& c, const QString& a, const FakeReply& reply);
    void setResponder(const QString& c, Responder responder);
    void setResponder(const QString& c, const QString& a, Responder responder);
    void enqueueReply(const QString& c, const FakeReply& reply); // one-shot, first in first out
    void enqueueReply(const QString& c, const QString& a, const FakeReply& reply);
    void setDefaultReply(const FakeReply& reply); // initially {"code":0,"error":0,"msg":""}
    void serve(const QString& path, const QByteArray& body, const QByteArray& contentType);
    void serve(const QString& path, const FakeReply& reply);
    void serve(const QString& path, Responder responder);
    // Anything else that is neither the endpoint nor served answers 404.

    // Held replies (FakeReply::held()).
    int heldCount() const;
    int heldCount(const QString& c) const;
    void releaseAll();
    void release(const QString& c); // releases every held reply of that action, in order
    void releaseNext();             // the oldest one

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requestsFor(const QString& c) const;
    RecordedRequest lastRequest(const QString& c) const; // index -1 when there is none
    RecordedRequest lastRequest() const;
    int openConnections() const;

    void clear();        // forgets the recorded requests
    void resetScripts(); // forgets replies, queues, responders and served paths

signals:
    void requestReceived(const RecordedRequest& request);
    void replyHeld(const RecordedRequest& request);
    void replySent(const RecordedRequest& request, int status);

private:
    struct Connection;
    struct Pending;
    void onNewConnection();
    void onReadyRead(Connection* conn);
    void processBuffer(Connection* conn);
    void handleRequest(Connection* conn, RecordedRequest request, bool keepAlive);
    FakeReply pickReply(const RecordedRequest& request);
    void dispatch(Connection* conn, const RecordedRequest& request, const FakeReply& reply,
                  bool keepAlive);
    void send(Connection* conn, const RecordedRequest& request, const FakeReply& reply,
              bool keepAlive);
    void dropConnection(Connection* conn);

    QTcpServer* m_server = nullptr;
    QList<RecordedRequest> m_requests;
    int m_nextIndex = 0;
    QHash<QString, FakeReply> m_replies;                 // key "c" or "c\na"
    QHash<QString, QList<FakeReply>> m_queues;
    QHash<QString, Responder> m_responders;
    QHash<QString, Responder> m_served;
    FakeReply m_defaultReply;
    QList<std::shared_ptr<Connection>> m_connections;
    QList<std::shared_ptr<Pending>> m_held;
};

namespace fakehttp {
QByteArray reasonPhrase(int status);
} // namespace fakehttp
