#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qelm::cardapp {

// The card application's login store: an on/off switch and the login users,
// one small text ("Enabled:True", an empty line, then "User:<real name>:
// <login>:<password hash>:<active 1/0>:<level>" lines), kept enciphered
// (libsodium secretbox under a random key of this installation, in a key
// file of mode 0600) both in the setting SecurityString and in the file
// KdlSystem.kds. The deciphered text lives only in memory. Passwords are kept
// as Argon2id hashes, so no password can be read back even with the key.
class clsSecurity
{
public:
    // The store file and the key file; empty paths take the settings'.
    explicit clsSecurity(const QString &storeFile = QString(), const QString &keyFile = QString());

    bool UsingSecurity = false;
    // The real name of each user, in store order.
    QStringList colUsers;

    // Builds the store, enciphers it (making the key on first use), rewrites
    // the store file (its failures are ignored) and answers the text to keep
    // in the setting. Raises when no key can be had.
    QString EncryptSecurityString();
    // Fills the object from the enciphered text; when the text is empty, from
    // the store file, whose text then goes back into the caller's variable
    // and the setting. Answers the plain store text ("" when there is no
    // store). A store this installation cannot decipher raises 5 and leaves
    // the login off with no users.
    QString DecryptSecurityString(QString &SecurityValues);

    // "User:<real name>:<login>:<password>:<active 1/0>:<level>", the
    // password clear or as a stored hash: a clear one is hashed. A string
    // with another number of fields (a ":" in a name) raises 5, and nothing
    // changes.
    void AddUser(const QString &UserString);
    // The first user of that real name leaves; the new entry goes to the end.
    // The entry is taken as AddUser takes it.
    void ReplaceUserString(const QString &UserRealname, const QString &NewUserString);

    // Look-ups by real name; a name not stored answers "", False or 0.
    QString UserLogin(const QString &UserRealname) const;
    // The stored hash.
    QString UserPassword(const QString &UserRealname) const;
    bool UserActive(const QString &UserRealname) const;
    int UserLevel(const QString &UserRealname) const;

    bool CheckLoginDetails(const QString &tUser, const QString &tPassword, QString &tMsg) const;

    // Why a name and login cannot be stored (they hold the store's field
    // separator ":"); empty when they can.
    static QString fieldProblem(const QString &realName, const QString &login);
    // The user entry frmSecurityUser saves: the password hashed, or, when it
    // is empty, the hash kept from before (editing).
    static QString makeUserString(const QString &realName, const QString &login,
                                  const QString &password, bool active,
                                  const QString &keptHash = QString());

    // The plain store text the object would encipher now.
    QString plainText() const;
    // Parses a plain store text into the object (no file involved); a clear
    // password an older store kept is hashed.
    void parse(const QString &text);

    QString storeFile() const { return m_storeFile; }
    QString keyFile() const { return m_keyFile; }

    // The store's default file, KdlSystem.kds in the application folder.
    static QString defaultStoreFile();

private:
    // The entry to keep for a "User:..." string, its password hashed;
    // raises 5 for a string of another number of fields.
    static QString storedEntry(const QString &UserString);
    // An entry with a clear password hashed; any other entry as it is.
    static QString hashedEntry(const QString &entry);
    static bool isPasswordHash(const QString &text);
    void rebuildUsers();
    int indexOf(const QString &UserRealname) const;
    QStringList fields(const QString &UserRealname) const;
    QByteArray readKey(bool create) const;
    QString encipher(const QString &plain) const;
    QString decipher(const QString &encoded) const;

    QStringList m_colUserStrings;
    QString m_storeFile;
    QString m_keyFile;
};

} // namespace qelm::cardapp
