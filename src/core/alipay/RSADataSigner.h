#pragma once
// RSA-SHA1 signing of Alipay order strings with the merchant's private key. The key is held
// in memory only (configuration text, PEM or one-line Base64 PKCS #8 DER); it is never
// written to disk.
#include <QString>

class DataSigner {
public:
    virtual ~DataSigner() = default;
    virtual QString algorithmName() const = 0;
    // The URL-escaped Base64 signature of text, or a null string on any failure.
    virtual QString signString(const QString& text) const = 0;
};

class RSADataSigner : public DataSigner {
public:
    explicit RSADataSigner(const QString& privateKey) : m_privateKey(privateKey) {}
    QString privateKey() const { return m_privateKey; }

    QString algorithmName() const override { return QStringLiteral("RSA"); }
    QString signString(const QString& text) const override;

    // Base64 key text -> PKCS #8 PEM, line breaks of the input dropped, 79 characters a line.
    static QString formatPrivateKey(const QString& key);
    // Percent-encodes everything but the unreserved URL characters ("+/=" of Base64 included).
    static QString urlEncodedString(const QString& text);

private:
    QString m_privateKey;
};

RSADataSigner RSADataSignerWithPrivateKey(const QString& key);
