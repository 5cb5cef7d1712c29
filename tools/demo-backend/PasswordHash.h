#pragma once
// Salted, slow password hashes: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (Base64 parts).
#include <QString>

namespace passwordhash {
QString make(const QString& password);
bool verify(const QString& password, const QString& stored);
} // namespace passwordhash
