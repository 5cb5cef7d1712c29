#pragma once
// A channel (brand company) a new seller can register under, from the "channels" query.
#include <QJsonObject>
#include <QList>
#include <QString>

class Company {
public:
    QString channels_name;
    QString channels_id;
    QString pic_url; // the attachments base joined with the item's "ad_pic"
    QString intro;
    QString price_ctrl;
    QString tel;

    // The items of the reply's "data" array; anything that is not an object is skipped.
    static QList<Company> setDataParams(const QJsonObject& reply);
};
