#pragma once
// An Alipay payment description and its text form, the string that gets signed and handed to
// the Alipay client.
#include <QList>
#include <QPair>
#include <QString>

class DataSigner;

class Order {
public:
    // A null QString is an unset field and is left out of the text form.
    QString partner;
    QString seller;
    QString tradeNO;
    QString productName;
    QString productDescription;
    QString amount;
    QString notifyURL;
    QString service;
    QString paymentType;
    QString inputCharset;
    QString itBPay;
    QString showUrl;
    QString rsaDate;
    QString appID;
    QList<QPair<QString, QString>> extraParams; // never filled by the app; kept for the format

    // A mobile payment of the merchant the configuration names: the trade number, the subject
    // (also the body), the amount in yuan and the notification path on the configured host.
    static Order mobilePayment(const QString& tradeNo, const QString& subject, const QString& amount,
                               const QString& notifyPath);

    // key="value" pairs joined by '&', in the fixed key order; values inserted unescaped.
    QString description() const;

    // The trade number, the ids and the amount are checked before anything is signed, and no
    // value may hold a double quote (it would end its quoted field early and smuggle in
    // another key). Returns false with the offending key in *badKey.
    bool checkValues(QString* badKey = nullptr) const;

    // description() + &sign="..." + &sign_type="RSA", or a null string when a value fails the
    // check or the signer gives no signature (the payment then does not start).
    QString signedString(const DataSigner& signer) const;
};
