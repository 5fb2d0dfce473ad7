/*
 * Drives frmPref as a user would: each test shows the window, finds its controls by object name,
 * changes them and clicks Save or Cancel, then looks at the settings store and the database.
 * ScopedMessageScript stands in for message boxes and pickers; it hands out its answers in the
 * order given and records the messages, so no test waits for a person. The script, and any clock
 * or locale a test needs, has to be in place before the window is built. As in the model's tests,
 * init() clears the shared state before each test and data row.
 */
#include "frmpref.h"
#include "rtvbanner.h"
#include "skcmd.h"
#include "trackerfixture.h"
#include "txt.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "numberboxcheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QToolButton>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace trackerfixture;

namespace {

// Picks a list entry the way a user does, so the list's click runs.
void choose(const QWidget &window, const QString &list, const QString &entry)
{
    // QVERIFY in a helper leaves only the helper, so after a missing entry the calling test is
    // marked as failed but runs on.
    auto *combo = child<QComboBox>(window, list);
    const int index = combo->findText(entry);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand. The index is set first so that a handler reading the list
    // finds the new entry.
    emit combo->activated(index);
}

} // namespace

// Each private slot is a test, apart from init() and the _data function, which Qt Test calls
// itself.
class TstPreferencesWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void opensWithDefaults();
    void pageButtons();
    void saveWritesWhatChanged();
    void cancelWritesNothing();
    void invalidEntryKeepsWindowOpen();
    void typedNumbersInEachLocale_data();
    void typedNumbersInEachLocale();
    void monthListKeepsDay();
    void closedDatabase();
    void rxqModeChecksCardIdentifiers();

private:
    QTemporaryDir m_dir;
    // Kept so that a test can write other parameters to the same database or read them after a
    // Save or Cancel.
    QString m_db;
};

void TstPreferencesWindow::init()
{
    // Nearly every test compares against defaults or against an absent key, so settings left by
    // the test before would break it.
    clearSettings();
    m_db = makeParameters(m_dir.filePath(QStringLiteral("prefs.mdb")), {}, {});
    openShared(m_db);
}

void TstPreferencesWindow::opensWithDefaults()
{
    ScopedMessageScript script;
    frmPref window;
    // isVisible() is false for every child until its window is shown, so the page checks below
    // need this call.
    window.show();
    // With the database open and nothing unreadable in store, opening must not raise a message.
    QCOMPARE(script->shown().size(), 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Preferences"));
    // At 15 twips to the pixel, 6210 / 15 = 414 and 4785 / 15 = 319. Larger is allowed, since
    // fonts and styles may need more room.
    QVERIFY(window.width() >= 414 && window.height() >= 319); // 6210 x 4785 twips
    QCOMPARE(child<RtvBanner>(window, QStringLiteral("RtvBanner"))->BannerText(),
             QStringLiteral("Preferences"));

    // The window opens on the second page, Database, not on page 0.
    QCOMPARE(window.currentPage(), 1);
    QVERIFY(child<QFrame>(window, QStringLiteral("fraDatabase"))->isVisible());
    QVERIFY(!child<QFrame>(window, QStringLiteral("fraProgram"))->isVisible());
    // The button of the current page is marked by its back colour alone; the other value is that
    // of a button not chosen.
    QCOMPARE(child<skcmd>(window, QStringLiteral("cmdPrefs(1)"))->BackColor(), 8829238u);
    QCOMPARE(child<skcmd>(window, QStringLiteral("cmdPrefs(0)"))->BackColor(), 16777215u);
    QCOMPARE(child<skcmd>(window, QStringLiteral("cmdOK"))->Caption(), QStringLiteral("Save"));

    QVERIFY(!child<QCheckBox>(window, QStringLiteral("chkPrintPreview"))->isChecked());
    QVERIFY(!child<QCheckBox>(window, QStringLiteral("chkCheckForUpdatesAtStartUp"))->isChecked());
    QVERIFY(!child<QCheckBox>(window, QStringLiteral("chkAutoLoadRtvDB"))->isChecked());
    QVERIFY(child<QCheckBox>(window, QStringLiteral("chkDefaultPrinter"))->isChecked());
    QVERIFY(!child<QCheckBox>(window, QStringLiteral("chkRxqMode"))->isChecked());
    QVERIFY(child<QCheckBox>(window, QStringLiteral("chkAnalyse"))->isChecked());
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtNumBreaks"))->text(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtSwipeIgnoreDelay"))->text(),
             QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtDecimalPlaces"))->text(),
             QStringLiteral("2"));
    QVERIFY(child<QRadioButton>(window, QStringLiteral("optHours"))->isChecked());
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbHolMonth"))->currentText(),
             QStringLiteral("January"));
    // The list of days follows the month, hence 31 entries for January. The cut-off list below has
    // a fixed 30, which is why a stored 31 cannot be shown.
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbHolDay"))->count(), 31);
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbHolDay"))->currentText(),
             QStringLiteral("1"));
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbCutOff"))->count(), 30);
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbCutOff"))->currentText(),
             QStringLiteral("18"));
    // No AppPath is stored here, so the default folder has nothing in front of it.
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtDefaultRVRPath"))->text(),
             QStringLiteral("/RtvReports"));
    QCOMPARE(child<txt>(window, QStringLiteral("colAbsent"))->Color(), 65280u);
    QCOMPARE(child<txt>(window, QStringLiteral("colOkay"))->Color(), 12582912u);
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtAttendTolerance"))->text(),
             QStringLiteral("10"));
}

void TstPreferencesWindow::pageButtons()
{
    ScopedMessageScript script;
    frmPref window;
    window.show();
    // The position in both lists is the page number and also the index in the button name:
    // cmdPrefs(2) shows fraReports and has the caption "Reports".
    const QStringList frames{QStringLiteral("fraProgram"), QStringLiteral("fraDatabase"),
                             QStringLiteral("fraReports"), QStringLiteral("fraStausColors")};
    const QStringList captions{QStringLiteral("Program"), QStringLiteral("Database"),
                               QStringLiteral("Reports"), QStringLiteral("Status Colors")};
    // The window opens on page 1, so the clicks go 1 to 0, 1, 2 and 3, and each of the four really
    // changes the page.
    for (int page = 0; page < 4; ++page) {
        auto *button = child<skcmd>(window, QStringLiteral("cmdPrefs(%1)").arg(page));
        QCOMPARE(button->Caption(), captions.at(page));
        button->click();
        // All four pages are checked after each click, so a page left visible behind the new one,
        // or a button left marked, is found.
        for (int other = 0; other < 4; ++other) {
            QCOMPARE(child<QFrame>(window, frames.at(other))->isVisible(), other == page);
            QCOMPARE(child<skcmd>(window, QStringLiteral("cmdPrefs(%1)").arg(other))->BackColor(),
                     other == page ? 8829238u : 16777215u);
        }
    }
}

void TstPreferencesWindow::saveWritesWhatChanged()
{
    // The answers are used in order: the folder for the Browse button, then the colour for the
    // picker. Swapping the two clicks below would give each the wrong answer. The colour is passed
    // as decimal text, 65408, and differs from the default colours, since two equal ones would be
    // refused at Save.
    ScopedMessageScript script({QStringLiteral("/srv/reports"), QString::number(0x00FF80)});
    frmPref window;
    window.show();
    child<QCheckBox>(window, QStringLiteral("chkPrintPreview"))->setChecked(true);
    child<QCheckBox>(window, QStringLiteral("chkDefaultPrinter"))->setChecked(false);
    child<QRadioButton>(window, QStringLiteral("optMins"))->setChecked(true);
    child<QLineEdit>(window, QStringLiteral("txtDecimalPlaces"))->setText(QStringLiteral("3"));
    child<QLineEdit>(window, QStringLiteral("txtAttendTolerance"))->setText(QStringLiteral("5"));
    // Month before day, as a new month can reset the day.
    choose(window, QStringLiteral("cmbHolMonth"), QStringLiteral("April"));
    choose(window, QStringLiteral("cmbHolDay"), QStringLiteral("6"));
    choose(window, QStringLiteral("cmbCutOff"), QStringLiteral("25"));
    click(window, QStringLiteral("cmdRVRFolderBrowse"));
    QCOMPARE(child<QLineEdit>(window, QStringLiteral("txtDefaultRVRPath"))->text(),
             QStringLiteral("/srv/reports"));
    // Browsing alone stores nothing.
    QCOMPARE(stored(QStringLiteral("DefaultRVRPath")), QStringLiteral("<none>"));
    // The button inside the colour box has no name of its own here, so it is found by type.
    child<txt>(window, QStringLiteral("colOvertime"))->findChild<QToolButton *>()->click();
    QCOMPARE(child<txt>(window, QStringLiteral("colOvertime"))->Color(), 0x00FF80u);

    click(window, QStringLiteral("cmdOK"));
    // The window is shown, not run with exec(), so the outcome is read from result() after the
    // click.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    // Both pickers were answered, yet there is no text: Save went through without a message.
    QCOMPARE(script->texts(), QStringList());

    QCOMPARE(stored(QStringLiteral("PrintPreview")), QStringLiteral("True"));
    // The printer choice has its own subsection, so it is looked up apart from the rest.
    QCOMPARE(stored(QStringLiteral("UseDefaultPrinter"), QStringLiteral("Preferences\\Printing")),
             QStringLiteral("False"));
    QCOMPARE(stored(QStringLiteral("TimeUnits")), QStringLiteral("Mins"));
    QCOMPARE(stored(QStringLiteral("DecimalPlaces")), QStringLiteral("3"));
    QCOMPARE(stored(QStringLiteral("AttendedStatusTolerance")), QStringLiteral("5"));
    QCOMPARE(stored(QStringLiteral("OvertimeColor")), QString::number(0x00FF80));
    QCOMPARE(stored(QStringLiteral("DefaultRVRPath")), QStringLiteral("/srv/reports"));
    // Unchanged settings are written as they were shown.
    QCOMPARE(stored(QStringLiteral("CheckForUpdatesAtStartUp")), QStringLiteral("False"));
    QCOMPARE(stored(QStringLiteral("AbsentColor")), QStringLiteral("65280"));
    QCOMPARE(stored(QStringLiteral("RxqMode")), QStringLiteral("0"));
    // Day first, then month, without leading zeros: 6 April is stored as "6/4".
    QCOMPARE(storedParameters(),
             (QPair<QString, QString>{QStringLiteral("6/4"), QStringLiteral("25")}));
}

void TstPreferencesWindow::cancelWritesNothing()
{
    // The backslash form can be read, but Save writes a slash. A hidden write would therefore show
    // below even if the date itself had not changed.
    makeParameters(m_db, QStringLiteral("1\\4"), 7);
    openShared(m_db);
    ScopedMessageScript script({QStringLiteral("/srv/reports")});
    frmPref window;
    window.show();
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbHolMonth"))->currentText(),
             QStringLiteral("April"));
    QCOMPARE(child<QComboBox>(window, QStringLiteral("cmbCutOff"))->currentText(),
             QStringLiteral("7"));
    // Changes of several kinds are made, a tick, typed text, a list and a picked folder, so that a
    // control writing straight to the store would be caught.
    child<QCheckBox>(window, QStringLiteral("chkPrintPreview"))->setChecked(true);
    child<QLineEdit>(window, QStringLiteral("txtNumBreaks"))->setText(QStringLiteral("3"));
    choose(window, QStringLiteral("cmbCutOff"), QStringLiteral("20"));
    click(window, QStringLiteral("cmdRVRFolderBrowse"));
    click(window, QStringLiteral("cmdCancel"));
    QCOMPARE(window.result(), int(QDialog::Rejected));

    QVERIFY(GetAllSettings(QStringLiteral("Rotavo"), QStringLiteral("Preferences")).isEmpty());
    // Asked for separately, because the printer setting is not part of the "Preferences" section.
    QVERIFY(GetAllSettings(QStringLiteral("Rotavo"), QStringLiteral("Preferences\\Printing"))
                .isEmpty());
    QCOMPARE(storedParameters(),
             (QPair<QString, QString>{QStringLiteral("1\\4"), QStringLiteral("7")}));
}

void TstPreferencesWindow::invalidEntryKeepsWindowOpen()
{
    ScopedMessageScript script;
    frmPref window;
    window.show();
    // Moves away from the page of the bad field, so that currentPage() being 3 afterwards shows
    // that Save itself turned to it.
    click(window, QStringLiteral("cmdPrefs(0)"));
    child<QLineEdit>(window, QStringLiteral("txtSwipeErrorTolerance"))
        ->setText(QStringLiteral("x"));
    click(window, QStringLiteral("cmdOK"));
    // A refused Save must leave the window open with the entry, so that the user can correct it.
    QVERIFY(window.isVisible());
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->lastText(),
             QStringLiteral("Swipe Status Tolerance for Swipe Error takes a whole number of "
                            "minutes from 0 to 1440, not 'x'."));
    QCOMPARE(script->shown().first().title, QStringLiteral("Preferences"));
    QCOMPARE(script->shown().first().style, int(vbExclamation));
    QCOMPARE(window.currentPage(), 3);
    // One bad field blocks everything: neither the valid settings nor the database parameters are
    // written.
    QVERIFY(GetAllSettings(QStringLiteral("Rotavo"), QStringLiteral("Preferences")).isEmpty());
    QCOMPARE(storedParameters(), (QPair<QString, QString>{QString(), QString()}));

    // The same window is corrected and saved, which shows that a refusal leaves it usable.
    child<QLineEdit>(window, QStringLiteral("txtSwipeErrorTolerance"))
        ->setText(QStringLiteral("12"));
    click(window, QStringLiteral("cmdOK"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(stored(QStringLiteral("SwipeErrorStatusTolerance")), QStringLiteral("12"));
}

void TstPreferencesWindow::typedNumbersInEachLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // empty: refused, nothing written
    QTest::newRow("en_GB group") << "en_GB" << "1,000" << "1000";
    // The same digits mean different things by locale: "1.000" is one thousand in de_DE, but in
    // en_GB the point is no group separator and the entry is refused rather than read as 1.
    QTest::newRow("en_GB other separator") << "en_GB" << "1.000" << "";
    QTest::newRow("de_DE group") << "de_DE" << "1.000" << "1000";
    QTest::newRow("de_DE fraction") << "de_DE" << "2,5" << "";
    QTest::newRow("de_DE exponent") << "de_DE" << "1e3" << "";
    QTest::newRow("en_GB trailing letter") << "en_GB" << "15m" << "";
    QTest::newRow("en_GB sign") << "en_GB" << "-5" << "";
    // The range still applies to typed text: 1440 is the highest delay, so 1441 is refused.
    QTest::newRow("en_GB above") << "en_GB" << "1441" << "";
}

// The Swipe Ignore Delay typed as a person types, in the system's locale;
// Decimal Places, stored as "2.5" by hand and left alone, is kept so.
void TstPreferencesWindow::typedNumbersInEachLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Set before the window is built, so that its number boxes start out in the locale of the row.
    QLocale::setDefault(QLocale(locale));
    // The default locale belongs to the whole process. The guard puts it back on every way out,
    // including the early return below and a failed check, so later tests do not inherit German
    // number rules.
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); });
    // Typed in by a user, "2.5" would be no whole number of places. It is stored before the window
    // loads, to show that an untouched box neither blocks Save nor has its text rewritten.
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("DecimalPlaces"), QStringLiteral("2.5"));
    ScopedMessageScript script;
    frmPref window;
    window.show();
    // Keyboard focus needs an active window; without the wait, setFocus() might not take effect
    // before the typing starts.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *delay = child<QLineEdit>(window, QStringLiteral("txtSwipeIgnoreDelay"));
    delay->setFocus();
    test::typeOver(delay, typed);
    click(window, QStringLiteral("cmdOK"));
    // An empty column marks a refused entry: the window stays open, one message names the field,
    // the text stays as typed and no key is written.
    if (written.isEmpty()) {
        QVERIFY(window.isVisible());
        QCOMPARE(script->texts().size(), 1);
        QVERIFY2(script->lastText().startsWith(QStringLiteral("Swipe Ignore Delay takes")),
                 qPrintable(script->lastText()));
        QCOMPARE(delay->text(), typed);
        QCOMPARE(stored(QStringLiteral("SwipeIgnoreDelay")), QStringLiteral("<none>"));
        return;
    }
    // The other rows are saved without any message, and the store gets plain digits: "1,000" and
    // "1.000" both end as "1000".
    QVERIFY2(script->texts().isEmpty(), qPrintable(script->texts().join(u'|')));
    QCOMPARE(stored(QStringLiteral("SwipeIgnoreDelay")), written);
    QCOMPARE(stored(QStringLiteral("DecimalPlaces")), QStringLiteral("2.5"));
}

void TstPreferencesWindow::monthListKeepsDay()
{
    // 2023 is a common year, which fixes February at 28 entries whenever the test is run.
    ScopedClock clock(QDateTime(QDate(2023, 3, 1), QTime(9, 0)));
    ScopedMessageScript script;
    frmPref window;
    window.show();
    auto *days = child<QComboBox>(window, QStringLiteral("cmbHolDay"));
    // Possible because the window starts in January. June has no 31st, so the choice then falls
    // back to the first day, not to the 30th.
    choose(window, QStringLiteral("cmbHolDay"), QStringLiteral("31"));
    choose(window, QStringLiteral("cmbHolMonth"), QStringLiteral("June"));
    QCOMPARE(days->count(), 30);
    QCOMPARE(days->currentText(), QStringLiteral("1"));
    choose(window, QStringLiteral("cmbHolDay"), QStringLiteral("15"));
    // 15 exists in February, so it has to survive although the list is filled again with fewer
    // days.
    choose(window, QStringLiteral("cmbHolMonth"), QStringLiteral("February"));
    QCOMPARE(days->count(), 28);
    QCOMPARE(days->currentText(), QStringLiteral("15"));
}

void TstPreferencesWindow::closedDatabase()
{
    // Closed before the window is built, because the parameters are read as it opens.
    closeShared();
    ScopedMessageScript script;
    frmPref window;
    window.show();
    // Exactly one message covers both database settings, and it carries the error text of the
    // model.
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(
        QStringLiteral("The Holiday Counter Start Date and the Payroll Cutoff Day could not be "
                       "read from the database:\n\n3709 - ")));
    // Disabled, since a choice made here could not be stored.
    QVERIFY(!child<QComboBox>(window, QStringLiteral("cmbCutOff"))->isEnabled());
    // Save still works for the settings outside the database: "Hours" is the default shown and is
    // now written.
    click(window, QStringLiteral("cmdOK"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(stored(QStringLiteral("TimeUnits")), QStringLiteral("Hours"));
}

void TstPreferencesWindow::rxqModeChecksCardIdentifiers()
{
    // The other tests save with the box unticked and do without this table, so it is made only
    // here.
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("CREATE TABLE tblUsers (UserID TEXT, UserRealName TEXT, "
                       "UserCardIdentifier TEXT)"));
    // One identifier has letters and one is all digits, so the check has one user to find and one
    // to pass over. The doubled quote is SQL for a single apostrophe, which also has to come
    // through in the message.
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("INSERT INTO tblUsers VALUES ('{A}', 'Mary O''Neill', 'ab12'), "
                       "('{B}', 'Tom Hart', '0042')"));
    // One answer is enough: "yes" goes to the question, and the closing message after it needs
    // none.
    ScopedMessageScript script({QStringLiteral("yes")});
    frmPref window;
    window.show();
    child<QCheckBox>(window, QStringLiteral("chkRxqMode"))->setChecked(true);
    click(window, QStringLiteral("cmdOK"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(stored(QStringLiteral("RxqMode")), QStringLiteral("1"));
    // Both texts are compared in full and in order: first the question with the number of users,
    // then the list of those corrected.
    QCOMPARE(script->texts(),
             (QStringList{QStringLiteral("Rotavo has found 1 users with Card ID's which are "
                                         "incompatible with the Rxq Devices\n\nWould you like "
                                         "the system to auto correct these now ?"),
                          QStringLiteral("All Card ID's have now been Corrected for : \n\n"
                                         "Mary O'Neill\n\nThese card's will need to be "
                                         "re-printed")}));
    // Read from the table itself, so the correction is proved to be stored and not only announced.
    QCOMPARE(
        clsData::shared()
            .RtvDataConnection()
            ->scalar(QStringLiteral("SELECT UserCardIdentifier FROM tblUsers WHERE UserID = '{A}'"))
            .toString(),
        QStringLiteral("0112"));

    // The check runs at every Save while the box is ticked; now it finds nothing.
    frmPref again;
    again.show();
    QVERIFY(child<QCheckBox>(again, QStringLiteral("chkRxqMode"))->isChecked());
    click(again, QStringLiteral("cmdOK"));
    // Still the two texts from the first window, as the script is shared by both; a third would
    // mean that the corrected identifier was found again.
    QCOMPARE(script->texts().size(), 2);
}

QELM_TEST_MAIN(TstPreferencesWindow)
#include "tst_preferenceswindow.moc"
