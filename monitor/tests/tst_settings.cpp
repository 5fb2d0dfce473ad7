/*
 * Checks how the monitor's preferences convert and persist in the Rotavo store, and three text
 * helpers beside them: folder splitting, switch detection and log file naming. The preference
 * cases start from a deleted Monitor section and often cross two routes, writing raw text and
 * reading it typed or the reverse, so a fault in conversion can't hide behind a matching fault in
 * storage. The helper cases only compare input with output and write no setting.
 */
#include "monitor/modgeneral.h"
#include "monitor/modpreferences.h"
#include "monitor/swipelog.h"

#include "platform/core/appfolder.h"
#include "platform/core/settings.h"
#include "testsupport.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function and again before each data row, so text stored by
    // one row can't reach the next. Only the Monitor section goes; a Preferences value written
    // further down outlives it.
    void init() { DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor")); }

    void defaultsOnAFreshMachine()
    {
        QVERIFY(!modPreferences::ShowSysMsg());
        QVERIFY(!modPreferences::EnablePopups());
        QVERIFY(!modPreferences::StartinTray());
        QVERIFY(!modPreferences::SwipeOnatStartup());
        QVERIFY(!modPreferences::StartWithWindows());
        QVERIFY(!modPreferences::UsingInternal());
        QVERIFY(!modPreferences::UsingExternal());
        QCOMPARE(modPreferences::LastDB(), QString());
        // The "c:\" of old is the application folder.
        QCOMPARE(modPreferences::LastDBPath(), appFolder() + QLatin1Char('/'));
        QCOMPARE(modPreferences::ExternalPort(), 1);
        QCOMPARE(modPreferences::InternalPort(), 2);
    }

    void storedTextsConvert_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected"); // 1 True, 0 False, 13 type mismatch
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false any case") << "fALSE" << 0;
        // Numbers convert by being non-zero: 7 and -1 both read as True, 0 as False.
        QTest::newRow("seven") << "7" << 1;
        QTest::newRow("minus one") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        // Neither a truth word nor a number, so the read raises error 13 instead of falling back
        // to the default.
        QTest::newRow("abc") << "abc" << 13;
    }

    void storedTextsConvert()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // Goes straight to the store, since a Boolean setter couldn't put texts such as "7" or
        // "abc" there.
        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"),
                    QStringLiteral("EnablePopups"), stored);
        // The error row needs its own branch: a getter that raises gives no value to compare.
        if (expected == 13)
            QCOMPARE(test::errorNumber([] { modPreferences::EnablePopups(); }), 13);
        else
            QCOMPARE(modPreferences::EnablePopups(), expected == 1);
    }

    void writesReachTheTrackersStoreAtOnce()
    {
        modPreferences::setShowSysMsg(true);
        modPreferences::setExternalPort(3);
        modPreferences::setInternalPort(7); // stored unchanged, not checked here
        modPreferences::setLastDB(QStringLiteral("/data/staff.mdb"));
        // Read back as plain text to pin the stored form: the word True here, the digit 3 below.
        QCOMPARE(GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"),
                            QStringLiteral("ShowSysMsg")),
                 QStringLiteral("True"));
        QCOMPARE(GetSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"),
                            QStringLiteral("ExternalPort")),
                 QStringLiteral("3"));
        QCOMPARE(modPreferences::InternalPort(), 7);
        QCOMPARE(modPreferences::LastDB(), QStringLiteral("/data/staff.mdb"));
        QVERIFY(QFile::exists(settingsFilePath(QStringLiteral("Rotavo"))));

        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"),
                    QStringLiteral("InternalPort"), QStringLiteral("abc"));
        // The store took "abc" without complaint; the mismatch shows only when the typed getter
        // reads it.
        QCOMPARE(test::errorNumber([] { modPreferences::InternalPort(); }), 13);

        // An empty LastDB falls back to the tracker's own last database.
        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                    QStringLiteral("LastRtvDB"), QStringLiteral("/data/tracker.mdb"));
        QCOMPARE(modPreferences::LastRtvDB(), QStringLiteral("/data/tracker.mdb"));
    }

    void folderFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("windows file") << "C:\\Data\\staff.mdb"
                                      << "C:\\Data\\";
        QTest::newRow("posix file") << "/srv/qelm/staff.mdb"
                                    << "/srv/qelm/";
        // With no separator there is no folder, so the result is empty and not the name itself.
        QTest::newRow("bare name") << "staff.mdb"
                                   << "";
        // The cut falls after the last separator, so a path that is already a folder comes back
        // unchanged.
        QTest::newRow("ends in separator") << "C:\\Data\\"
                                           << "C:\\Data\\";
    }

    void folderFromPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(modGeneral::GetFolderFromPath(path), folder);
    }

    void rxqSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("on");
        QTest::newRow("lower") << QStringList{"Glimmet", "/rxqmode"} << true;
        QTest::newRow("upper") << QStringList{"Glimmet", "/RXQMODE"} << true;
        // The switch counts even inside a longer argument, here after an "x", and at any position
        // in the list.
        QTest::newRow("between others") << QStringList{"Glimmet", "-a", "x/RxqMode", "b"} << true;
        QTest::newRow("first four letters") << QStringList{"Glimmet", "/Rxq"} << false;
        QTest::newRow("none") << QStringList{"Glimmet"} << false;
    }

    void rxqSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, on);
        QCOMPARE(modGeneral::commandLineHasRxqMode(arguments), on);
    }

    void logFileNamesStayInTheLogsFolder()
    {
        QCOMPARE(SwipeLog::safeFileName(QStringLiteral(" Monday log ")),
                 QStringLiteral("Monday log"));
        // Each slash becomes an underscore while the dots stay, leaving one file name that can't
        // climb out of the folder.
        QCOMPARE(SwipeLog::safeFileName(QStringLiteral("../../etc/x")),
                 QStringLiteral(".._.._etc_x"));
        // A name that is only ".." or only blanks yields an empty string, which tells the caller
        // there is nothing to use.
        QCOMPARE(SwipeLog::safeFileName(QStringLiteral("..")), QString());
        QCOMPARE(SwipeLog::safeFileName(QStringLiteral("   ")), QString());
    }
};

QELM_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
