/*
 * Exercises PreferencesModel without a window: load() fills it from the settings store and the
 * shared database, a test changes fields, validate() reports a problem or nothing, and save()
 * writes both places. The tests share that store and that database connection, so init() resets
 * them before every test and data row. Tests that depend on the length of February pin the clock
 * before load(). What was saved is mostly read back with stored() and storedParameters(), which go
 * round the model, so a mistake made alike in load() and save() would still show.
 */
#include "preferencesmodel.h"
#include "trackerfixture.h"

#include "platform/core/clock.h"
#include "platform/colors.h"
#include "platform/core/settings.h"
#include "platform/core/vberror.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace trackerfixture;

// Qt Test runs the private slots in the order declared, except init() and the functions ending in
// _data, which it calls itself. Q_OBJECT in a .cpp file is why the matching .moc is included at
// the end; without it the class would not link.
class TstPreferencesModel : public QObject
{
    Q_OBJECT
private slots:
    // Called by Qt Test under this exact name before each test function, and again before each
    // data row.
    void init();
    void defaultsOnEmptyStore();
    void saveWritesEverySetting();
    void holidayStartRead_data();
    void holidayStartRead();
    void monthChangeKeepsDayWhenItCan();
    void validation_data();
    void validation();
    void unreadableValuesShowDefaults();
    void closedDatabaseLeavesItsSettingsAlone();
    void failingDatabaseWritesNothing();

private:
    // Lives as long as the test object, so all tests use the same directory; it is deleted with
    // its contents at the end of the run.
    QTemporaryDir m_dir;
    // Path of the database made by init(). Tests that need other stored parameters, or that reopen
    // the database, use it again.
    QString m_db;
};

void TstPreferencesModel::init()
{
    // Settings outlive a test, so without this a value saved by one test would be loaded as a
    // setting by the next.
    clearSettings();
    // The two empty variants leave the holiday start and the cut-off day without a value, which is
    // the state the defaults tests rely on.
    m_db = makeParameters(m_dir.filePath(QStringLiteral("prefs.mdb")), {}, {});
    openShared(m_db);
}

void TstPreferencesModel::defaultsOnEmptyStore()
{
    // The default report folder is built from AppPath, so this has to be stored before load():
    // "/opt/rotavo" gives "/opt/rotavo/RtvReports" below. With no AppPath the default is just
    // "/RtvReports", as the save test shows.
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"), QStringLiteral("AppPath"),
                QStringLiteral("/opt/rotavo"));
    PreferencesModel model;
    model.load();
    QVERIFY(!model.printPreview);
    QVERIFY(!model.checkForUpdatesAtStartUp);
    QVERIFY(!model.autoLoadLastRtvDB);
    QVERIFY(model.useDefaultPrinter);
    QVERIFY(model.autoAnalyse);
    QVERIFY(!model.rxqMode);
    QCOMPARE(model.numberOfBreaks, QStringLiteral("0"));
    QCOMPARE(model.swipeIgnoreDelay, QStringLiteral("0"));
    QCOMPARE(model.decimalPlaces, QStringLiteral("2"));
    QCOMPARE(model.timeUnits, QStringLiteral("Hours"));
    QCOMPARE(model.defaultRVRPath, QStringLiteral("/opt/rotavo/RtvReports"));
    // Compared as a whole array, so the order of the statuses matters too. The first entry, 65280,
    // is the one that the Absent index reads.
    const std::array<quint32, 6> colours{65280, 33023, 255, 65535, 16711935, 12582912};
    QCOMPARE(model.colours, colours);
    for (const QString &tolerance : model.tolerances)
        QCOMPARE(tolerance, QStringLiteral("10"));
    QVERIFY(model.databaseSettingsAvailable());
    QCOMPARE(model.holidayDay(), 1);
    QCOMPARE(model.holidayMonth(), 1);
    QCOMPARE(model.cutOffDay(), 18);
    QVERIFY(model.unreadable().isEmpty());
    // An empty result means no problem was found, so the defaults have to be valid as they stand;
    // otherwise a user could not save an untouched window.
    QVERIFY(!model.validate());

    // Reading wrote nothing.
    QCOMPARE(GetAllSettings(QStringLiteral("Rotavo"), QStringLiteral("Preferences")).size(), 1);
    // The model showed 1 January and day 18, yet the database still holds nothing: defaults live
    // in the model until save().
    QCOMPARE(storedParameters(), (QPair<QString, QString>{QString(), QString()}));
}

void TstPreferencesModel::saveWritesEverySetting()
{
    PreferencesModel model;
    model.load();
    model.printPreview = true;
    model.useDefaultPrinter = false;
    model.rxqMode = true;
    // The blanks and the leading zero are deliberate: the text is accepted by validate() and
    // stored as the plain number "2".
    model.numberOfBreaks = QStringLiteral(" 02 ");
    model.timeUnits = QStringLiteral("Secs");
    model.colours[PreferencesModel::Attended] = 0x123456;
    model.tolerances[PreferencesModel::UnderWorked] = QStringLiteral("15");
    // The month is set before the day because a month change can reset the day. 30 exists in
    // April, so setHolidayDay() accepts it.
    model.setHolidayMonth(4);
    QVERIFY(model.setHolidayDay(30));
    model.setCutOffDay(5);
    QVERIFY(!model.validate());
    model.save();

    QCOMPARE(stored(QStringLiteral("PrintPreview")), QStringLiteral("True"));
    QCOMPARE(stored(QStringLiteral("CheckForUpdatesAtStartUp")), QStringLiteral("False"));
    QCOMPARE(stored(QStringLiteral("AutoAnalyse")), QStringLiteral("True"));
    // This one setting is kept in a subsection of its own, so looking under "Preferences" would
    // not find it.
    QCOMPARE(stored(QStringLiteral("UseDefaultPrinter"), QStringLiteral("Preferences\\Printing")),
             QStringLiteral("False"));
    // Stored as "1" or "0", unlike the other switches checked here, which are stored as "True" or
    // "False".
    QCOMPARE(stored(QStringLiteral("RxqMode")), QStringLiteral("1"));
    QCOMPARE(stored(QStringLiteral("NumberOfBreaks")), QStringLiteral("2"));
    QCOMPARE(stored(QStringLiteral("TimeUnits")), QStringLiteral("Secs"));
    QCOMPARE(stored(QStringLiteral("OkayColor")), QString::number(0x123456));
    // Settings that were not touched are written too, with the default that was shown.
    QCOMPARE(stored(QStringLiteral("AbsentColor")), QStringLiteral("65280"));
    QCOMPARE(stored(QStringLiteral("UnderworkedStatusTolerance")), QStringLiteral("15"));
    QCOMPARE(stored(QStringLiteral("OverworkedStatusTolerance")), QStringLiteral("10"));
    // The report folder default becomes a stored value.
    QCOMPARE(stored(QStringLiteral("DefaultRVRPath")), QStringLiteral("/RtvReports"));
    QCOMPARE(storedParameters(),
             (QPair<QString, QString>{QStringLiteral("30/4"), QStringLiteral("5")}));

    // A second model proves the round trip: "30/4" and "5" have to come back as day 30, month 4
    // and cut-off 5.
    PreferencesModel again;
    again.load();
    QVERIFY(again.printPreview);
    QCOMPARE(again.colours[PreferencesModel::Attended], 0x123456u);
    QCOMPARE(again.holidayDay(), 30);
    QCOMPARE(again.holidayMonth(), 4);
    QCOMPARE(again.cutOffDay(), 5);
}

void TstPreferencesModel::holidayStartRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("cutOff");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("cutOffDay");
    QTest::addColumn<bool>("unreadable");

    QTest::newRow("slash") << QVariant(QStringLiteral("15/8")) << QVariant(1) << 15 << 8 << 1
                           << false;
    QTest::newRow("leading zeros")
        << QVariant(QStringLiteral("01/04")) << QVariant(30) << 1 << 4 << 30 << false;
    QTest::newRow("backslash") << QVariant(QStringLiteral("1\\4")) << QVariant(18) << 1 << 4 << 18
                               << false;
    // The clock is pinned to 2023, when February has 28 days, so the stored day 29 is brought down
    // to 28. The date still counts as readable.
    QTest::newRow("leap day in a common year")
        << QVariant(QStringLiteral("29/2")) << QVariant(18) << 28 << 2 << 18 << false;
    QTest::newRow("empty text") << QVariant(QString()) << QVariant(18) << 1 << 1 << 18 << false;
    QTest::newRow("blanks") << QVariant(QStringLiteral("  ")) << QVariant(18) << 1 << 1 << 18
                            << false;
    // One bad part discards the whole date: the month 4 is readable here, but the result is 1
    // January, not 1 April.
    QTest::newRow("no number") << QVariant(QStringLiteral("1x/4")) << QVariant(18) << 1 << 1
                               << 18 << true;
    QTest::newRow("no slash") << QVariant(QStringLiteral("April")) << QVariant(18) << 1 << 1 << 18
                              << true;
    QTest::newRow("month 13") << QVariant(QStringLiteral("1/13")) << QVariant(18) << 1 << 1 << 18
                              << true;
    // 31 lies beyond the days on offer, so it becomes 0, meaning no day chosen. validate() then
    // asks for one, as the "no cut-off day" row shows.
    QTest::newRow("cut-off outside the list")
        << QVariant(QStringLiteral("1/1")) << QVariant(31) << 1 << 1 << 0 << false;
    QTest::newRow("cut-off 0") << QVariant(QStringLiteral("1/1")) << QVariant(0) << 1 << 1 << 0
                               << false;
}

void TstPreferencesModel::holidayStartRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, cutOff);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, cutOffDay);
    QFETCH(bool, unreadable);

    // Pinned before load(), because the leap day row depends on the current year.
    ScopedClock clock(QDateTime(QDate(2023, 6, 1), QTime(9, 0)));
    // Replaces the empty parameters from init() with those of the row; the shared connection is
    // then opened again on the same path.
    makeParameters(m_db, stored, cutOff);
    openShared(m_db);
    PreferencesModel model;
    model.load();
    QCOMPARE(model.holidayDay(), day);
    QCOMPARE(model.holidayMonth(), month);
    QCOMPARE(model.cutOffDay(), cutOffDay);
    QCOMPARE(model.unreadable().contains(QStringLiteral("HolidayStart")), unreadable);
    // Reading never rewrites the stored date.
    QCOMPARE(storedParameters().first, stored.toString());
}

void TstPreferencesModel::monthChangeKeepsDayWhenItCan()
{
    // 2024 is a leap year, so February has 29 days throughout this test.
    ScopedClock clock(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    PreferencesModel model;
    model.load();
    QVERIFY(model.setHolidayDay(31));
    // April has no 31st, so the day goes back to 1 rather than to 30. This differs from load(),
    // which brings a stored 29/2 down to the last day of the month.
    model.setHolidayMonth(4);
    QCOMPARE(model.holidayDay(), 1);
    QVERIFY(!model.setHolidayDay(31));
    QVERIFY(model.setHolidayDay(15));
    model.setHolidayMonth(2);
    QCOMPARE(model.holidayDay(), 15);
    // Takes only a month, since the year comes from the clock; under the 2023 clock of the test
    // above February would end at 28.
    QCOMPARE(PreferencesModel::daysInMonth(2), 29);
    QVERIFY(model.setHolidayDay(29));
    QCOMPARE(model.holidayStartText(), QStringLiteral("29/2"));
}

void TstPreferencesModel::validation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");

    QTest::newRow("breaks not a number")
        << "breaks"
        << "two" << 1 << "txtNumBreaks"
        << "Number of Breaks Per Day takes a whole number of breaks from 0 to 24, not 'two'.";
    // The limits are included in the range, so 25 and, further down, 1441 are the first values
    // refused above 24 and 1440.
    QTest::newRow("breaks too many")
        << "breaks"
        << "25" << 1 << "txtNumBreaks"
        << "Number of Breaks Per Day takes a whole number of breaks from 0 to 24, not '25'.";
    QTest::newRow("delay negative")
        << "delay"
        << "-1" << 1 << "txtSwipeIgnoreDelay"
        << "Swipe Ignore Delay takes a whole number of minutes from 0 to 1440, not '-1'.";
    QTest::newRow("decimals empty")
        << "decimals"
        << "" << 1 << "txtDecimalPlaces"
        << "Number of Decimal Places takes a whole number of places from 0 to 10, not ''.";
    QTest::newRow("decimals fraction")
        << "decimals"
        << "2.5" << 1 << "txtDecimalPlaces"
        << "Number of Decimal Places takes a whole number of places from 0 to 10, not '2.5'.";
    QTest::newRow("no cut-off day") << "cutoff"
                                    << "0" << 1 << "cmbCutOff"
                                    << "Please choose the Payroll Cutoff Day.";
    QTest::newRow("tolerance")
        << "overworked"
        << "1441" << 3 << "txtOverWorkTolerance"
        << "Swipe Status Tolerance for Over Worked takes a whole number of minutes from 0 to "
           "1440, not '1441'.";
    // 65280 is already the default Absent colour, so giving it to Swipe Error makes a pair. The
    // control named is that of the second status of the pair.
    QTest::newRow("same colours")
        << "colour"
        << "65280" << 3 << "colSwipeError"
        << "The Absent Color and the Swipe Error Color are the same. Please choose a different "
           "colour for each status.";
}

void TstPreferencesModel::validation()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(QString, message);

    PreferencesModel model;
    model.load();
    // The defaults are valid, so the one field changed here is the only cause of a problem. A new
    // field name in the rows needs a branch here; without one the model stays valid and
    // QVERIFY(problem) fails.
    if (field == QLatin1String("breaks"))
        model.numberOfBreaks = value;
    else if (field == QLatin1String("delay"))
        model.swipeIgnoreDelay = value;
    else if (field == QLatin1String("decimals"))
        model.decimalPlaces = value;
    else if (field == QLatin1String("cutoff"))
        model.setCutOffDay(value.toInt());
    else if (field == QLatin1String("overworked"))
        model.tolerances[PreferencesModel::OverWorked] = value;
    else if (field == QLatin1String("colour"))
        model.colours[PreferencesModel::SwipeError] = value.toUInt();
    const auto problem = model.validate();
    QVERIFY(problem);
    QCOMPARE(int(problem->page), page);
    QCOMPARE(problem->control, control);
    QCOMPARE(problem->message, message);
}

void TstPreferencesModel::unreadableValuesShowDefaults()
{
    const QString app = QStringLiteral("Rotavo");
    const QString section = QStringLiteral("Preferences");
    SaveSetting(app, section, QStringLiteral("PrintPreview"), QStringLiteral("yes"));
    SaveSetting(app, section, QStringLiteral("RxqMode"), QStringLiteral("Rxq"));
    SaveSetting(app, section, QStringLiteral("AbsentColor"), QStringLiteral("green"));
    // The signed form of 0x80000012: -2147483630 + 4294967296 = 2147483666. The high bit marks a
    // system colour, so the model is expected to hold the plain colour it resolves to, and not to
    // call it unreadable.
    SaveSetting(app, section, QStringLiteral("OkayColor"), QStringLiteral("-2147483630"));
    SaveSetting(app, section, QStringLiteral("TimeUnits"), QStringLiteral("Days"));
    // "0" is a readable false. As the default is true, the check below can pass only if the stored
    // value was used.
    SaveSetting(app, section, QStringLiteral("AutoAnalyse"), QStringLiteral("0"));
    PreferencesModel model;
    model.load();
    // The order of the list is compared as well, and it is not the order of saving above. "Days"
    // is not listed, although it too gives way to its default.
    QCOMPARE(model.unreadable(),
             (QStringList{QStringLiteral("PrintPreview"), QStringLiteral("AbsentColor"),
                          QStringLiteral("RxqMode")}));
    QVERIFY(!model.printPreview);
    QVERIFY(!model.rxqMode);
    QVERIFY(!model.autoAnalyse);
    QCOMPARE(model.colours[PreferencesModel::Absent], 65280u);
    QCOMPARE(model.colours[PreferencesModel::Attended], fromQColor(toQColor(0x80000012u)));
    QCOMPARE(model.timeUnits, QStringLiteral("Hours"));
    // What is shown is what Save writes back.
    model.save();
    QCOMPARE(stored(QStringLiteral("PrintPreview")), QStringLiteral("False"));
    QCOMPARE(stored(QStringLiteral("AbsentColor")), QStringLiteral("65280"));
}

void TstPreferencesModel::closedDatabaseLeavesItsSettingsAlone()
{
    // init() has opened the database, so it has to be closed before load() looks for it.
    closeShared();
    PreferencesModel model;
    model.load();
    QVERIFY(!model.databaseSettingsAvailable());
    QCOMPARE(model.databaseError().left(7), QStringLiteral("3709 - "));
    // With the database open a cut-off day of 0 is a problem; here it must not be, or the other
    // preferences could not be saved.
    model.setCutOffDay(0);
    QVERIFY(!model.validate());
    model.decimalPlaces = QStringLiteral("3");
    model.save();
    QCOMPARE(stored(QStringLiteral("DecimalPlaces")), QStringLiteral("3"));
    // Opened again only to read the table: neither the 0 nor any default may have reached it.
    openShared(m_db);
    QCOMPARE(storedParameters(), (QPair<QString, QString>{QString(), QString()}));
}

void TstPreferencesModel::failingDatabaseWritesNothing()
{
    PreferencesModel model;
    model.load();
    // Dropped after load(), so the model still counts the database settings as available and
    // save() runs into the failure.
    clsData::shared().RtvDataConnection()->execute(QStringLiteral("DROP TABLE tblParameters"));
    model.printPreview = true;
    QVERIFY_THROWS_EXCEPTION(VbError, model.save());
    QCOMPARE(stored(QStringLiteral("PrintPreview")), QStringLiteral("<none>"));
    // A transaction left open would stay on the shared connection and catch later work.
    QVERIFY(!clsData::shared().RtvDataConnection()->inTransaction());
}

QELM_TEST_MAIN(TstPreferencesModel)
#include "tst_preferencesmodel.moc"
