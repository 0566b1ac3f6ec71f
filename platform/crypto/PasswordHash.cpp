/*
 * Hashes and checks operator passwords in libsodium's Argon2id string format, initialising the
 * library once before either.
 */
#include "platform/crypto/PasswordHash.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
bool ready()
{
    // sodium_init runs only on the first call and its result is cached; a failure makes hash()
    // return an empty string and verify() return false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

QString hash(const QString &password)
{
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    // The encoded hash is NUL-terminated ASCII, read here up to that NUL.
    return QString::fromLatin1(out);
}

bool verify(const QString &password, const QString &stored)
{
    // An operator without a stored hash cannot log in at all.
    if (stored.isEmpty() || !ready())
        return false;
    const QByteArray encoded = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(encoded.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

}  // namespace PasswordHash
