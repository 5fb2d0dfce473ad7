/*
 * Checks that hashPassword gives a different Argon2id string for the same password on a second
 * call, that verifyPassword accepts either string with the exact password, and that empty or clear
 * text values match nothing.
 */
#include "platform/core/passwordhash.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TstPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void hashesAreSaltedAndVerify();
    void whatNeverMatches();
};

void TstPasswordHash::hashesAreSaltedAndVerify()
{
    const QString first = hashPassword(QStringLiteral("Grüße 123"));
    const QString second = hashPassword(QStringLiteral("Grüße 123"));
    QVERIFY(first.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(first.size() < 128);
    // Two hashes of one password differ, so a stored hash has to be checked with verifyPassword
    // and cannot be compared with a fresh one.
    QVERIFY(first != second);
    QVERIFY(verifyPassword(first, QStringLiteral("Grüße 123")));
    QVERIFY(verifyPassword(second, QStringLiteral("Grüße 123")));
    QVERIFY(!verifyPassword(first, QStringLiteral("grüße 123")));
}

void TstPasswordHash::whatNeverMatches()
{
    QVERIFY(hashPassword(QString()).isEmpty());
    QVERIFY(!verifyPassword(QString(), QString()));
    const QString hash = hashPassword(QStringLiteral("x"));
    QVERIFY(!verifyPassword(hash, QString()));
    // A clear password in the column is no hash and matches nothing, itself
    // included.
    QVERIFY(!verifyPassword(QStringLiteral("secret"), QStringLiteral("secret")));
    QVERIFY(!verifyPassword(hash, hash));
}

QELM_TEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"
