#pragma once
// A chat message of the conversation screens and its layout. Part of the conversation design
// but nothing fills or reads them yet.
#include <QJsonObject>
#include <QRectF>
#include <QString>

class MsgChatModel {
public:
    int messageType = 0;
    QString icon;
    QString image;
    QString title;
    QString money;
    QString time;
    QString content;
    QJsonObject dict;

    // Keeps the dictionary and reads "icon", "time", "content" and the number of "type".
    void setDict(const QJsonObject& dict);
};

class msgkhModel : public MsgChatModel {};
class msgwsModel : public MsgChatModel {};

class msgkhFrame {
public:
    QRectF iconRect;
    QRectF chartViewRect;
    double cellHeight = 0;
};

class msgwsFrame : public msgkhFrame {
public:
    msgwsModel chartMessage;
};
