// The lookup list editor: codes of new entries, numeric answers refused,
// renaming one entry of one list.

#include "adminfixture.h"

#include "adminlist.h"
#include "frmeditlookuptables.h"
#include "lookupstore.h"

#include "platform/core/scriptedmessageservice.h"

#include <QPushButton>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace admintest;

// Checks the lookup lists at two levels: the store that reads and writes entries by list number
// and code, and the editor window on top of it. The store test runs once for each backend row,
// while the others run once. Text prompts and message boxes are answered in order from a script,
// so a test must list its answers in the sequence the code asks for them.
class TstLookups : public QObject
{
    Q_OBJECT

private slots:
    void addGivesTheNextCode_data() { backendRows(); }
    void addGivesTheNextCode();
    void numbersAreRefused();
    void windowAddsAndRenames();
};

void TstLookups::addGivesTheNextCode()
{
    QELM_FETCH_BACKEND();
    StaffDatabase db{Backend(backend)};
    LookupStore store(db.connectionString());
    QVERIFY(store.values(5).isEmpty()); // Positions start empty
    // A new code follows the highest in its list: the empty list 5 starts at 1, and list 10 with
    // its four entries goes on to 5.
    QCOMPARE(store.add(5, QStringLiteral("Manager")), 1);
    QCOMPARE(store.values(10).size(), 4); // Marital Status
    QCOMPARE(store.add(10, QStringLiteral("Grade 2")), 5);
    QCOMPARE(store.values(10).last(), (QPair<qint32, QString>{5, QStringLiteral("Grade 2")}));
    store.rename(10, 1, QStringLiteral("Unmarried's"));
    QCOMPARE(store.values(10).first().second, QStringLiteral("Unmarried's"));
    // List 11 is read to show that the rename went by list and code together, not by code 1 alone.
    QCOMPARE(store.values(11).first().second, QStringLiteral("Male"));
}

void TstLookups::numbersAreRefused()
{
    for (const char *text : {"12", "1.5", "-3"})
        QVERIFY2(LookupStore::isNumeric(QLatin1String(text)), text);
    // A digit or a hyphen inside a text does not make it numeric, and neither does an empty text.
    for (const char *text : {"Grade 2", "", "Part-time"})
        QVERIFY2(!LookupStore::isNumeric(QLatin1String(text)), text);

    // "12" then Retry, "1.5" then Retry, then a word.
    ScopedMessageScript script({"12", "retry", "1.5", "retry", "Grade 2"});
    QCOMPARE(frmEditLookupTables::askForText(), QStringLiteral("Grade 2"));
    QCOMPARE(script->texts(),
             (QStringList{"Numeric Values are not allowed in Lookup Data Values",
                          "Numeric Values are not allowed in Lookup Data Values"}));
    // Cancelling gives back an empty string, not the refused "12".
    ScopedMessageScript cancelled({"12", "cancel"});
    QCOMPARE(frmEditLookupTables::askForText(), QString());
}

void TstLookups::windowAddsAndRenames()
{
    StaffDatabase db;
    frmEditLookupTables window;
    window.LoadLookupTables();
    QVERIFY(window.lstTable->topLevelItemCount() >= 18);
    QVERIFY(!window.cmdAddValue->isEnabled());
    // Rows count from 0 and lists from 1, so row 9 is list 10.
    QTreeWidgetItem *list = window.lstTable->topLevelItem(9); // Marital Status
    QCOMPARE(list->text(0), QStringLiteral("Marital Status"));
    window.lstTable->setCurrentItem(list);
    emit window.lstTable->itemClicked(list, 0);
    QVERIFY(window.cmdAddValue->isEnabled());
    QCOMPARE(window.lstValue->topLevelItemCount(), 4);
    {
        ScopedMessageScript script({"Partner"});
        click(window, QStringLiteral("cmdAddValue"));
    }
    QCOMPARE(window.lstValue->columnTexts(0).last(), QStringLiteral("Partner"));
    // Row 1 is the second entry, "Married" or whatever the list holds there; the final comparison
    // shows it renamed in place, with the new entry still last.
    window.lstValue->setCurrentItem(window.lstValue->topLevelItem(1));
    {
        ScopedMessageScript script({"Wed"});
        click(window, QStringLiteral("cmdEditValue"));
    }
    QCOMPARE(window.lstValue->columnTexts(0),
             (QStringList{"Single", "Wed", "Divorced", "Widow", "Partner"}));
}

QELM_TEST_MAIN(TstLookups)
#include "tst_lookups.moc"
