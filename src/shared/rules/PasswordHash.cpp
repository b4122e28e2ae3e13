/*
 * Hashes and checks login passwords in libsodium's crypto_pwhash string format, upper-casing the
 * text first so a word typed in any case matches. Both calls start the library through InitSodium.
 */
#include "shared/rules/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace vestrel::shared {

namespace {

void InitSodium()
{
    // sodium_init runs once (a function-local static); its failure is remembered, and every later
    // call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The password library could not be started.");
}

} // namespace

QString HashPassword(const QString &password)
{
    InitSodium();
    const QByteArray clear = password.toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), static_cast<unsigned long long>(clear.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Not enough memory to store the password.");
    // crypto_pwhash_str writes null-terminated ASCII, so fromLatin1 reads it up to the terminator.
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &storedHash, const QString &password)
{
    InitSodium();
    const QByteArray hash = storedHash.toLatin1();
    // A hash that fills the whole buffer leaves no room for a terminator, so it is refused, as is
    // an empty one.
    if (hash.isEmpty() || hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray clear = password.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clear.constData(),
                                    static_cast<unsigned long long>(clear.size())) == 0;
}

} // namespace vestrel::shared
