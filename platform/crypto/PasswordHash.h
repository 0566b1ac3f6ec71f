#pragma once
// Operator passwords are kept only as Argon2id hashes (libsodium).
#include <QString>

namespace PasswordHash {

// The encoded hash ("$argon2id$..."), or an empty string on failure.
QString hash(const QString &password);
// True when the password matches the stored hash. An empty stored value
// matches nothing.
bool verify(const QString &password, const QString &stored);

}  // namespace PasswordHash
