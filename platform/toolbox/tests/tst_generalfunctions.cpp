/*
 * Tests the toolbox's general functions together with the date, number base, message log, time
 * stamp and process folder classes they work with. Qt Test runs the private slots in turn, feeding
 * those with a matching _data slot one row at a time. The tests share one GeneralFunctions object
 * and one temporary folder, and init points TMPDIR at that folder before each run. Database checks
 * use SQLite in memory, so they need no server or stored file.
 */
#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "generalfunctions.h"
#include "messagelog.h"
#include "processfolder.h"
#include "testsupport.h"
#include "platform/core/programlog.h"
#include "scriptedmessageservice.h"
#include "timestamps.h"
#include "platform/core/vberror.h"

#include <QTest>
#include "testmain.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelm;
using namespace qelm::test;

// A collection object as callers' own classes offer it: Count and a
// 1-based Remove, no Clear.
class CountedCollection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    // More than one item, so that clearing has to call Remove repeatedly.
    QStringList items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    int count() const { return int(items.size()); }
    // Index 1 is the first item, hence the subtraction; removing with 0 would reach before the
    // list.
    Q_INVOKABLE void Remove(const QVariant &index) { items.removeAt(index.toInt() - 1); }
};

class TstGeneralFunctions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void registeredAndLateBound();
    void dayNumbers_data();
    void dayNumbers();
    void dayNumberRoundingAndRange();
    void weekStartAndDateTimeNumber();
    void tempFileNames();
    void tempFolderRefusesLinkAndBadNames();
    void numberBase_data();
    void numberBase();
    void numberBaseErrors();
    void sqlDateWorksInSqlite();
    void pathAndDelimiterTexts_data();
    void pathAndDelimiterTexts();
    void valueConversions();
    void clearCollection();
    void showVistrelSaysNotAvailable();
    void messageLogCarriesPendingError();
    void currentStamp();

private:
    // Lives as long as the test object and is deleted with it, along with what the tests leave
    // inside.
    QTemporaryDir m_tmp;
    // Shared by the tests, so the converters it makes on first use serve the later tests too.
    GeneralFunctions m_gf;
};

// Setting the variable before each test also undoes the change made by
// tempFolderRefusesLinkAndBadNames, whose own folder is gone by then.
void TstGeneralFunctions::init()
{
    // Temporary files of these tests stay in a folder of their own.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
}

void TstGeneralFunctions::registeredAndLateBound()
{
    // The name doubles as the failure message, which shows the component that is not registered.
    for (const char *progId :
         {"GeneralFunctions", "DateFunctions", "NumberBase", "MessageLog", "TimeStamps"})
        QVERIFY2(ComponentRegistry::instance().isRegistered(QStringLiteral("Qelm_Toolbox.")
                                                            + QLatin1String(progId)),
                 progId);
    std::unique_ptr<QObject> gf(CreateObject(QStringLiteral("Qelm_Toolbox.GeneralFunctions")));
    DateFunctions *dates = nullptr;
    // Called by name through the meta-object, as code without the header would do it. The return
    // type is spelt with its namespace, as in the declaration.
    QVERIFY(QMetaObject::invokeMethod(gf.get(), "DateFunctions",
                                      Q_RETURN_ARG(qelm::DateFunctions *, dates)));
    QVERIFY(dates);
    // Starts at a value other than the expected 1, so a call that leaves it untouched is noticed.
    double day = -1;
    QVERIFY(QMetaObject::invokeMethod(dates, "DateToDayNumber", Q_RETURN_ARG(double, day),
                                      Q_ARG(QDate, QDate(1980, 1, 2))));
    QCOMPARE(day, 1.0);
    QCOMPARE(gf->property("HighestStatusIndex").toInt(), 16);
}

void TstGeneralFunctions::dayNumbers_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("number");
    QTest::newRow("day zero") << QDate(1980, 1, 1) << 0.0;
    // 44 years of 365 days give 16060, the 11 leap days from 1980 to 2020 make 16071 for 1 January
    // 2024, and 59 more days reach 29 February.
    QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 16130.0;
    QTest::newRow("day before zero") << QDate(1979, 12, 31) << -1.0;
    // Ten years of 365 days plus the leap days of 1972 and 1976 make 3652 days before day zero.
    QTest::newRow("1970") << QDate(1970, 1, 1) << -3652.0;
    // 306 days remain in 1900 from 1 March; 79 further years add 28835 days and 19 leap days,
    // 29160 in all.
    QTest::newRow("1900 not leap") << QDate(1900, 3, 1) << -29160.0;
}

// Checks both directions for each row, so a date must survive the way to its number and back.
void TstGeneralFunctions::dayNumbers()
{
    QFETCH(QDate, date);
    QFETCH(double, number);
    DateFunctions *dates = m_gf.DateFunctions();
    QCOMPARE(dates->DateToDayNumber(date), number);
    QCOMPARE(dates->DayNumberToDate(number), date);
    // The overload with a result argument must both return the date and store it.
    QVariant result;
    QCOMPARE(dates->DayNumberToDate(number, result), date);
    QCOMPARE(result.toDate(), date);
}

void TstGeneralFunctions::dayNumberRoundingAndRange()
{
    DateFunctions *dates = m_gf.DateFunctions();
    // Halves go to the even day: 0.5 and -0.5 give day 0, while 1.5 gives day 2, which is 3
    // January. Rounding halves away from zero would turn 0.5 into 2 January.
    QCOMPARE(dates->DayNumberToDate(0.5), QDate(1980, 1, 1));
    QCOMPARE(dates->DayNumberToDate(1.5), QDate(1980, 1, 3));
    QCOMPARE(dates->DayNumberToDate(-0.5), QDate(1980, 1, 1));
    // 16129.6 rounds up to 16130, the leap day of the table above; cutting off the fraction would
    // give 28 February.
    QCOMPARE(dates->DayNumberToDate(16129.6), QDate(2024, 2, 29));
    QCOMPARE(errorNumber([&] { dates->DayNumberToDate(1e12); }), vberr::Overflow);
    // NaN compares false with every number, so a range test has to be written to catch it as well.
    QCOMPARE(errorNumber([&] { dates->DayNumberToDate(qQNaN()); }), vberr::Overflow);
    QCOMPARE(errorNumber([&] { dates->DateToDayNumber(QDate()); }), vberr::TypeMismatch);
}

void TstGeneralFunctions::weekStartAndDateTimeNumber()
{
    DateFunctions *dates = m_gf.DateFunctions();
    QCOMPARE(dates->WeekStart(QDate(2024, 3, 6)), QDate(2024, 3, 4));  // Wednesday
    QCOMPARE(dates->WeekStart(QDate(2024, 3, 4)), QDate(2024, 3, 4));  // Monday
    // The week begins on Monday, so a Sunday belongs to the Monday six days before it, not to the
    // next day.
    QCOMPARE(dates->WeekStart(QDate(2024, 3, 10)), QDate(2024, 3, 4)); // Sunday
    const qlonglong number =
        dates->DateToDateTimeNumber(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    // The parts follow each other as yyyyMMddHHmmss, with single digits padded: 7:08:09 becomes
    // 070809.
    QCOMPARE(number, 20240305070809LL);
    // About 2.0e13 is far below 2^53, up to which a double holds every whole number exactly, so
    // the number survives storage as a double.
    QCOMPARE(qlonglong(double(number)), number);
}

void TstGeneralFunctions::tempFileNames()
{
    // The private folder is made in advance with access for the group, to show that an existing
    // folder is taken over and its mode tightened. chmod is used because the mode mkpath gives
    // depends on the umask.
    const QString folder = m_tmp.path() + QStringLiteral("/qelm-") + QString::number(getuid());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0775) == 0);

    // Old values in both arguments show that a success resets them instead of leaving them alone.
    QVariant errNumber = 99;
    QVariant errText = QStringLiteral("stale");
    const QString first =
        m_gf.GetTempFileName(errNumber, errText, QStringLiteral("~Rtv"), QStringLiteral(".html"));
    // The extension is given without its dot here; newFile adds it, which the ".tmp" check below
    // confirms.
    const QString second =
        m_gf.GetTempFileName(errNumber, errText, QStringLiteral("~"), QStringLiteral("tmp"));
    QCOMPARE(errNumber.toInt(), 0);
    QCOMPARE(errText.toString(), QString());
    QVERIFY(first != second);
    // In the program's own working folder, inside the private one.
    QCOMPARE(QFileInfo(first).absolutePath(), ProcessFolder::path());
    QCOMPARE(QFileInfo(second).absolutePath(), ProcessFolder::path());
    // The nesting is temporary folder, then the user's private folder, then the process folder,
    // then the file.
    QCOMPARE(QFileInfo(ProcessFolder::path()).absolutePath(), folder);
    QVERIFY(QFileInfo(first).fileName().startsWith(QLatin1String("~Rtv")));
    QVERIFY(first.endsWith(QLatin1String(".html")));
    QVERIFY(second.endsWith(QLatin1String(".tmp")));
    for (const QString &path : {first, second}) {
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), 0);
        // In Qt's permission flags 0x0070 stands for the group and 0x0007 for others. These are
        // hexadecimal digits, unlike the octal mode checked below.
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
    }
    // The folder is private again, whatever mode it had.
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with the set-id and
    // sticky bits.
    QCOMPARE(int(info.st_mode & 07777), 0700);

    // The reserved file is the caller's to write.
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write("<html/>"), qint64(7));
}

void TstGeneralFunctions::tempFolderRefusesLinkAndBadNames()
{
    // Someone else's folder planted where ours should be.
    QTemporaryDir base;
    QTemporaryDir other;
    qputenv("TMPDIR", QFile::encodeName(base.path()));
    const QString folder = base.path() + QStringLiteral("/qelm-") + QString::number(getuid());
    // The link has the very name the private folder would get and leads to a real, writable
    // folder, so following it would succeed.
    QVERIFY(QFile::link(other.path(), folder));
    QVariant errNumber;
    QVariant errText;
    QCOMPARE(errorNumber([&] {
                 m_gf.GetTempFileName(errNumber, errText, QStringLiteral("~"),
                                      QStringLiteral(".tmp"));
             }),
             vberr::PathFileAccess);
    // The failure is both raised and stored in the arguments, and its text names the refused
    // folder.
    QCOMPARE(errNumber.toInt(), vberr::PathFileAccess);
    QVERIFY(errText.toString().contains(folder));
    // Nothing may have been created through the link before it was refused.
    QVERIFY(QDir(other.path()).isEmpty());
    // Removes the link itself, not the folder it leads to, and so frees the name for the next
    // call.
    QVERIFY(QFile::remove(folder));

    // The ".." would lead out of the process folder. newFile checks the names before it asks for
    // path(), so the error comes before a file is made.
    QCOMPARE(errorNumber([&] {
                 m_gf.GetTempFileName(errNumber, errText, QStringLiteral("../~"),
                                      QStringLiteral(".tmp"));
             }),
             vberr::InvalidProcedureCall);
    QVERIFY(QDir(base.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(QDir(folder).isEmpty());
}

void TstGeneralFunctions::numberBase_data()
{
    // value, base and width go into ToBase, which must give text; number is what FromBase must
    // read back from that text.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("number");
    QTest::newRow("zero") << QVariant(0) << 36 << 1 << "0" << 0LL;
    QTest::newRow("status A") << QVariant(10) << 36 << 1 << "A" << 10LL;
    // 16 is HighestStatusIndex, so a status code still fits in one character.
    QTest::newRow("status G") << QVariant(16) << 36 << 1 << "G" << 16LL;
    QTest::newRow("36 is 10") << QVariant(36) << 36 << 1 << "10" << 36LL;
    // L, F, J and C are 21, 15, 19 and 12: 21*46656 + 15*1296 + 19*36 + 12 = 999912.
    QTest::newRow("decimal text") << QVariant(QStringLiteral("999912")) << 36 << 1 << "LFJC"
                                  << 999912LL;
    // Leading zeros add nothing when read back, so the padded text still gives 35.
    QTest::newRow("padded") << QVariant(35) << 36 << 4 << "000Z" << 35LL;
    QTest::newRow("binary") << QVariant(5) << 2 << 1 << "101" << 5LL;
    // 71 is 1*36 + 35, written "1Z"; the sign is put in front afterwards.
    QTest::newRow("negative") << QVariant(-71) << 36 << 1 << "-1Z" << -71LL;
    QTest::newRow("largest") << QVariant(std::numeric_limits<qlonglong>::max()) << 36 << 1
                             << "1Y2P0IJ32E8E7" << std::numeric_limits<qlonglong>::max();
    // The magnitude is one more than the largest number, hence the final 8 instead of 7. It does
    // not fit a signed 64-bit number without its minus sign.
    QTest::newRow("smallest") << QVariant(std::numeric_limits<qlonglong>::min()) << 36 << 1
                              << "-1Y2P0IJ32E8E8" << std::numeric_limits<qlonglong>::min();
}

void TstGeneralFunctions::numberBase()
{
    QFETCH(QVariant, value);
    QFETCH(int, base);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(qlonglong, number);
    qelm::NumberBase *converter = m_gf.NumberBase();
    QCOMPARE(converter->ToBase(value, base, width), text);
    QCOMPARE(converter->FromBase(text, base), number);
    // Reading takes letters in either case, although writing gives capitals.
    QCOMPARE(converter->FromBase(text.toLower(), base), number);
    static const QRegularExpression code39(QStringLiteral("^[-0-9A-Z]+$"));
    QVERIFY(code39.match(text).hasMatch());
}

void TstGeneralFunctions::numberBaseErrors()
{
    qelm::NumberBase *converter = m_gf.NumberBase();
    // "a" would be a digit in base 36, but the base applies to the result: a text given to ToBase
    // is read as decimal.
    QCOMPARE(errorNumber([&] { converter->ToBase(QStringLiteral("12a"), 36, 1); }),
             vberr::TypeMismatch);
    QCOMPARE(errorNumber([&] { converter->ToBase(1.5, 36, 1); }), vberr::TypeMismatch);
    // Holds nothing but digits, so it passes the character check and fails on its size, which
    // gives a different error number.
    const QString tooLarge = QStringLiteral("99999999999999999999");
    QCOMPARE(errorNumber([&] { converter->ToBase(tooLarge, 36, 1); }), vberr::Overflow);
    QCOMPARE(errorNumber([&] { converter->ToBase(5, 37, 1); }), vberr::InvalidProcedureCall);
    // G stands for 16, and the digits of base 16 end at 15.
    QCOMPARE(errorNumber([&] { converter->FromBase(QStringLiteral("1G"), 16); }),
             vberr::TypeMismatch);
    // The digits of the smallest number without the minus: one above the positive limit, so the
    // last digit must be refused.
    QCOMPARE(errorNumber([&] { converter->FromBase(QStringLiteral("1Y2P0IJ32E8E8"), 36); }),
             vberr::Overflow);
}

void TstGeneralFunctions::sqlDateWorksInSqlite()
{
    QCOMPARE(m_gf.SqlDate(QDate(2024, 3, 5)), QStringLiteral("'2024-03-05 00:00:00'"));
    const QDateTime evening(QDate(2024, 3, 5), QTime(18, 30, 15));
    QCOMPARE(m_gf.SqlDate(evening, true), QStringLiteral("'2024-03-05 18:30:15'"));
    // With the flag off, the time of day is dropped and the literal names midnight of the same
    // day.
    QCOMPARE(m_gf.SqlDate(evening, false), QStringLiteral("'2024-03-05 00:00:00'"));
    // Slashed dates are read day first, so this is 5 March and not 3 May.
    QCOMPARE(m_gf.SqlDate(QStringLiteral("05/03/2024")), QStringLiteral("'2024-03-05 00:00:00'"));
    // A text in none of the fixed forms raises an error instead of being put between quotes in a
    // statement.
    QCOMPARE(errorNumber([&] { m_gf.SqlDate(QStringLiteral("'; DROP TABLE t; --")); }),
             vberr::TypeMismatch);

    // The literal finds the rows whose stored date it names.
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sqldate"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (d TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES ('2024-03-04 23:59:59'), "
                                      "('2024-03-05 00:00:00'), ('2024-03-05 08:00:00')")));
        // The column holds text, so SQLite compares character by character, which for this form is
        // also the order in time. The last second of 4 March falls out; midnight and 08:00 on 5
        // March remain, two rows.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t WHERE d >= ")
                       + m_gf.SqlDate(QDate(2024, 3, 5))));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
    // Stands after the block because the query and the database handle must be gone before the
    // connection is removed; Qt otherwise warns that it is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("sqldate"));
}

void TstGeneralFunctions::pathAndDelimiterTexts_data()
{
    // The first column selects the method under test, so one table serves several functions.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder unix") << "folder"
                                 << "/home/a/Reports/staff.rvr"
                                 << "/home/a/Reports/";
    QTest::newRow("folder windows") << "folder"
                                    << "C:\\Qelm\\Reports\\staff.rvr"
                                    << "C:/Qelm/Reports/";
    // Both kinds of separator in one path: each must be recognised and answered as "/".
    QTest::newRow("folder mixed") << "folder"
                                  << "C:\\Qelm/Reports\\staff.rvr"
                                  << "C:/Qelm/Reports/";
    QTest::newRow("folder bare name") << "folder"
                                      << "staff.rvr"
                                      << "";
    // A path that already ends with a separator is its own folder and comes back unchanged.
    QTest::newRow("folder of folder") << "folder"
                                      << "/home/a/"
                                      << "/home/a/";
    QTest::newRow("after first") << "after"
                                 << "Name,Dept,Start"
                                 << "Dept,Start";
    QTest::newRow("before first") << "before"
                                  << "Name,Dept,Start"
                                  << "Name";
    QTest::newRow("after missing") << "after"
                                   << "Name"
                                   << "";
    // Without a delimiter the whole text counts as standing before it, whereas the row above
    // expects nothing after it.
    QTest::newRow("before missing") << "before"
                                    << "Name"
                                    << "Name";
    // A delimiter at position 0 is a find, not a miss; the text before it is merely empty.
    QTest::newRow("after empty field") << "after"
                                       << ",x"
                                       << "x";
    QTest::newRow("caption windows") << "caption"
                                     << "C:\\Pics\\logo.bmp"
                                     << "logo.bmp";
    QTest::newRow("caption unix") << "caption"
                                  << "/srv/pics/logo.bmp"
                                  << "logo.bmp";
}

void TstGeneralFunctions::pathAndDelimiterTexts()
{
    QFETCH(QString, function);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString actual;
    if (function == QLatin1String("folder")) {
        actual = m_gf.FolderOfPath(input);
    } else if (function == QLatin1String("caption")) {
        actual = m_gf.PathCaption(input);
    } else {
        // Serves both the "after" and "before" rows: comparing the name gives the flag that picks
        // the side.
        actual = m_gf.TextAfterDelimiter(input, QStringLiteral(","),
                                         function == QLatin1String("after"), false);
    }
    QCOMPARE(actual, expected);
}

void TstGeneralFunctions::valueConversions()
{
    // A NULL read from a real query is a typed null, not an invalid variant.
    QVariant sqlNull;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nulls"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        // This constructor runs the statement at once, so next() can follow without exec().
        QSqlQuery q(QStringLiteral("SELECT CAST(NULL AS TEXT)"), db);
        QVERIFY(q.next());
        // Copied out of the block, since the query and the connection do not outlive it.
        sqlNull = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nulls"));

    QCOMPARE(m_gf.NullToText(sqlNull), QString());
    QCOMPARE(m_gf.NullToText(QVariant()), QString());
    QCOMPARE(m_gf.NullToText(QStringLiteral("{A}")), QStringLiteral("{A}"));
    QCOMPARE(m_gf.NullToText(12.5), QStringLiteral("12.5"));
    QCOMPARE(m_gf.NullToText(true), QStringLiteral("True"));
    // The same null that reads as empty text above must read as "0" for a number column.
    QCOMPARE(m_gf.NumberFieldToText(sqlNull), QStringLiteral("0"));
    QCOMPARE(m_gf.NumberFieldToText(-1), QStringLiteral("-1"));
    // A whole number held as a double is written without a decimal part.
    QCOMPARE(m_gf.NumberFieldToText(3.0), QStringLiteral("3"));
    QCOMPARE(m_gf.NumberFieldToText(false), QStringLiteral("False"));

    const QString guid = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    QVERIFY(m_gf.IsGuid(guid));
    // mid(1, 36) cuts off the two braces of the 38 characters; a GUID without them is refused.
    QVERIFY(!m_gf.IsGuid(guid.mid(1, 36)));
    QVERIFY(!m_gf.IsGuid(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}")));
    // The whole text has to be a GUID; one that merely contains it does not count.
    QVERIFY(!m_gf.IsGuid(QStringLiteral("x") + guid));

    // Starts as a number, so the check for null below proves that the argument was overwritten.
    // Blanks alone count as an empty text.
    QVariant result = 1;
    QVERIFY(m_gf.GuidTextToFieldValue(QStringLiteral("  "), result).isNull());
    QVERIFY(result.isNull());
    QCOMPARE(m_gf.GuidTextToFieldValue(guid), QVariant(guid));
    // A numeric text becomes a number, so the trailing zero of "12.50" is not kept.
    QCOMPARE(m_gf.GuidTextToFieldValue(QStringLiteral("12.50")), QVariant(12.5));
    QCOMPARE(m_gf.GuidTextToFieldValue(QStringLiteral("7")), QVariant(7LL));

    QCOMPARE(m_gf.DatabaseNameFromConnection(
                 QStringLiteral("Provider=SQLite;Data Source=/home/a/Qelm/qelm_kdl.mdb")),
             QStringLiteral("qelm_kdl.mdb"));
    // The semicolon inside the quotes belongs to the path and must not end the value. The file
    // name is then taken after the last backslash.
    QCOMPARE(m_gf.DatabaseNameFromConnection(QStringLiteral(
                 "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\a;b\\staff.mdb\";")),
             QStringLiteral("staff.mdb"));
    // The key is written in lower case here, so keys have to be matched without regard to case.
    QCOMPARE(m_gf.DatabaseNameFromConnection(QStringLiteral(
                 "Provider=PostgreSQL;Host=db1;Port=5432;database=tracker;User ID=qelm")),
             QStringLiteral("tracker"));
    // The catalog takes precedence over the Data Source, and its single quotes are not part of the
    // name.
    QCOMPARE(m_gf.DatabaseNameFromConnection(QStringLiteral(
                 "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog='Staff Records'")),
             QStringLiteral("Staff Records"));
    QCOMPARE(m_gf.DatabaseNameFromConnection(QString()), QString());
}

void TstGeneralFunctions::clearCollection()
{
    QVariant errInfo = QStringLiteral("stale");
    QVariant list = QVariantList{1, 2, 3};
    m_gf.ClearCollection(list, errInfo);
    // Clearing must leave an empty list of the same type, not an empty variant.
    QCOMPARE(list.metaType(), QMetaType::fromType<QVariantList>());
    QVERIFY(list.toList().isEmpty());
    QVERIFY(!errInfo.isValid());

    QVariant map = QVariantMap{{QStringLiteral("k"), 1}};
    m_gf.ClearCollection(map, errInfo);
    QVERIFY(map.toMap().isEmpty());

    CountedCollection object;
    // The variant holds just a pointer to the local object, so the effect is checked on the object
    // itself. Having no Clear, it has to be emptied through Count and Remove.
    QVariant held = QVariant::fromValue(&object);
    m_gf.ClearCollection(held, errInfo);
    QCOMPARE(object.count(), 0);

    QVariant number = 5;
    // A value that is no collection raises the error, describes it in errInfo and keeps its
    // content.
    QCOMPARE(errorNumber([&] { m_gf.ClearCollection(number, errInfo); }), vberr::TypeMismatch);
    QVERIFY(errInfo.toString().startsWith(QLatin1String("13 - ")));
    QCOMPARE(number.toInt(), 5);
}

void TstGeneralFunctions::showVistrelSaysNotAvailable()
{
    ScopedMessageScript script;
    m_gf.ShowVistrel(QStringLiteral("Provider=SQLite;Data Source=/x/qelm_kdl.mdb"), QString());
    // The count is checked first, because first() must not be called on an empty list; a failed
    // QCOMPARE leaves the test here.
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->shown().first().kind, QStringLiteral("MsgBox"));
    QCOMPARE(script->shown().first().style, int(vbInformation));
    QCOMPARE(script->shown().first().title, QStringLiteral("Query Tool"));
    QCOMPARE(script->lastText(),
             QStringLiteral("The query tool is not available in this version of Qelm."));
}

void TstGeneralFunctions::messageLogCarriesPendingError()
{
    // Entries of earlier runs would upset the line count at the end.
    QFile::remove(programLogPath());
    MessageLog log;
    QCOMPARE(log.WriteMessage(QStringLiteral("Import started")), QStringLiteral("Import started"));
    log.SetError(53, QStringLiteral("File not found"));
    // The returned text keeps its real line break for display; the logged copy is checked further
    // down, where the break is written as a backslash and "n".
    QCOMPARE(log.WriteMessage(QStringLiteral("Import failed\nline two")),
             QStringLiteral("Import failed\nline two (53 - File not found)"));
    // The error went with that line: it is not attached to the next one.
    QCOMPARE(log.lastErrorNumber(), 0);
    QCOMPARE(log.WriteMessage(QStringLiteral("Next")), QStringLiteral("Next"));
    log.setError(VbError(vberr::DiskFull, QStringLiteral("x::y"), QStringLiteral("Disk full")));
    // Without a message the pending error alone makes up the text, with no brackets around it.
    QCOMPARE(log.WriteMessage(), QStringLiteral("61 - Disk full"));
    // The call before used up the error, so there is nothing to say and no line is written.
    QCOMPARE(log.WriteMessage(), QString());

    QFile file(programLogPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Five calls leave four lines, as the last one had nothing to write.
    QCOMPARE(lines.size(), 4);
    // The end of the line is compared, because a stamp that changes with each run stands before
    // the text.
    QVERIFY(lines.at(0).endsWith(QLatin1String(" Import started")));
    QVERIFY(lines.at(1).endsWith(QLatin1String(" Import failed\\nline two (53 - File not found)")));
    QVERIFY(lines.at(3).endsWith(QLatin1String(" 61 - Disk full")));
}

void TstGeneralFunctions::currentStamp()
{
    TimeStamps stamps;
    QVariant result;
    const QString stamp = stamps.CurrentStamp(result);
    QCOMPARE(result.toString(), stamp);
    // With the real clock the exact value is unknown, so only the form is checked, by reading the
    // stamp back.
    QVERIFY(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid());

    // Sets a known time while it is in scope, which allows the whole stamp to be compared,
    // milliseconds included.
    ScopedClock clock(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 250)));
    QCOMPARE(stamps.CurrentStamp(), QStringLiteral("2024-02-29 13:45:10.250"));
}

QELM_TEST_GUILESS_MAIN(TstGeneralFunctions)
#include "tst_generalfunctions.moc"
