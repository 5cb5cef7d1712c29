#pragma once
// What an action answers, independent of the HTTP server that carries it.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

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
    // One of the demo's own pages, `body` being markup and `title` text: laid out at the device's
    // width, and a long word (a goods name, an address) broken where it meets the edge, so that
    // nothing widens the page past the phone's screen and its text is never zoomed out to fit.
    // In a table, where a text that may break anywhere lets its column shrink to one character,
    // a value of class "whole" (an amount, a date) stays on one line, one of class "name" too up
    // to 8em, past which it wraps at that width, and the cell of class "fill" takes the width the
    // others leave and wraps its text inside it.
    static DemoReply page(const QString& title, const QString& body, int status = 200)
    {
        return html(QStringLiteral(
                        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                        "<title>%1</title><style>body{font-family:sans-serif;margin:12px;color:#2b2f45;"
                        "overflow-wrap:anywhere;word-break:break-word}img{max-width:100%}"
                        "table{width:100%;border-collapse:collapse}td,th{border-bottom:1px solid #d8d8d8;padding:6px;"
                        "font-size:14px;text-align:left;vertical-align:top}.whole{white-space:nowrap}td.fill{width:100%}"
                        ".name{display:inline-block;width:max-content;max-width:8em}"
                        "tr.order td{border-bottom:none;padding-bottom:0;font-size:12px;color:#8a8a8a}"
                        "h1{font-size:18px}</style></head><body>%2</body></html>")
                        .arg(title.toHtmlEscaped(), body)
                        .toUtf8(),
                    status);
    }
};
