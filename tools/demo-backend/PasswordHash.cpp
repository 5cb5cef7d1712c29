/*
 * Produces and checks stored password strings. make() draws a 16-byte salt, derives a 32-byte
 * PBKDF2-HMAC-SHA256 key, and joins the salt, key and iteration count in Base64. verify() parses
 * such a string, derives again with the stored salt and count, and compares the result. Every
 * derivation bumps a process-wide counter, which derivations() reads.
 */
#include "demo-backend/PasswordHash.h"

#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

#include <openssl/evp.h>

namespace {
constexpr int kIterations = 50000;
constexpr int kKeyLength = 32;
// A plain tally with relaxed ordering; it orders no other memory.
std::atomic<quint64> passwordDerivations{0};

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    passwordDerivations.fetch_add(1, std::memory_order_relaxed);
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kKeyLength, '\0');
    // A failed derivation yields an empty key, which verify() treats as no match.
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kKeyLength,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

// Compares in time that does not depend on where the first difference is.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Each byte pair is XORed into diff, so the loop always runs the full length; only a length
    // mismatch returns early.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

namespace passwordhash {

QString make(const QString& password)
{
    QByteArray salt(16, '\0');
    // The 16 bytes are filled as 16 / 4 = 4 random 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    // For example "pbkdf2-sha256$50000$<salt>$<hash>", where the salt is 24 Base64 characters and
    // the hash 44.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, kIterations).toBase64()));
}

quint64 derivations() { return passwordDerivations.load(std::memory_order_relaxed); }

bool verify(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // The string must have exactly four '$'-separated parts, since standard Base64 has no '$' in
    // its alphabet.
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A stored count outside 1000..10000000 is rejected before any derivation runs.
    if (!ok || iterations < 1000 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // The stored salt and count are used, so a hash made with a different count still verifies.
    const QByteArray derived = derive(password, salt, iterations);
    return !derived.isEmpty() && sameBytes(derived, expected);
}

} // namespace passwordhash
