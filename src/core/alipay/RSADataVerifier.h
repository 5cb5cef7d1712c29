#pragma once
// Verification of Alipay result signatures (RSA PKCS #1 v1.5 over SHA-1) with Alipay's
// public key, held in memory (PEM or one-line Base64 SubjectPublicKeyInfo DER).
#include <QString>

class DataVerifier {
public:
    virtual ~DataVerifier() = default;
    virtual QString algorithmName() const = 0;
    virtual bool verifyString(const QString& text, const QString& base64Sign) const = 0;
};

class RSADataVerifier : public DataVerifier {
public:
    explicit RSADataVerifier(const QString& publicKey) : m_publicKey(publicKey) {}
    QString publicKey() const { return m_publicKey; }

    QString algorithmName() const override { return QStringLiteral("RSA"); }
    // True only when base64Sign decodes cleanly and is a valid signature of text's UTF-8 bytes.
    bool verifyString(const QString& text, const QString& base64Sign) const override;

    // Base64 key text -> PEM public key, 76 characters a line, final line feed.
    static QString formatPublicKey(const QString& key);

private:
    QString m_publicKey;
};

RSADataVerifier RSADataVerifierWithPublicKey(const QString& key);
