// The synchroniser's rules that need no network: the schedule text, the
// settings' defaults, which files a run considers, the toast's geometry and
// the diagnostics log.

#include "clientsync.h"
#include "diagnosticlog.h"
#include "dropnotices.h"
#include "fennixmain.h"
#include "fennixprotocol.h"
#include "fennixsettings.h"
#include "frmswipestatus.h"
#include "syncschedule.h"
#include "toastgeometry.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::fennix;

// Checks the schedule, settings, sync, toast and log classes by calling them directly and
// comparing the results with worked values; a lambda or a fixed clock stands in where a sender or
// the time is needed. Qt Test runs the slots in the order declared and feeds each _data table to
// the slot of the same name. The slots share the stored settings and the application folder:
// settingsDefaults expects nothing stored, so slots that save settings or sync progress remove
// them again at their end.
class TestLogic : public QObject
{
    Q_OBJECT

private slots:
    void scheduleText_data();
    void scheduleText();
    void dueTimes();
    void settingsDefaults();
    void serverFlagsStoredAsDigits();
    void filesConsidered();
    void completeLines();
    void progressKept();
    void logThatIsALinkIsNotWrittenAndFilesGo();
    void bareNames();
    void toastSize_data();
    void toastSize();
    void toastSlides();
    void diagnosticsLines();
    void diagnosticsKeptToTheNewest();
    void dropLinesMeasured();
    void diagnosticSwitch();
};

void TestLogic::scheduleText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("three") << "08:00#12:30#17:45" << QStringList{"08:00", "12:30", "17:45"};
    QTest::newRow("one") << "08:00" << QStringList{"08:00"};
    QTest::newRow("empty") << "" << QStringList{};
    // After the last "#" the last five characters are taken, whatever they hold.
    QTest::newRow("short last") << "8:00#9:00" << QStringList{"8:00", "#9:00"};
    // Without a "#" the same rule holds for the whole text: of the seven characters the last five
    // are kept, so "xx" is lost.
    QTest::newRow("long single") << "xx08:00" << QStringList{"08:00"};
}

void TestLogic::scheduleText()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QCOMPARE(SyncSchedule::parse(stored), entries);
    // Joining is compared for this row alone, because parsing can drop characters: "xx08:00"
    // yields "08:00", from which the stored text cannot be rebuilt.
    if (stored == QLatin1String("08:00#12:30#17:45"))
        QCOMPARE(SyncSchedule::join(entries), stored);
}

void TestLogic::dueTimes()
{
    // The middle entry lacks its leading zero on purpose. Entries are matched as text against a
    // two-digit hour and minute, so "8:30" does not match 08:30.
    const QStringList entries{"08:00", "8:30", "17:45"};
    // Seconds do not count: 08:00 is still due at 8:00:59 and no longer at 8:01:00.
    QVERIFY(SyncSchedule::isDue(entries, QTime(8, 0, 59)));
    QVERIFY(SyncSchedule::isDue(entries, QTime(17, 45, 0)));
    QVERIFY(!SyncSchedule::isDue(entries, QTime(8, 30, 0))); // typed without its zero
    QVERIFY(!SyncSchedule::isDue(entries, QTime(8, 1, 0)));
    QVERIFY(!SyncSchedule::isDue({}, QTime(8, 0, 0)));
}

void TestLogic::settingsDefaults()
{
    // Nothing has been saved yet, so these values are the built-in defaults. Client and server
    // must agree on port 5889, or a fresh pair would not find each other.
    const ClientSettings client = ClientSettings::load();
    QCOMPARE(client.serverIp, QStringLiteral("127.0.0.1"));
    QCOMPARE(client.serverPort, QStringLiteral("5889"));
    QCOMPARE(client.syncTimes, QString());
    QVERIFY(client.sharedSecret.isEmpty());

    const ServerSettings server = ServerSettings::load();
    QVERIFY(!server.startWithWindows && !server.startInTray && !server.startServer);
    QCOMPARE(server.dbPath, joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb")));
    QCOMPARE(server.portNumber, QStringLiteral("5889"));
    QCOMPARE(ServerLimits::load().maxFileSize, defaultMaxFileSize);

    // Changes a copy and reads the stored text back with GetSetting instead of load(), so that the
    // stored form itself is checked and not just that save and load agree.
    ClientSettings changed = client;
    changed.syncTimes = SyncSchedule::join({"08:00", "12:30"});
    changed.save();
    QCOMPARE(GetSetting(QStringLiteral("Swipe Data Synchroniser"), QStringLiteral("Preferences"),
                        QStringLiteral("SyncTimes")),
             QStringLiteral("08:00#12:30"));
    // Clears the saved group so that a later load finds the defaults again.
    DeleteSetting(QStringLiteral("Swipe Data Synchroniser"), QStringLiteral("Preferences"));
}

void TestLogic::serverFlagsStoredAsDigits()
{
    ServerSettings s;
    // One flag is set and the other two keep their defaults, so both stored forms are seen: "1"
    // for true and "0" for false.
    s.startServer = true;
    s.dbPath = QStringLiteral("/data/qelm_kdl.mdb");
    s.save();
    const QString app = QStringLiteral("Swipe Synchroniser Server");
    const QString group = QStringLiteral("Preferences");
    QCOMPARE(GetSetting(app, group, QStringLiteral("StartServer")), QStringLiteral("1"));
    QCOMPARE(GetSetting(app, group, QStringLiteral("StartInTray")), QStringLiteral("0"));
    QCOMPARE(GetSetting(app, group, QStringLiteral("StartWithWindows")), QStringLiteral("0"));
    // Only "1" ticks a box.
    SaveSetting(app, group, QStringLiteral("StartInTray"), QStringLiteral("True"));
    // StartInTray now holds "True", which reads as false, while StartServer still holds the "1"
    // that save() wrote.
    const ServerSettings read = ServerSettings::load();
    QVERIFY(read.startServer);
    QVERIFY(!read.startInTray);
    QCOMPARE(read.dbPath, s.dbPath);
    DeleteSetting(app, group);
}

void TestLogic::filesConsidered()
{
    QTemporaryDir dir;
    // The names probe the ending: "barsync" shows that no dot is needed, "notes.SYNC" that case
    // matters and "x.syncs" that nothing may follow it.
    for (const char *name : {"b.sync", "a.sync", "barsync", "notes.SYNC", "x.syncs", "Z.sync"})
        test::writeBytes(dir.filePath(QString::fromLatin1(name)), "x");
    // A folder whose name has the right ending must not be taken for a swipe file.
    QDir(dir.path()).mkdir(QStringLiteral("folder.sync"));
    QStringList considered;
    for (const QString &name : ClientSync::listing(dir.path())) {
        if (ClientSync::qualifies(name))
            considered << name;
    }
    // The loop keeps the order of listing(), so this also fixes the sort: by character code, with
    // "Z" before "a", and "b.sync" before "barsync" because "." comes before "a".
    QCOMPARE(considered, (QStringList{"Z.sync", "a.sync", "b.sync", "barsync"}));
    QCOMPARE(ClientSync::logPath(), joinPath(appFolder(), QStringLiteral("Fennix.log")));
}

void TestLogic::completeLines()
{
    // The lines start at offsets 0, 6 and 13, and the unfinished "part" starts at 20 of 24 bytes.
    const QByteArray data = "HEAD\r\nline1\r\nline2\r\npart";
    QCOMPARE(ClientSync::completeLinesFrom(data, 0), QByteArray("HEAD\r\nline1\r\nline2\r\n"));
    QCOMPARE(ClientSync::completeLinesFrom(data, 6), QByteArray("line1\r\nline2\r\n"));
    // From 20 on there is just "part", which has no line end yet, so nothing is returned and the
    // piece waits until the line is complete.
    QCOMPARE(ClientSync::completeLinesFrom(data, 20), QByteArray());
    // An offset past the end, as when a file has become shorter, gives nothing instead of reading
    // outside the data.
    QCOMPARE(ClientSync::completeLinesFrom(data, 99), QByteArray());
    QCOMPARE(ClientSync::completeLinesFrom("a\nb\n", 0), QByteArray("a\nb\n"));

    // Line numbers as the import counts them: CR LF, LF and CR each end one.
    QCOMPARE(ClientSync::lineAt(data, 0), 1);
    QCOMPARE(ClientSync::lineAt(data, 13), 3);
    QCOMPARE(ClientSync::lineAt("a\rb\nc\r\nd", 8), 4);
    // A CR whose LF comes in the next piece: that LF ends the same line.
    QCOMPARE(ClientSync::lineAt("a\r\nb", 2), 1);
}

void TestLogic::progressKept()
{
    QFile::remove(ClientSync::progressPath());
    // An older client's file: the offsets hold, without a hash to check.
    test::writeBytes(ClientSync::progressPath(), "86|a.sync\r\n12|b|c.sync\r\n");
    // Each line is split at its first bar, so "12|b|c.sync" gives offset 12 and the name
    // "b|c.sync".
    auto progress = ClientSync::readProgress();
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.value(QStringLiteral("a.sync")).offset, 86);
    QCOMPARE(progress.value(QStringLiteral("b|c.sync")).offset, 12);
    QVERIFY(progress.value(QStringLiteral("a.sync")).prefixHash.isEmpty());

    ClientSync::FileProgress odd;
    odd.offset = 5;
    odd.prefixHash = QString(64, QLatin1Char('a'));
    odd.seenSize = 7;
    odd.seenTime = 1700000000000;
    odd.refusedSize = 7;
    odd.refusedTime = 1700000000000;
    // The name holds a percent sign and a bar, both of which could be confused with the file's own
    // syntax; it must come back unchanged.
    progress.insert(QStringLiteral("50%|odd.sync"), odd);
    ClientSync::writeProgress(progress);
    // Reads the file afresh: the two old entries and the new one make three, and a.sync keeps its
    // offset 86 through the rewrite.
    const auto again = ClientSync::readProgress();
    QCOMPARE(again.size(), 3);
    const ClientSync::FileProgress read = again.value(QStringLiteral("50%|odd.sync"));
    QCOMPARE(read.offset, odd.offset);
    QCOMPARE(read.prefixHash, odd.prefixHash);
    QCOMPARE(read.seenTime, odd.seenTime);
    QCOMPARE(read.refusedSize, odd.refusedSize);
    QCOMPARE(again.value(QStringLiteral("a.sync")).offset, 86);
    QFile::remove(ClientSync::progressPath());
}

// A link planted in the log's place is neither read nor written: the run
// says so and sends all the same, by its progress file.
void TestLogic::logThatIsALinkIsNotWrittenAndFilesGo()
{
    // Both files must be gone first: kept progress could make x.sync count as sent, and a link
    // cannot be made where a file already stands.
    QFile::remove(ClientSync::progressPath());
    QFile::remove(ClientSync::logPath());
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    // The target already names x.sync. If the log were read through the link, the file would pass
    // for sent and the sender would not be called.
    test::writeBytes(outside, "x.sync\r\n");
    QVERIFY(QFile::link(outside, ClientSync::logPath()));
    const QString folder = dir.filePath(QStringLiteral("door"));
    QVERIFY(QDir().mkpath(folder));
    test::writeBytes(folder + QStringLiteral("/x.sync"), "QELM_SYNC_FILE\r\n###########\r\n");
    QStringList sent;
    // The lambda takes the place of the network. It notes the name of each piece and returns a
    // default receipt, which the run counts as a success.
    const SyncRunResult result = ClientSync::run(folder, [&sent](const FilePiece &piece) {
        sent << piece.name;
        return SendReceipt{};
    });
    QCOMPARE(sent, QStringList{QStringLiteral("x.sync")});
    QCOMPARE(result.sent, sent);
    QVERIFY(result.error.isEmpty());
    // The link is reported as a problem while the error stays empty, so it does not stop the run.
    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems.first().contains(
                 ClientSync::logPath()
                 + QStringLiteral(" is neither read nor written: a symbolic link stands in its "
                                  "place")),
             qPrintable(result.problems.first()));
    // Still one line: the name of the file just sent was not appended through the link.
    QCOMPARE(test::fileBytes(outside), QByteArray("x.sync\r\n"));
    QVERIFY(ClientSync::readProgress().contains(QStringLiteral("x.sync")));
    // Removing a symbolic link deletes the link itself and leaves its target alone.
    QFile::remove(ClientSync::logPath());
    QFile::remove(ClientSync::progressPath());
}

void TestLogic::bareNames()
{
    // "..sync" is allowed: two dots are refused as the whole name, not as the start of a longer
    // one.
    for (const char *good : {"20240105-1.sync", "barsync", "a b.sync", "..sync"})
        QVERIFY2(protocol::isBareFileName(QString::fromLatin1(good)), good);
    // Covers the empty name, the two folder names, both kinds of slash, a drive colon and a line
    // break, since a received name must not lead outside the folder it is saved in.
    for (const char *bad :
         {"", ".", "..", "../x.sync", "/etc/x.sync", "a\\b.sync", "c:x.sync", "a\nb.sync"})
        QVERIFY2(!protocol::isBareFileName(QString::fromLatin1(bad)), bad);
    // Length is limited too; 300 characters is well over, and the exact limit is not tested here.
    QVERIFY(!protocol::isBareFileName(QString(300, QLatin1Char('a'))));
    // Names that would show in the journal and the log as something else.
    for (const char16_t *bad :
         {u"a\u0085b.sync", u"a\u009bb.sync", u"a\u007fb.sync", u"\u202Ecnys.exe", u"a\u2067b.sync",
          u"   ", u"\u3000\u00a0 ", u"\u200B", u"\t"})
        QVERIFY2(!protocol::isBareFileName(QString::fromUtf16(bad)),
                 qPrintable(QString::fromUtf16(bad).toUtf8().toHex()));
    // Letters beyond ASCII are welcome, right-to-left script included, and so is a leading space;
    // it is the direction controls and the names made up of blanks that are refused above.
    for (const char16_t *good : {u"Caf\u00e9 1.sync", u"\u0645\u0644\u0641.sync", u" a.sync"})
        QVERIFY2(protocol::isBareFileName(QString::fromUtf16(good)),
                 qPrintable(QString::fromUtf16(good)));
}

void TestLogic::toastSize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("divisor");
    QTest::newRow("12000") << 12000.0 << 5;
    QTest::newRow("15360") << 15360.0 << 6;
    QTest::newRow("19200") << 19200.0 << 8;
    // Widths between two steps take the divisor of the lower one: 15000 still divides by 5 and
    // 18000 by 6. Anything wider than 19200 divides by 9.
    QTest::newRow("below 15360") << 15000.0 << 5;
    QTest::newRow("below 19200") << 18000.0 << 6;
    QTest::newRow("above 19200") << 28800.0 << 9;
}

void TestLogic::toastSize()
{
    QFETCH(double, width);
    QFETCH(int, divisor);
    QCOMPARE(ToastGeometry::divisor(width), divisor);
    // The toast starts just below the screen at its right edge. For a width of 15360 the divisor
    // is 6: 15360 / 6 - 25 = 2535 wide, 11520 / 6 = 1920 high, left edge at 12825.
    const QRectF r = ToastGeometry::start(width, 11520);
    QCOMPARE(r.width(), width / divisor - 25);
    QCOMPARE(r.height(), 11520.0 / divisor);
    QCOMPARE(r.top(), 11520.0);
    QCOMPARE(r.left(), width - r.width());
}

void TestLogic::toastSlides()
{
    FrmSwipeStatus toast(QString(), QString(), QRectF(0, 0, 15360, 11520));
    QCOMPARE(toast.twipsGeometry(), QRectF(15360 - (2560 - 25), 11520, 2560 - 25, 1920));
    QCOMPARE(toast.labelText(),
             QStringLiteral("\r\nLast No Swipes have Occured\r\n\r\nClick to Close"));
    toast.show();
    QVERIFY(toast.slidingUp());
    toast.clickLabel(); // still sliding up: ignored
    QVERIFY(toast.slidingUp());
    // This wait runs the event loop, which the slide needs in order to move; a plain sleep would
    // leave the toast where it is.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.slidingUp(), 5000);
    // At rest the whole height shows: the top is at 11520 - 1920 = 9600.
    QCOMPARE(toast.twipsGeometry().top(), 11520.0 - 1920);
    QSignalSpy closed(&toast, &FrmSwipeStatus::closedItself);
    // The same click that was ignored during the rise now starts the slide down, and closedItself
    // comes once at its end.
    toast.clickLabel();
    QVERIFY(toast.slidingDown());
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    // The toast closes after it has left the screen completely, at least 20 twips past the lower
    // edge.
    QVERIFY(toast.twipsGeometry().top() >= 11520 + 20);

    const QString text =
        ToastGeometry::text(QStringLiteral("Swipe Synchronise completed at 12:30:05"),
                            QStringLiteral("Swipe Synchronise stopped at 17:45:00: no server"));
    QVERIFY(text.contains(QStringLiteral("Last Swipe Synchronise completed at 12:30:05\r\n")));
    QVERIFY(text.contains(QStringLiteral("stopped at 17:45:00: no server")));
}

void TestLogic::diagnosticsLines()
{
    // With the clock fixed, the time stamps and the file name can be compared as literal text.
    ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(17, 4, 9)));
    DiagnosticLog log;
    log.WriteLine(QStringLiteral("Application Started Successfully"));
    log.WriteLine(QStringLiteral("Loaded Application Settings"));
    QCOMPARE(log.text(), QStringLiteral("Application Started Successfully - 05/01/2024 17:04:09\r\n"
                                        "Loaded Application Settings - 05/01/2024 17:04:09\r\n"));
    // The name is day, month, year, hour and minute without the seconds: 5 January 2024, 17:04:09
    // gives 050120241704.
    QCOMPARE(DiagnosticLog::logFileName(Clock::now()), QStringLiteral("050120241704.log"));
    const QString path = log.SaveLog();
    QCOMPARE(path, joinPath(appFolder(), QStringLiteral("SyncServerLogs/050120241704.log")));
    QCOMPARE(test::fileBytes(path), log.text().toUtf8());
    // The octal mask 077 picks out the rights of group and others; none may be set, so the log is
    // readable by its owner alone.
    QCOMPARE(test::fileMode(path) & 077, 0);
    // A second close in the same minute replaces the file.
    DiagnosticLog second;
    second.WriteLine(QStringLiteral("Application Closing"));
    QCOMPARE(second.SaveLog(), path);
    QCOMPARE(test::fileBytes(path), second.text().toUtf8());
}

void TestLogic::diagnosticsKeptToTheNewest()
{
    ScopedClock clock(QDateTime(QDate(2024, 1, 5), QTime(17, 4, 9)));
    DiagnosticLog log;
    // Seven lines more than the 5,000 kept, so that the trimming happens once and is followed by
    // further lines.
    for (int n = 1; n <= 5007; ++n)
        log.WriteLine(QStringLiteral("line %1").arg(n));
    // At the 5,001st line a tenth more than the surplus went: 501 lines;
    // 4,506 remain.
    QCOMPARE(log.leftOut(), 501);
    const QString text = log.text();
    QVERIFY(text.startsWith(QStringLiteral("(501 earlier lines left out)\r\n"
                                           "line 502 - 05/01/2024 17:04:09\r\n")));
    QVERIFY(text.endsWith(QStringLiteral("\r\nline 5007 - 05/01/2024 17:04:09\r\n")));
    // The 4,506 lines that remain and the notice above them each end in CR LF, which makes 4,507.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 4507);
}

void TestLogic::dropLinesMeasured()
{
    DropNotices notices;
    // One line per window of 300 ms: the first note goes out at once, and the next two are held
    // back and counted.
    notices.setWindowMs(300);
    notices.setLinesPerWindow(1);
    QSignalSpy lines(&notices, &DropNotices::line);
    notices.note(QStringLiteral("Dropped 127.1.0.1: not authenticated within 10 s"));
    notices.note(QStringLiteral("Dropped 127.1.0.2: not authenticated within 10 s"));
    notices.note(QStringLiteral("Refused 127.1.0.3: no TLS"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).at(0).toString(),
             QStringLiteral("Dropped 127.1.0.1: not authenticated within 10 s"));
    // The summary is sent when the window ends, so the test has to let the event loop run until it
    // arrives.
    QTRY_COMPARE(lines.size(), 2);
    // Drops and refusals share one count, the last note is quoted in full, and the 300 ms are
    // given as 0.3 s.
    QCOMPARE(lines.at(1).at(0).toString(),
             QStringLiteral("2 more connections dropped or refused in the last 0.3 s; the last: "
                            "Refused 127.1.0.3: no TLS"));
    // A window without any ends the summaries; the next line is said at once.
    QTest::qWait(700);
    QCOMPARE(lines.size(), 2);
    // No wait follows: the line must be sent within the call itself, not at the end of a window.
    notices.note(QStringLiteral("Dropped 127.1.0.4: idle"));
    QCOMPARE(lines.size(), 3);
}

void TestLogic::diagnosticSwitch()
{
    // The word is looked for inside each argument after the first, in upper or lower case, so
    // "/DIAGNOSTICS" and "nondiagnostical" both switch it on.
    QVERIFY(FennixMain::isDiagnostic({"FennixServer", "diagnostic"}));
    QVERIFY(FennixMain::isDiagnostic({"FennixServer", "/DIAGNOSTICS"}));
    QVERIFY(FennixMain::isDiagnostic({"FennixServer", "x", "nondiagnostical"}));
    // The first argument is the program's own path and does not count, or a folder called
    // "diagnostic" would turn the switch on.
    QVERIFY(!FennixMain::isDiagnostic({"diagnostic/FennixServer"}));
    QVERIFY(!FennixMain::isDiagnostic({"FennixServer", "diag"}));
    // These titles are also the application names under which the settings above are stored, so
    // changing one would lose sight of the settings already saved.
    QCOMPARE(FennixMain::title(QStringLiteral("Client")),
             QStringLiteral("Swipe Data Synchroniser"));
    QCOMPARE(FennixMain::title(QStringLiteral("Server")),
             QStringLiteral("Swipe Synchroniser Server"));
}

// The moc include after this is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QELM_TEST_MAIN(TestLogic)
#include "tst_logic.moc"
