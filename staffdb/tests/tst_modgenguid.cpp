/*
 * Tests key generation and the retry loop that stores a key in a field which may refuse it. A stub
 * field throws for a set number of assignments and records what it was offered, so a test can
 * compare the attempts made with the lines written to the program log. The log is a real file
 * shared by the tests, so it is deleted before each run and read back afterwards. Messages go to a
 * scripted service, where the tests inspect them.
 */
#include "guidfield.h"
#include "modgenguid.h"

#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include "testmain.h"

using namespace qelm;

namespace {

// A field that refuses the first `refusals` values it is given.
class StubbornField : public GuidField
{
public:
    explicit StubbornField(int refusals) : m_refusals(refusals) {}
    QString name() const override { return QStringLiteral("BankID"); }
    QVariant value() const override { return m_value; }
    void setValue(const QVariant &value) override
    {
        // Counted and recorded before the throw, so refused values show up in offered as well.
        // With m_refusals = 3, attempts 1 to 3 throw and the 4th is stored.
        ++attempts;
        offered.append(value.toString());
        if (attempts <= m_refusals)
            throw VbError(vberr::SqlError, QStringLiteral("Field"), QStringLiteral("refused"));
        m_value = value;
    }
    int attempts = 0;
    QStringList offered;

private:
    int m_refusals;
    // Stays "old" until an assignment is accepted; the expected log lines end with this text.
    QVariant m_value = QStringLiteral("old");
};

// Returns the log entries without their stamp. A log that can't be opened gives an empty list,
// which is what rows expecting no logging compare against.
QStringList logLines()
{
    QFile file(programLogPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The newline that ends the file leaves an empty last piece after the split.
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line).section(QLatin1Char(' '), 2)); // after the stamp
    }
    return lines;
}

} // namespace

class TstModGenGuid : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every data row too, so lines from one row can't leak into the next.
    void init() { QFile::remove(programLogPath()); }
    void generatedKeys();
    void paddedUpperCaseGroups();
    void tryanewguid_data();
    void tryanewguid();
    void givesUpAtTheEleventhFailure();
};

void TstModGenGuid::generatedKeys()
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString guid = modGenGUID::GenerateGUID();
        QVERIFY2(form.match(guid).hasMatch(), qPrintable(guid));
        seen.insert(guid);
    }
    QCOMPARE(seen.size(), 200);
    QCOMPARE(modGenGUID::nullGuid(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

void TstModGenGuid::paddedUpperCaseGroups()
{
    // Small values in each group show that leading zeros are kept: 0xabc must become 00000ABC, and
    // the bytes 0x00, 0x0a must become 000A.
    const QUuid guid(0x00000abcu, 0x000d, 0x0e0f, 0x00, 0x0a, 0x00, 0x01, 0x02, 0x0b, 0xc0, 0xff);
    QCOMPARE(modGenGUID::formatGuid(guid),
             QStringLiteral("{00000ABC-000D-0E0F-000A-0001020BC0FF}"));
}

void TstModGenGuid::tryanewguid_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("loggedFailures");
    QTest::newRow("first try") << 0 << QString() << 0;
    QTest::newRow("three silent failures") << 3 << QString() << 0;
    // Failures 1 to 3 leave no trace; with 5 refusals, the 4th and 5th are logged, hence 2.
    QTest::newRow("logged from the fourth") << 5 << QString() << 2;
    QTest::newRow("given text") << 0 << QStringLiteral("{SET-BY-CALLER}") << 0;
    QTest::newRow("given text, retried") << 4 << QStringLiteral("{SET-BY-CALLER}") << 1;
}

void TstModGenGuid::tryanewguid()
{
    QFETCH(int, refusals);
    QFETCH(QString, text);
    QFETCH(int, loggedFailures);
    ScopedMessageScript script;
    StubbornField field(refusals);
    QVERIFY(modGenGUID::tryanewguid(field, text));
    QCOMPARE(field.attempts, refusals + 1);
    if (text.isEmpty()) {
        // A new key on every attempt.
        QCOMPARE(QSet<QString>(field.offered.begin(), field.offered.end()).size(), refusals + 1);
    } else {
        QCOMPARE(field.value().toString(), text);
        QCOMPARE(field.offered, QStringList(refusals + 1, text));
    }
    QStringList expected;
    for (int n = 4; n < 4 + loggedFailures; ++n) {
        // Attempt n sits at index n - 1 of offered. With a caller's text the middle part is empty,
        // so the 4th failure reads "4,,old".
        expected << QStringLiteral("%1,%2,old")
                        .arg(n)
                        .arg(text.isEmpty() ? field.offered.at(n - 1) : QString())
                 << QStringLiteral("MODGENGUID_TryanewGuid(BankID)");
    }
    QCOMPARE(logLines(), expected);
    QCOMPARE(script->shown().size(), 0);
}

void TstModGenGuid::givesUpAtTheEleventhFailure()
{
    ScopedMessageScript script;
    // Far more refusals than the loop allows, so the limit ends it and not an accepted value.
    StubbornField field(1000);
    QVERIFY(!modGenGUID::tryanewguid(field));
    QCOMPARE(field.attempts, 11);
    QCOMPARE(field.value().toString(), QStringLiteral("old"));
    const QString message = QStringLiteral("A serious error occurred! (\nBankID)\n"
                                           "(Too many iterations in "
                                           "Plr_Core:ModGenGUID:tryanewguid)");
    QCOMPARE(script->texts(), QStringList{message});
    QCOMPARE(script->shown().first().style & vbCritical, int(vbCritical));
    // Eight failures (4th to 11th) logged twice each, then the message itself.
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 8 * 2 + 1);
    // The log holds one entry per line, so the message's line breaks appear there as spaces.
    QCOMPARE(lines.last(), QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // Failure n starts at index (n - 4) * 2, so the 11th is at 14 and 15.
    QVERIFY(lines.at(14).startsWith(QStringLiteral("11,{")));
    QCOMPARE(lines.at(15), QStringLiteral("MODGENGUID_TryanewGuid(BankID)"));
}

QELM_TEST_GUILESS_MAIN(TstModGenGuid)
#include "tst_modgenguid.moc"
