#pragma once
// A throwaway RSA-1024 key pair in PEM, for tests that sign payments as a merchant or as a
// payment service would.
#include <QByteArray>
#include <QString>

struct RsaKeyPair {
    QString privateKey; // PKCS #8 PEM
    QString publicKey;  // SubjectPublicKeyInfo PEM

    static RsaKeyPair generate();
    // RSA-SHA1 over `text` with the private key, Base64: what a payment service signs a notice
    // with. Empty when it cannot sign.
    QString sign(const QByteArray& text) const;
};
