/*
 * Runs the folder picker against scripted answers in place of a real dialog, and the connection
 * wording against fixed states. Only the last check asks the real machine, so it accepts whichever
 * answer the machine can give.
 */
#include "modbrowseforfolder.h"
#include "modinternetconnected.h"

#include "platform/core/scriptedmessageservice.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;

class TestFolderAndInternet : public QObject
{
    Q_OBJECT

private slots:
    void folderPicker();
    void internetState();
};

void TestFolderAndInternet::folderPicker()
{
    qint32 flags = 0;
    {
        ScopedMessageScript script({"/srv/reports"});
        QCOMPARE(modBrowseForFolder::BrowseForFolder(nullptr, QStringLiteral("Pick"), flags),
                 QStringLiteral("/srv/reports"));
        // The 0 passed in must come back as 1 in the caller's own variable.
        QCOMPARE(flags, 1);
        QCOMPARE(script->shown().first().kind, QStringLiteral("Folder"));
        QCOMPARE(script->shown().first().title, QStringLiteral("Pick"));
    }
    // A value other than 0 must be left alone, even when the user cancels.
    flags = 6;
    ScopedMessageScript script({"cancel"});
    QCOMPARE(modBrowseForFolder::BrowseForFolder(nullptr, QString(), flags), QString());
    QCOMPARE(flags, 6);
}

void TestFolderAndInternet::internetState()
{
    using namespace modInternetConnected;
    QCOMPARE(internetStateText(false, 0), QStringLiteral("NONE"));
    QCOMPARE(internetStateText(true, 0), QString());
    QCOMPARE(internetStateText(true, ConnectionOffline), QStringLiteral("OFFLINE"));
    const QString modem =
        QStringLiteral("Your modem is currently busy With a non-Internet connection.");
    QCOMPARE(internetStateText(true, ConnectionModemBusy), modem);
    // The two texts follow each other directly, with no space between.
    QCOMPARE(internetStateText(true, ConnectionOffline | ConnectionModemBusy),
             QStringLiteral("OFFLINE") + modem);
    const QString state = GetInternetState();
    // The flag texts cannot appear here, because GetInternetState passes 0 as flags.
    QVERIFY(state.isEmpty() || state == QLatin1String("NONE"));
}

QELM_TEST_MAIN(TestFolderAndInternet)
#include "tst_folderandinternet.moc"
