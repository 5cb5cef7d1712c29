/*
 * Turns key text from configuration into an owned OpenSSL key. Text containing a PEM header goes
 * to the PEM readers through a memory BIO. Any other text is treated as Base64 DER once line
 * feeds, carriage returns and spaces are dropped. Both loaders pass their result through onlyRsa,
 * so a parse failure or a non-RSA key comes back as an empty Pkey, and a private key must also
 * pass EVP_PKEY_check. wrapLines is a separate text helper that lays key text out in fixed-length
 * lines.
 */
#include "core/alipay/RsaKey.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace rsakey {

void PkeyFree::operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }

namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// An empty pass phrase; never a terminal prompt.
int noPassphrase(char*, int, int, void*) { return 0; }

// A PEM header anywhere in the text picks the PEM path: "-----BEGIN PUBLIC KEY-----…" goes there,
// while a bare Base64 line goes to derFromBase64.
bool isPem(const QByteArray& bytes) { return bytes.contains("-----BEGIN "); }

QByteArray derFromBase64(const QString& text) {
    QByteArray compact = text.toLatin1();
    // Only these three characters are removed; a tab or any other stray character makes the strict
    // decode below fail.
    compact.replace('\n', QByteArray()).replace('\r', QByteArray()).replace(' ', QByteArray());
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // A decoding error gives an empty array, which both loaders treat as no key.
    return decoded ? *decoded : QByteArray();
}

Bio memoryBio(const QByteArray& bytes) {
    // The memory BIO reads straight from bytes' buffer, so bytes must outlive it; in both callers
    // the BIO is declared after bytes and is destroyed first.
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

Pkey onlyRsa(EVP_PKEY* key) {
    // Ownership is taken before the type test, so a key of another type is freed when owned goes
    // out of scope on the empty return.
    Pkey owned(key);
    if (!owned || !EVP_PKEY_is_a(owned.get(), "RSA"))
        return {};
    return owned;
}

} // namespace

Pkey loadPrivate(const QString& text) {
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return {};
    EVP_PKEY* raw = nullptr;
    if (isPem(bytes)) {
        Bio bio = memoryBio(bytes);
        raw = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr;
    } else {
        const QByteArray der = derFromBase64(text);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
        // d2i_AutoPrivateKey advances p; der stays alive in this scope for as long as p points
        // into it.
        raw = der.isEmpty() ? nullptr : d2i_AutoPrivateKey(nullptr, &p, long(der.size()));
    }
    Pkey key = onlyRsa(raw);
    if (!key)
        return {};
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr);
    // The check returns 1 only for a consistent key pair, and a failed context creation counts as
    // unsound; the context is freed in both cases.
    const bool sound = ctx && EVP_PKEY_check(ctx) == 1;
    EVP_PKEY_CTX_free(ctx);
    return sound ? std::move(key) : Pkey();
}

Pkey loadPublic(const QString& text) {
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return {};
    if (isPem(bytes)) {
        Bio bio = memoryBio(bytes);
        // PEM_read_bio_PUBKEY expects a SubjectPublicKeyInfo "PUBLIC KEY" block.
        return onlyRsa(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr)
                           : nullptr);
    }
    const QByteArray der = derFromBase64(text);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    return onlyRsa(der.isEmpty() ? nullptr : d2i_PUBKEY(nullptr, &p, long(der.size())));
}

QString wrapLines(const QString& key, int lineLength) {
    QString body;
    int copied = 0;
    for (QChar c : key) {
        if (c == u'\n' || c == u'\r')
            continue;
        body.append(c);
        // lineLength must be positive. copied counts only kept characters, so old breaks don't
        // shift the wrap: "abcdefghij" with 4 gives "abcd\nefgh\nij", and a feed ends the text
        // only when its length is a multiple of lineLength.
        if (++copied % lineLength == 0)
            body.append(u'\n');
    }
    return body;
}

} // namespace rsakey
