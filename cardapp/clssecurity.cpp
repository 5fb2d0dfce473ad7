/*
 * Holds the login users as colon-separated entries in memory and carries them to and from an
 * enciphered text. Saving runs plainText, encipher and the write of the store file; loading runs
 * decipher and parse. Whatever changes m_colUserStrings must call rebuildUsers afterwards, because
 * the look-ups find a position in colUsers and use it in m_colUserStrings. AddUser and
 * ReplaceUserString change memory only: the caller must then call EncryptSecurityString and put
 * its answer into the setting.
 */
#include "clssecurity.h"

#include "cardapp/clspreferences.h"

#include "platform/core/appfolder.h"
#include "platform/core/passwordhash.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

#include <unistd.h>

namespace qelm::cardapp {

namespace {

const QString source = QStringLiteral("clsSecurity");

void ensureSodium()
{
    // sodium_init answers 0 on success, 1 when it had already run and -1 on failure, hence the
    // test for zero or more. The static keeps the first result, so a failure also lasts for the
    // life of the process.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw VbError(7, source, QStringLiteral("The cipher library could not be started."));
}

// One error stands for a missing key, a key of the wrong size, a malformed text and a failed
// decipherment, so callers handle a single case.
VbError unreadable()
{
    return VbError(5, source,
                   QStringLiteral("The login store cannot be read: it was written by another "
                                  "installation or is damaged. The login stays off."));
}

} // namespace

// Empty paths are settled once, here. The temporary clsPreferences will do because that class
// holds no state of its own.
clsSecurity::clsSecurity(const QString &storeFile, const QString &keyFile)
    : m_storeFile(storeFile.isEmpty() ? defaultStoreFile() : storeFile),
      m_keyFile(keyFile.isEmpty() ? clsPreferences().SecurityKeyFile() : keyFile)
{
}

QString clsSecurity::defaultStoreFile()
{
    return joinPath(appFolder(), QStringLiteral("KdlSystem.kds"));
}

QString clsSecurity::plainText() const
{
    QString text = QStringLiteral("Enabled:")
                   + (UsingSecurity ? QStringLiteral("True") : QStringLiteral("False"));
    if (!m_colUserStrings.isEmpty()) {
        // Each user line brings its own leading break, so this extra one makes the empty line
        // after the switch. Without users the text is just "Enabled:True" or "Enabled:False", with
        // no break at the end.
        text += QStringLiteral("\r\n");
        for (const QString &entry : m_colUserStrings)
            text += QStringLiteral("\r\nUser:") + entry;
    }
    return text;
}

void clsSecurity::parse(const QString &text)
{
    // Both parts are reset first, so a text without an Enabled line leaves the login off and one
    // without User lines leaves no users.
    m_colUserStrings.clear();
    UsingSecurity = false;
    // The two-character break stands first in the pattern so that it counts as one. The empty line
    // matches neither prefix below and is passed over.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        // "Enabled:" is 8 characters long; only the exact text "True" after it switches the login
        // on, so "true" leaves it off.
        if (line.startsWith(QLatin1String("Enabled")))
            UsingSecurity = line.mid(8) == QLatin1String("True");
        else if (line.startsWith(QLatin1String("User")))
            m_colUserStrings.append(
                hashedEntry(line.mid(5))); // an older store's clear password too
    }
    rebuildUsers();
}

// Keeps one name for each entry, duplicates included and in the same order. An entry without a
// colon counts whole as the name.
void clsSecurity::rebuildUsers()
{
    colUsers.clear();
    for (const QString &entry : std::as_const(m_colUserStrings))
        colUsers.append(entry.section(QLatin1Char(':'), 0, 0));
}

// A missing key is made only when create is set: a fresh key could not open a store sealed under
// an earlier one. A key file already there is used or refused but not replaced, whatever create
// says.
QByteArray clsSecurity::readKey(bool create) const
{
    // The key is read only from a file of its own: a link in its place may
    // lead to any file of the user's.
    const QFileInfo there(m_keyFile);
    // exists() follows links and answers false for one that leads nowhere; isSymLink catches that
    // case, so such a link is not taken for a missing key.
    if (there.exists() || there.isSymLink()) {
        QByteArray key;
        try {
            key = readPrivateFile(m_keyFile, source, 4096);
        } catch (const VbError &e) {
            throw VbError(5, source,
                          QStringLiteral("The login store cannot be read: %1 The login stays off.")
                              .arg(e.description()));
        }
        // The cipher reads exactly this many bytes from the pointer it is given, so a shorter
        // array would be read past its end.
        if (key.size() != crypto_secretbox_KEYBYTES)
            throw unreadable();
        return key;
    }
    if (!create)
        throw unreadable();
    // Made with owner-only rights from the start, never readable by others.
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    QFile file;
    QString why;
    if (!openPrivateFile(file, m_keyFile, PrivateOpen::CreateOwnerOnly, &why))
        throw VbError(75, source,
                      QStringLiteral("The login key file %1 cannot be made: %2.")
                          .arg(m_keyFile, why));
    // flush hands the bytes to the system and fsync waits for the disk. The key must be lasting
    // before anything is sealed with it, or a power cut could leave a store without its key.
    const bool written = file.write(key) == key.size() && file.flush();
    const bool synced = written && ::fsync(file.handle()) == 0;
    file.close();
    if (!written || !synced) {
        // A half-written key left behind would fail the size test at each later call, since an
        // existing file is not replaced.
        QFile::remove(m_keyFile);
        throw VbError(75, source,
                      QStringLiteral("The login key file %1 cannot be written.").arg(m_keyFile));
    }
    return key;
}

// The sealed bytes are the 24-byte nonce, the 16-byte authentication tag and the cipher text, in
// that order. "Enabled:True" has 12 bytes, so it gives 24 + 16 + 12 = 52 bytes, or 72 characters
// of Base64.
QString clsSecurity::encipher(const QString &plain) const
{
    ensureSodium();
    const QByteArray key = readKey(true);
    const QByteArray message = plain.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                      '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    // The key stays the same from call to call, so each call needs a new nonce. It travels in
    // clear at the front, where decipher picks it up.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), out,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(sealed.toBase64());
}

QString clsSecurity::decipher(const QString &encoded) const
{
    ensureSodium();
    // The strict option refuses a stray character instead of skipping it; only white space at the
    // ends is forgiven.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 40 bytes cannot hold nonce and tag, and the length of the plain text worked out
    // below would fall under zero.
    if (!decoded
        || decoded.decoded.size()
               < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw unreadable();
    const QByteArray key = readKey(false);
    const QByteArray &sealed = decoded.decoded;
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified as part of opening, so a wrong key and a single altered byte both end
    // here and no garbled text reaches parse.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   quint64(sealed.size() - crypto_secretbox_NONCEBYTES), in,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        throw unreadable();
    return QString::fromUtf8(plain);
}

QString clsSecurity::EncryptSecurityString()
{
    // Stands outside the try block: when no key can be had, the error reaches the caller and the
    // store file has not been touched.
    const QString encoded = encipher(plainText());
    try {
        writeOwnerOnlyFile(m_storeFile, encoded.toLatin1(), source);
    } catch (const VbError &e) {
        // The setting still gets its copy; the log says why the file has
        // none (a link refused in its place).
        writeProgramLog(e.text());
    }
    return encoded;
}

QString clsSecurity::DecryptSecurityString(QString &SecurityValues)
{
    // A filled setting wins over the store file, which is read only when the setting is empty.
    // When there is no file either, the method returns early and the object keeps what it held.
    if (SecurityValues.isEmpty()) {
        const QFileInfo there(m_storeFile);
        if (!there.exists() && !there.isSymLink())
            return QString();
        // Never read through a link: it is refused, naming the file.
        SecurityValues =
            QString::fromLatin1(readPrivateFile(m_storeFile, source, 1 << 20)).trimmed();
        if (SecurityValues.isEmpty())
            return QString();
        // Stored before it is deciphered, so the next load starts from the setting and no longer
        // looks at the file.
        clsPreferences().setSecurityString(SecurityValues);
    }
    QString plain;
    try {
        plain = decipher(SecurityValues);
    } catch (const VbError &) {
        // Reset before the error goes on, so users and switch of an earlier load cannot outlive a
        // failed one.
        m_colUserStrings.clear();
        UsingSecurity = false;
        rebuildUsers();
        throw;
    }
    parse(plain);
    return plain;
}

QString clsSecurity::hashedEntry(const QString &entry)
{
    // A clear password is hashed on the way in; a stored hash stays as it is.
    QStringList parts = entry.split(QLatin1Char(':'));
    // In "Ann:ann:secret:1:1" part 2 is the password. An empty one stays empty, which
    // CheckLoginDetails reads as no password, and a hash is left alone because hashing it again
    // would make it match nothing the user types.
    if (parts.size() != 5 || parts.at(2).isEmpty() || isPasswordHash(parts.at(2)))
        return entry;
    parts[2] = hashPassword(parts.at(2));
    return parts.join(QLatin1Char(':'));
}

// The first five characters are dropped without a look, so the caller must supply the "User:"
// prefix.
QString clsSecurity::storedEntry(const QString &UserString)
{
    // "User:<real name>:<login>:<password>:<active>:<level>": a ":" inside a
    // name or login would shift every field after it.
    const QString entry = UserString.mid(5);
    if (entry.count(QLatin1Char(':')) != 4) {
        throw VbError(vberr::InvalidProcedureCall, source + QStringLiteral("::AddUser"),
                      QStringLiteral("A login user's name, login and password cannot hold \":\"; "
                                     "the user was not stored."));
    }
    return hashedEntry(entry);
}

bool clsSecurity::isPasswordHash(const QString &text)
{
    return text.startsWith(QLatin1String("$argon2id$"));
}

// Real names are not checked for duplicates; the look-ups then find the first entry of that name.
void clsSecurity::AddUser(const QString &UserString)
{
    m_colUserStrings.append(storedEntry(UserString));
    rebuildUsers();
}

void clsSecurity::ReplaceUserString(const QString &UserRealname, const QString &NewUserString)
{
    // Checked and hashed before anything is removed, so a refused string leaves the old entry in
    // place. For a name that is not stored, nothing is removed and the call works like AddUser.
    const QString entry = storedEntry(NewUserString);
    const int at = indexOf(UserRealname);
    if (at >= 0)
        m_colUserStrings.removeAt(at);
    m_colUserStrings.append(entry);
    rebuildUsers();
}

int clsSecurity::indexOf(const QString &UserRealname) const
{
    return int(colUsers.indexOf(UserRealname));
}

// Answers an empty list for an unknown name; value() in the callers turns a missing field into an
// empty string.
QStringList clsSecurity::fields(const QString &UserRealname) const
{
    const int at = indexOf(UserRealname);
    if (at < 0)
        return {};
    return m_colUserStrings.at(at).split(QLatin1Char(':'));
}

QString clsSecurity::UserLogin(const QString &UserRealname) const
{
    return fields(UserRealname).value(1);
}

QString clsSecurity::UserPassword(const QString &UserRealname) const
{
    return fields(UserRealname).value(2);
}

bool clsSecurity::UserActive(const QString &UserRealname) const
{
    const int at = indexOf(UserRealname);
    if (at < 0)
        return false;
    const QString &entry = m_colUserStrings.at(at);
    // The flag is the character before the last colon: in "Ann:ann:hash:1:3" the last colon stands
    // before the 3, and the 1 in front of it means active. The test for a position above 0 keeps
    // the index from going below the start.
    const qsizetype last = entry.lastIndexOf(QLatin1Char(':'));
    return last > 0 && entry.at(last - 1) == QLatin1Char('1');
}

int clsSecurity::UserLevel(const QString &UserRealname) const
{
    const int at = indexOf(UserRealname);
    if (at < 0 || m_colUserStrings.at(at).isEmpty())
        return 0;
    // Only the last character counts, so a level is a single digit; a character that is not a
    // digit gives 0.
    return m_colUserStrings.at(at).right(1).toInt();
}

bool clsSecurity::CheckLoginDetails(const QString &tUser, const QString &tPassword,
                                    QString &tMsg) const
{
    // With no users stored, an empty name with an empty password is let in, and an empty name with
    // a password is refused here. A name that was typed falls through to the loop, which has
    // nothing to search, and gets the message at the end.
    if (m_colUserStrings.isEmpty()) {
        if (tUser.isEmpty() && tPassword.isEmpty())
            return true;
        if (tUser.isEmpty()) {
            tMsg = QStringLiteral("Wrong Password");
            return false;
        }
    }
    for (const QString &entry : m_colUserStrings) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        // The match is on the login name, not on the real name. The first entry with that login
        // decides, and a later one with the same login is not tried.
        if (parts.value(1) != tUser)
            continue;
        const QString &stored = parts.value(2);
        // A user saved without a password logs in with an empty one.
        const bool matches =
            stored.isEmpty() ? tPassword.isEmpty() : verifyPassword(stored, tPassword);
        if (matches)
            return true;
        tMsg = QStringLiteral("Wrong Password");
        return false;
    }
    tMsg = tPassword.isEmpty() ? QStringLiteral("Not a Valid Username")
                               : QStringLiteral("Not a Valid Username and Password");
    return false;
}

// Lets a caller show the reason beforehand, where storedEntry would raise an error for the same
// colon.
QString clsSecurity::fieldProblem(const QString &realName, const QString &login)
{
    if (realName.contains(QLatin1Char(':')) || login.contains(QLatin1Char(':')))
        return QStringLiteral("A user's name and login cannot hold \":\".");
    return QString();
}

QString clsSecurity::makeUserString(const QString &realName, const QString &login,
                                    const QString &password, bool active, const QString &keptHash)
{
    // When both password and keptHash are empty the field stays empty, which means a user without
    // a password. The level written below is fixed at 1.
    const QString hash = password.isEmpty() ? keptHash : hashPassword(password);
    return QStringLiteral("User:") + realName + QLatin1Char(':') + login + QLatin1Char(':') + hash
           + QLatin1Char(':') + (active ? QLatin1Char('1') : QLatin1Char('0'))
           + QStringLiteral(":1");
}

} // namespace qelm::cardapp
