#include "core/alipay/RSADataVerifier.h"

#include "core/alipay/RsaKey.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

QString RSADataVerifier::formatPublicKey(const QString& key) {
    return QStringLiteral("-----BEGIN PUBLIC KEY-----\n") + rsakey::wrapLines(key, 76)
           + QStringLiteral("\n-----END PUBLIC KEY-----\n");
}

bool RSADataVerifier::verifyString(const QString& text, const QString& base64Sign) const {
    if (base64Sign.isEmpty())
        return false;
    // The decoder's own length is the signature's length: no trimming per '='.
    const auto decoded = QByteArray::fromBase64Encoding(
        base64Sign.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    const QByteArray& signature = decoded.decoded;

    rsakey::Pkey key = rsakey::loadPublic(m_publicKey);
    if (!key)
        return false;
    const QByteArray message = text.toUtf8();
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    const bool ok = md && EVP_DigestVerifyInit(md, &pctx, EVP_sha1(), nullptr, key.get()) == 1
                    && EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1
                    && EVP_DigestVerify(md,
                                        reinterpret_cast<const unsigned char*>(signature.constData()),
                                        size_t(signature.size()),
                                        reinterpret_cast<const unsigned char*>(message.constData()),
                                        size_t(message.size())) == 1;
    EVP_MD_CTX_free(md);
    return ok;
}

RSADataVerifier RSADataVerifierWithPublicKey(const QString& key) { return RSADataVerifier(key); }
