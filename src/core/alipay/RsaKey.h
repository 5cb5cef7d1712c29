#pragma once
// Loads RSA keys from configuration text into memory: PEM text as it is, or one Base64 DER
// blob (line breaks ignored). Anything that is not an RSA key yields null.
#include <QString>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace rsakey {
struct PkeyFree {
    void operator()(EVP_PKEY* k) const;
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey loadPrivate(const QString& text); // also passes the key consistency check
Pkey loadPublic(const QString& text);

// Copies key text without its line breaks, adding a line feed after every lineLength chars.
QString wrapLines(const QString& key, int lineLength);
} // namespace rsakey
