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
        const long len = BIO_get_mem_data(bio, &data);
        return QString::fromLatin1(data, len);
    };
    RsaKeyPair pair{text(priv), text(pub)};
    BIO_free(priv);
    BIO_free(pub);
    EVP_PKEY_free(key);
    return pair;
}
