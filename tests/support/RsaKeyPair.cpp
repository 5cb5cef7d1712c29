/*
 * Generates a 1024-bit RSA key with OpenSSL, writes both halves as PEM into memory BIOs and copies
 * them out as Latin-1 strings. sign() parses the private PEM back and makes a SHA-1 digest
 * signature, returned as Base64.
 */
#include "support/RsaKeyPair.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

RsaKeyPair RsaKeyPair::generate() {
    EVP_PKEY* key = EVP_RSA_gen(1024);
    BIO* priv = BIO_new(BIO_s_mem());
    BIO* pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PUBKEY(pub, key);
    const auto text = [](BIO* bio) {
        char* data = nullptr;
        // The pointer refers into the BIO's own buffer, so the text is copied here before the BIO
        // is freed.
        const long len = BIO_get_mem_data(bio, &data);
        return QString::fromLatin1(data, len);
    };
    RsaKeyPair pair{text(priv), text(pub)};
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
    return pair;
}

QString RsaKeyPair::sign(const QByteArray& text) const {
    const QByteArray pem = privateKey.toLatin1();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray sig;
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    // The first EVP_DigestSign, with a null buffer, only reports the maximum signature length; the
    // second writes the signature and may shrink size. Any failure leaves sig empty, so an empty
    // string is returned.
    if (key && ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size, data, size_t(text.size())) == 1) {
        sig.resize(qsizetype(size));
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &size, data, size_t(text.size())) == 1)
            sig.resize(qsizetype(size));
        else
            sig.clear();
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return QString::fromLatin1(sig.toBase64());
}
