#pragma once
// What an action answers, independent of the HTTP server that carries it.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

struct DemoReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    DemoReply() = default;
    DemoReply(const QJsonObject& object) // NOLINT: every JSON answer converts implicitly
        : body(QJsonDocument(object).toJson(QJsonDocument::Compact)) {}
    static DemoReply html(const QByteArray& page, int status = 200)
    {
        DemoReply r;
        r.status = status;
        r.contentType = "text/html; charset=utf-8";
        r.body = page;
        return r;
    }
};
