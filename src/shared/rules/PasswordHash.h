#pragma once

#include <QString>

namespace vestrel::shared {

// Passwords are kept only as Argon2id hashes of their upper-cased text (logins upper-case every key).

// The stored form of a password. Throws std::runtime_error when the hash cannot be made.
QString HashPassword(const QString &password);

// Whether the typed password matches a stored hash; a malformed hash matches nothing.
bool VerifyPassword(const QString &storedHash, const QString &password);

} // namespace vestrel::shared
