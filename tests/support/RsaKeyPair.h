#pragma once
// A throwaway RSA-1024 key pair in PEM, for tests that sign payments as a merchant or as a
// payment service would.
#include <QString>

struct RsaKeyPair {
    QString privateKey; // PKCS #8 PEM
    QString publicKey;  // SubjectPublicKeyInfo PEM

    static RsaKeyPair generate();
};
