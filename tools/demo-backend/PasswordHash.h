#pragma once
// Salted, slow password hashes: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (Base64 parts).
#include <QString>

namespace passwordhash {
QString make(const QString& password);
bool verify(const QString& password, const QString& stored);
// How many slow derivations make() and verify() have run in this process, so that what a
// request cost can be seen.
quint64 derivations();
} // namespace passwordhash
