#include "core/alipay/RSADataSigner.h"

#include "core/alipay/RsaKey.h"

#include <QUrl>
#include <openssl/evp.h>
#include <openssl/rsa.h>

QString RSADataSigner::formatPrivateKey(const QString& key) {
    return QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + rsakey::wrapLines(key, 79)
           + QStringLiteral("\n-----END PRIVATE KEY-----");
}

QString RSADataSigner::urlEncodedString(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString RSADataSigner::signString(const QString& text) const {
    rsakey::Pkey key = rsakey::loadPrivate(m_privateKey);
    if (!key)
        return {};
    QByteArray message = text.toUtf8();
    const qsizetype nul = message.indexOf('\0');
    if (nul >= 0)
        message.truncate(nul);

    QByteArray signature(EVP_PKEY_get_size(key.get()), '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_PKEY_CTX* pctx = nullptr;
    const bool ok = md && signature.size() > 0
                    && EVP_DigestSignInit(md, &pctx, EVP_sha1(), nullptr, key.get()) == 1
                    && EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1
                    && EVP_DigestSign(md, reinterpret_cast<unsigned char*>(signature.data()),
                                      &length,
                                      reinterpret_cast<const unsigned char*>(message.constData()),
                                      size_t(message.size())) == 1;
    EVP_MD_CTX_free(md);
    if (!ok)
        return {};
    signature.truncate(qsizetype(length));
    return urlEncodedString(QString::fromLatin1(signature.toBase64()));
}

RSADataSigner RSADataSignerWithPrivateKey(const QString& key) { return RSADataSigner(key); }
