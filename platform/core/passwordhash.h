#pragma once

#include <QString>

// Password hashes for the logins the suite keeps in its own tables: Argon2id
// (libsodium), written as the library's self-describing "$argon2id$..." text,
// so a stored hash carries its salt and cost and can be checked later.
namespace qelm {

// The hash text of a password (at most 127 characters); "" for an empty
// password, which is never given a hash. Raises error 7 (out of memory) when
// the hash cannot be made.
QString hashPassword(const QString &password);

// True only when the password is not empty and matches the hash; a text
// that is no Argon2id hash (a clear password kept by an older program, an
// empty column) never matches.
bool verifyPassword(const QString &hash, const QString &password);

} // namespace qelm
