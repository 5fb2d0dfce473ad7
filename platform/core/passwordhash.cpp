/*
 * Makes and checks password hashes with libsodium; both functions ask sodiumReady() first, because
 * the library has to be initialised before it hashes.
 */
#include "passwordhash.h"

#include "vberror.h"

#include <sodium.h>

namespace qelm {

namespace {

bool sodiumReady()
{
    // sodium_init() answers 0 at first, 1 when already initialised and -1 on failure. The static
    // keeps that outcome, so a failure is not retried.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString hashPassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    const QByteArray clear = password.toUtf8();
    // The size includes the closing zero byte, by which fromLatin1() finds the end.
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str_alg(out, clear.constData(), quint64(clear.size()),
                                 crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                 crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
               != 0) {
        throw VbError(7, QStringLiteral("qelm::hashPassword"),
                      QStringLiteral("Out of memory: the password hash could not be made"));
    }
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    if (password.isEmpty() || !hash.startsWith(QLatin1String("$argon2id$")) || !sodiumReady())
        return false;
    const QByteArray stored = hash.toLatin1();
    const QByteArray clear = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), clear.constData(), quint64(clear.size()))
           == 0;
}

} // namespace qelm
