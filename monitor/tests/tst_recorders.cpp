/*
 * Tests fetching swipes from time recorders, with a recorder program on loopback at the other end.
 * The recorder helper stores its port in the settings, a panel or the main window connects through
 * it, and the tests then compare the requests the recorder logged, the download files in the
 * application folder, the stored settings and the messages shown. Settings, files and the static
 * hooks of the windows outlast a single test, so init resets them before each one. A frozen clock
 * makes file names and schedule matches predictable.
 */
#include "monitor/ctlrxqd.h"
#include "monitor/frmmain.h"
#include "monitor/modgeneral.h"
#include "monitor/rx9q.h"

#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/showntext.h"
#include "platform/trayicon.h"
#include "testsupport.h"
#include "numberboxcheck.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

namespace {

// Application name under which the tests store devices, schedule and port, and read back what the
// windows saved.
const QString kApp = QStringLiteral("Rotavo Glimmet");

// The fake recorder program on loopback; the monitor finds it through the
// port setting.
class FakeRecorder
{
public:
    // Writes the swipes file before starting the program, then waits up to ten seconds for a line
    // such as "PORT 40123" and stores that number in the settings. A panel must therefore connect
    // after this object is built, and a second recorder would replace the stored port of the
    // first. The mode is the display mode the recorder starts in; an empty description is not
    // passed on at all.
    explicit FakeRecorder(const QStringList &swipes, int mode = 1,
                          const QString &description = QString())
    {
        swipesFile = dir.filePath(QStringLiteral("swipes.txt"));
        logFile = dir.filePath(QStringLiteral("requests.txt"));
        test::writeBytes(swipesFile, swipes.join(QLatin1Char('\n')).toUtf8());
        QStringList arguments{QStringLiteral("--swipes"), swipesFile, QStringLiteral("--log"),
                              logFile, QStringLiteral("--mode"), QString::number(mode)};
        if (!description.isEmpty())
            arguments << QStringLiteral("--description") << description;
        process.start(QStringLiteral(FAKE_RECORDER), arguments);
        if (process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine().trimmed();
            // The five characters of "PORT " are cut off and the rest read as the number; without
            // such a line the port stays 0.
            if (line.startsWith("PORT "))
                port = line.mid(5).toInt();
        }
        SaveSetting(kApp, QStringLiteral("RxqDevices"), QStringLiteral("Port"),
                    QString::number(port));
    }
    // Waits after the kill so the process is gone before the temporary folder with its files is
    // removed.
    ~FakeRecorder()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // Reads the log afresh at each call, one request per line. A log that cannot be opened, for
    // instance because it does not exist yet, gives an empty list, so "nothing was sent" holds in
    // that case too.
    QStringList requests() const
    {
        QFile f(logFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Declared before the process: members are destroyed in reverse order, so the folder outlives
    // the process object.
    QTemporaryDir dir;
    // Tests may rewrite this file between two fetches to change what the recorder hands out next.
    QString swipesFile;
    QString logFile;
    QProcess process;
    int port = 0;
};

// Plain names sorted by name, without the folder. A link that leads nowhere is not listed here,
// since that needs QDir::System, as in init.
QStringList syncFiles()
{
    return QDir(appFolder()).entryList({QStringLiteral("*.sync")}, QDir::Files, QDir::Name);
}

// Two well-formed swipes of four parts split by commas, the third a time. Tests use both, or the
// first alone when a second download must differ.
const QStringList kSwipes = {
    QStringLiteral("{00000000-0000-0000-0000-000000000001},17149,08:01:00,1"),
    QStringLiteral("{00000000-0000-0000-0000-000000000002},17149,08:05:30,2")};

// Builds the exact bytes of a download: two fixed header lines, then each swipe in UTF-8, each
// line closed by CR LF. For one swipe that makes three lines, with a line end after the last.
QByteArray expectedFile(const QStringList &swipes)
{
    QByteArray bytes = "QELM_SYNC_FILE\r\n###########\r\n";
    for (const QString &s : swipes)
        bytes += s.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TestRecorders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. It removes stored devices
    // and schedule and leftover downloads, since a leftover would shift the numbered names the
    // tests expect.
    void init()
    {
        DeleteSetting(kApp, QStringLiteral("RxqDevices"));
        DeleteSetting(kApp, QStringLiteral("RxqSchedule"));
        // Links among them too, those that lead nowhere included.
        for (const QString &f : QDir(appFolder()).entryList({QStringLiteral("*.sync")},
                                                            QDir::Files | QDir::System))
            QFile::remove(joinPath(appFolder(), f));
        m_launches.clear();
        // Records the start instead of making it and returns true, so the panel takes the program
        // as started. The program comes first in the recorded list, its arguments after it.
        ctlRxqD::setLauncher([this](const QString &program, const QStringList &arguments) {
            m_launches << (QStringList{program} + arguments);
            return true;
        });
        FakeTrayIcon::install();
        modGeneral::setRxqModeOnly(false);
        // The time editor hook is static, so one set by an earlier test would otherwise still
        // answer here.
        frmMain::setTimeEditor({});
    }

    // A fresh panel holds its placeholder values, and both the placeholder address and an empty
    // one are refused before anything is sent. A running recorder is at hand to show that no
    // request reached it.
    void newPanelAndRefusedAddresses()
    {
        FakeRecorder recorder(kSwipes);
        QVERIFY(recorder.port > 0);
        ctlRxqD panel;
        QCOMPARE(panel.DeviceName(), QStringLiteral("Device Name"));
        QCOMPARE(panel.IPAddress(), QStringLiteral("0.0.0.0"));
        QCOMPARE(panel.DeviceNumber(), QStringLiteral("0"));
        QVERIFY(!panel.Connected());
        // The panel counts display modes from 0 and the recorder from 1, so 0 here and 1 there are
        // the same mode.
        QCOMPARE(panel.DisplayMode(), 0);
        QCOMPARE(panel.recorder().DisplayMode(), 1);

        for (const QString &address : {QStringLiteral("0.0.0.0"), QString()}) {
            panel.setIPAddress(address);
            panel.cmdConnect_Click();
            QCOMPARE(panel.status(),
                     QStringLiteral("Failed to Connect to Device - Invalid IP Address Specified"));
            QVERIFY(!panel.Connected());
        }
        QVERIFY(recorder.requests().isEmpty());

        // The main window relies on this signal to keep a device's tab text in step with its name.
        QSignalSpy names(&panel, &ctlRxqD::DeviceNameChange);
        panel.setDeviceName(QStringLiteral("Front door"));
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0).at(0).toString(), QStringLiteral("Front door"));
    }

    // Takes one panel through a failed connection, a good one and a clock setting. The recorder
    // starts in mode 2, so that the panel's value after connecting differs from its initial 0 and
    // must have come from the recorder.
    void connectsSetsModeAndClock()
    {
        FakeRecorder recorder(kSwipes, 2);
        ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        ctlRxqD panel;
        QSignalSpy problems(&panel, &ctlRxqD::Problem);
        panel.setIPAddress(QStringLiteral("127.0.0.1"));
        // The address is the same in both attempts, so the outcome turns on the number: 99 fails
        // with one Problem signal, 7 connects.
        panel.setDeviceNumber(QStringLiteral("99"));
        panel.cmdConnect_Click();
        QCOMPARE(panel.status(), QStringLiteral("Failed to Connect to Device"));
        QVERIFY(!panel.Connected());
        QCOMPARE(problems.size(), 1);

        panel.setDeviceNumber(QStringLiteral("7"));
        panel.cmdConnect_Click();
        QVERIFY(panel.Connected());
        QCOMPARE(panel.status(), QStringLiteral("Successfully Connected to Fake Recorder"));
        QCOMPARE(panel.DisplayMode(), 1); // the recorder's own mode, Desktop

        // Panel mode 0 goes out as MODE 1, one higher, and the time sent is that of the frozen
        // clock, not of the machine.
        panel.setDisplayMode(0);
        panel.cmdSync_Click();
        const QStringList requests = recorder.requests();
        QVERIFY2(requests.contains(QStringLiteral("HELLO 7")), qPrintable(requests.join('|')));
        QVERIFY(requests.contains(QStringLiteral("MODE 1")));
        QVERIFY(requests.contains(QStringLiteral("TIME 2026-12-14 09:30:05")));
        // Still the one problem from the failed attempt: connecting and synchronising added none.
        QCOMPARE(problems.size(), 1);
    }

    // The device number typed as a person types, then Connect: the recorder
    // is greeted with the number meant and the settings get it, or the box's
    // refusal is said, nothing is sent and the settings keep the number they
    // had.
    void typedDeviceNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number"); // empty: refused
        QTest::newRow("gb number") << "en_GB" << "7" << "7";
        QTest::newRow("gb fraction") << "en_GB" << "7.5" << "";
        // A comma groups digits in British English. Were it skipped, 7,5 would become 75, a number
        // within range but not the one meant.
        QTest::newRow("gb other separator") << "en_GB" << "7,5" << "";
        QTest::newRow("gb trailing letter") << "en_GB" << "7x" << "";
        // Equal to 7 as a number, yet refused: the box takes plain digits, not whatever a number
        // parser accepts.
        QTest::newRow("gb exponent") << "en_GB" << "7e0" << "";
        QTest::newRow("gb sign") << "en_GB" << "-7" << "";
        QTest::newRow("gb out of range") << "en_GB" << "70000" << "";
        QTest::newRow("gb empty") << "en_GB" << "" << "";
        QTest::newRow("de number") << "de_DE" << "7" << "7";
        // Here the comma is the decimal separator, so this is the German counterpart of 7.5.
        QTest::newRow("de fraction") << "de_DE" << "7,5" << "";
    }

    void typedDeviceNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, number);
        // The locale is in force before the panel is built, so its boxes are created under it.
        test::ScopedLocale numbers{QLocale(locale)};
        FakeRecorder recorder(kSwipes, 1);
        ctlRxqD panel;
        panel.setIPAddress(QStringLiteral("127.0.0.1"));
        // 3 differs from each typed number, so it shows at the end whether the old setting was
        // kept or replaced.
        panel.setDeviceNumber(QStringLiteral("3"));
        // The box is found by its place among the line edits. Comparing its text with the 3 just
        // set confirms it is the device number's, should the layout change.
        auto *box = panel.findChildren<QLineEdit *>().at(2);
        QCOMPARE(box->text(), QStringLiteral("3"));
        test::typeOver(box, typed);
        ScopedMessageScript script;
        // A real click rather than a call of the slot, so the typed text goes the way a person's
        // would.
        QTest::mouseClick(panel.findChildren<QPushButton *>().at(0), Qt::LeftButton);
        if (number.isEmpty()) {
            QCOMPARE(script->shown().size(), 1);
            QVERIFY2(script->lastText().startsWith(QStringLiteral("Device Number takes a device "
                                                                  "number from 0 to 65535")),
                     qPrintable(script->lastText()));
            QVERIFY(!panel.Connected());
            QVERIFY(recorder.requests().isEmpty());
            // The refused text stays in the box to be corrected, while the panel's number is still
            // the 3 from before. For "70000" the box reads 70000 and DeviceNumber gives 3.
            QCOMPARE(box->text(), typed);
            QCOMPARE(panel.DeviceNumber(), QStringLiteral("3"));
            return;
        }
        QVERIFY(script->shown().isEmpty());
        QVERIFY(panel.Connected());
        QVERIFY(recorder.requests().contains(QStringLiteral("HELLO ") + number));
        QCOMPARE(panel.DeviceNumber(), number);
    }

    void aRecordersOwnNameIsShownAsText()
    {
        // What the recorder calls itself is its own words: markup stays
        // text, and what a terminal would act on is spelled out.
        FakeRecorder recorder(kSwipes, 1, QStringLiteral("<b>Door</b>\x1b[2J\u202e"));
        ctlRxqD panel;
        panel.setIPAddress(QStringLiteral("127.0.0.1"));
        panel.setDeviceNumber(QStringLiteral("7"));
        panel.cmdConnect_Click();
        QVERIFY(panel.Connected());
        QCOMPARE(panel.status(),
                 QStringLiteral("Successfully Connected to <b>Door</b>\\x1b[2J\\u202e"));
        const QList<QLabel *> labels = panel.findChildren<QLabel *>();
        // The label is found by its text. Its format must be set to plain, because QLabel's
        // default guesses and would render the tags as bold.
        const auto shown = std::find_if(labels.begin(), labels.end(), [&](const QLabel *l) {
            return l->text() == panel.status();
        });
        QVERIFY(shown != labels.end());
        QCOMPARE((*shown)->textFormat(), Qt::PlainText);
    }

    // Three fetches within one frozen second. Each must get its own file and its own start of the
    // program, because the file name carries only the date and time to the second.
    void fetchByHandHandsTheFileToRotavoAndKeepsEarlierOnes()
    {
        FakeRecorder recorder(kSwipes);
        ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
        ctlRxqD panel;
        panel.setIPAddress(QStringLiteral("127.0.0.1"));
        panel.cmdConnect_Click();
        QVERIFY(panel.Connected());

        panel.cmdGetSwipes_Click();
        // The name is the clock's time as year, month and day, a hyphen, then hours, minutes and
        // seconds: 14 December 2026, 09:30:05 gives 20261214-093005.
        const QString first = joinPath(appFolder(), QStringLiteral("20261214-093005.sync"));
        QCOMPARE(panel.lastTarget(), first);
        QCOMPARE(test::fileBytes(first), expectedFile(kSwipes));
        QCOMPARE(m_launches.size(), 1);
        // The program is started by its full path in the program folder, with the new download as
        // its only argument.
        QCOMPARE(m_launches.at(0),
                 QStringList({joinPath(programFolder(), QStringLiteral("Rotavo")), first}));

        // The same second again: a new name, the first file untouched.
        test::writeBytes(recorder.swipesFile, kSwipes.first().toUtf8());
        panel.cmdGetSwipes_Click();
        const QString second = joinPath(appFolder(), QStringLiteral("20261214-093005-2.sync"));
        QCOMPARE(panel.lastTarget(), second);
        // The second download holds one swipe and the first held two, so an overwritten first file
        // would show here.
        QCOMPARE(test::fileBytes(first), expectedFile(kSwipes));
        QCOMPARE(test::fileBytes(second), expectedFile({kSwipes.first()}));
        QCOMPARE(m_launches.size(), 2);

        // A person reads the download too: a recorder's identifier holding
        // an escape sequence stands in it spelled out, as the log names it,
        // and a line beginning FF FE is the recorder's text, its digits
        // kept; an ordinary swipe stands as the recorder sent it.
        test::writeBytes(recorder.swipesFile,
                         kSwipes.first().toUtf8()
                             + "\n\xFF\xFE" "41820017,17149,08:01:30,1\n"
                               "\x1b]0;pwned\x07" "4182\xE2\x80\xAE,17149,08:02:00,2\n");
        // The literals above are split after \xFE and \x07 because a hex escape takes in all hex
        // digits that follow, and would swallow the 4182.
        panel.cmdGetSwipes_Click();
        const QString third = joinPath(appFolder(), QStringLiteral("20261214-093005-3.sync"));
        QCOMPARE(panel.lastTarget(), third);
        QCOMPARE(test::fileBytes(third),
                 expectedFile({kSwipes.first(),
                               QString::fromUtf8("\u00FF\u00FE41820017,17149,08:01:30,1"),
                               QStringLiteral("\\x1b]0;pwned\\x074182\\u202e,17149,08:02:00,2")}));
    }

    // A download with a line that is no swipe is not used; the line's time
    // would clear the screen and turn the text round, and is spelled out
    // where the problem is said.
    void invalidDownloadIsNotUsed()
    {
        // The first swipe is good and the second has the right number of parts but no valid time,
        // so the test shows that one bad line rejects the whole download.
        FakeRecorder recorder({kSwipes.first(), QStringLiteral("rm -rf /,1,") + QChar(0x1b) + "[2J"
                                                    + QChar(0x202E) + QStringLiteral(",3")});
        ctlRxqD panel;
        QSignalSpy problems(&panel, &ctlRxqD::Problem);
        panel.setIPAddress(QStringLiteral("127.0.0.1"));
        panel.cmdConnect_Click();
        QVERIFY(panel.Connected());
        panel.cmdGetSwipes_Click();
        QVERIFY(syncFiles().isEmpty());
        QVERIFY(m_launches.isEmpty());
        // One problem for the whole download, with the line counted from 1: the bad one is swipe
        // 2.
        QCOMPARE(problems.size(), 1);
        const QString said = problems.at(0).at(0).toString();
        QVERIFY2(said.contains(QStringLiteral("swipe 2"))
                     && said.contains(QStringLiteral("'\\x1b[2J\\u202e'")) && isShownAsIs(said),
                 qPrintable(said));
    }

    // Runs the schedule by calling the timer slot by hand while the clock is moved. Device 1 has
    // an address and device 2 only a name, so one run covers both a retrieval and a failure.
    void scheduledRetrievalWritesFilesAndStartsNothing()
    {
        FakeRecorder recorder(kSwipes);
        SaveSetting(kApp, QStringLiteral("RxqDevices"), QStringLiteral("DeviceCount"), 2);
        SaveSetting(kApp, QStringLiteral("RxqDevices\\Device1"), QStringLiteral("DeviceName"),
                    QStringLiteral("Front"));
        SaveSetting(kApp, QStringLiteral("RxqDevices\\Device1"), QStringLiteral("IPAddress"),
                    QStringLiteral("127.0.0.1"));
        SaveSetting(kApp, QStringLiteral("RxqDevices\\Device2"), QStringLiteral("DeviceName"),
                    QStringLiteral("Back"));
        SaveSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("TimeCount"), 2);
        SaveSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time1"),
                    QStringLiteral("8:30"));
        SaveSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time2"),
                    QStringLiteral("09:30"));

        ScopedMessageScript script;
        // The clock stands at the very time the first entry seems to name, so only its missing
        // leading zero keeps it from matching.
        ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 30, 0)));
        // Set before the window is built, since the mode decides its menu texts and tabs; init
        // sets it back for the next test.
        modGeneral::setRxqModeOnly(true);
        frmMain window;
        window.Form_Activate();
        auto *tray = FakeTrayIcon::last();
        QCOMPARE(window.devices().size(), 2);
        QCOMPARE(window.tabRxqUnits()->tabText(0), QStringLiteral("Front"));
        QCOMPARE(window.tabRxqUnits()->tabText(1), QStringLiteral("Back"));
        // The two fixed tabs follow the devices, so their positions move as devices are added or
        // removed.
        QCOMPARE(window.tabRxqUnits()->tabText(2), QStringLiteral("Add New Device"));
        QCOMPARE(window.tabRxqUnits()->tabText(3), QStringLiteral("Data Retrieval"));
        QCOMPARE(window.mnuCTRL()->text(), QStringLiteral("Restore Swipe Data Retriever"));
        QCOMPARE(window.mnuStatus()->text(), QStringLiteral("Swipe Data Retrieval Status"));

        // "8:30" is no "HH:mm" time: it never matches.
        window.tmrRetrieval_Timer();
        QVERIFY(syncFiles().isEmpty());
        QVERIFY(window.LastRetrievalTime.isEmpty());
        QVERIFY(tray->balloons().isEmpty());
        QVERIFY(recorder.requests().isEmpty());

        // Now the second entry, "09:30", matches as text.
        clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
        window.tmrRetrieval_Timer();
        // One file for two devices, because the second could not connect.
        QCOMPARE(syncFiles(), QStringList{QStringLiteral("20261214-093000.sync")});
        QCOMPARE(test::fileBytes(joinPath(appFolder(), syncFiles().first())),
                 expectedFile(kSwipes));
        QCOMPARE(window.LastRetrievalTime, QStringLiteral("14/12/2026 09:30:00"));
        QCOMPARE(tray->balloons().size(), 2);
        QCOMPARE(tray->balloons().at(0).title, QStringLiteral("Swipe Data Retrieved"));
        QCOMPARE(tray->balloons().at(0).text, QStringLiteral("Swipe Data Retrieved"));
        // Unlike a fetch by hand, a scheduled one leaves the file lying and starts no program.
        QVERIFY(m_launches.isEmpty());
        QCOMPARE(window.devices().at(1)->status(),
                 QStringLiteral("Failed to Connect to Device - Invalid IP Address Specified"));
        // No device number is stored, so the greeting carries 0. One greeting in all also shows
        // that the timer call at 8:30 sent nothing.
        QCOMPARE(recorder.requests().count(QStringLiteral("HELLO 0")), 1);

        window.mnuStatus_Click();
        QCOMPARE(tray->balloons().last().text,
                 QStringLiteral("Last Synchrionised at 14/12/2026 09:30:00"));

        // A link planted at the next name (a group member's, to a file of
        // theirs): passed over, never written through, and named in the
        // monitor's log with the file written instead.
        QTemporaryDir away;
        const QString outside = away.filePath(QStringLiteral("theirs.sync"));
        test::writeBytes(outside, "kept\n");
        const QString planted = joinPath(appFolder(), QStringLiteral("20261214-093000-2.sync"));
        // Set up before the link is made, and runs as well when a check below fails and leaves the
        // function early.
        const auto removeLink = qScopeGuard([&] { QFile::remove(planted); });
        QVERIFY(QFile::link(outside, planted));
        // The clock has not moved, so the same entry matches again within its minute. The plain
        // name is taken by the first download and -2 by the link, which leaves -3.
        window.tmrRetrieval_Timer();
        const QString third = joinPath(appFolder(), QStringLiteral("20261214-093000-3.sync"));
        QCOMPARE(test::fileBytes(third), expectedFile(kSwipes));
        // The link's target keeps its bytes and the link itself still stands: it was neither
        // followed nor replaced.
        QCOMPARE(test::fileBytes(outside), QByteArray("kept\n"));
        QVERIFY(QFileInfo(planted).isSymLink());
        const QString said =
            QStringLiteral("Swipe Data of Device 'Front': %1 held a symbolic link: nothing was "
                           "written through it; the download is saved as %2 instead.")
                .arg(shownText(planted), shownText(third));
        // Exactly one line may hold the notice, so repeating it for the same download would fail.
        QVERIFY2(window.logLines().filter(said).size() == 1,
                 qPrintable(window.logLines().join(QLatin1Char('\n'))));
        QVERIFY(QString::fromUtf8(test::fileBytes(programLogPath())).contains(said));
        QVERIFY(script->shown().isEmpty());
    }

    // Follows a list of devices and a list of times through adding, changing and removing, then
    // checks that the stored numbering has no gaps. The times go from 06:00, 18:00 to 06:00,
    // 18:00, 07:05 after the add, to 18:00, 07:05 after the removal, and to 18:00, 19:45 after the
    // edit.
    void devicesAndTimesAreSavedRenumbered()
    {
        SaveSetting(kApp, QStringLiteral("RxqDevices"), QStringLiteral("DeviceCount"), 2);
        SaveSetting(kApp, QStringLiteral("RxqDevices\\Device2"), QStringLiteral("IPAddress"),
                    QStringLiteral("10.0.0.2"));
        SaveSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("TimeCount"), 2);
        SaveSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time1"),
                    QStringLiteral("06:00"));
        SaveSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time2"),
                    QStringLiteral("18:00"));
        // Answers in place of the editor window and tells its callers apart by the time passed in:
        // adding offers 12:30 and gets 07:05, editing passes the entry's own time and gets 19:45.
        frmMain::setTimeEditor([](QWidget *, const QString &time) -> std::optional<QString> {
            return time == QLatin1String("12:30") ? QStringLiteral("07:05")
                                                  : QStringLiteral("19:45");
        });

        ScopedMessageScript script;
        modGeneral::setRxqModeOnly(true);
        {
            // The inner block ends this window's life before the settings are read and a second
            // window is built.
            frmMain window;
            window.Form_Activate();
            QCOMPARE(window.devices().size(), 2);
            // Nothing is stored for device 1, so its tab falls back to the number in the list.
            QCOMPARE(window.tabRxqUnits()->tabText(0), QStringLiteral("Device 1"));
            QCOMPARE(window.devices().at(1)->IPAddress(), QStringLiteral("10.0.0.2"));

            // The new device takes the place of the clicked tab and pushes it one further, from 2
            // to 3.
            window.tabClick(2); // "Add New Device"
            QCOMPARE(window.devices().size(), 3);
            QCOMPARE(window.tabRxqUnits()->tabText(2), QStringLiteral("Device 3"));
            QCOMPARE(window.tabRxqUnits()->tabText(3), QStringLiteral("Add New Device"));
            QCOMPARE(window.devices().at(2)->DeviceName(), QStringLiteral("Device Name"));
            window.devices().at(2)->setDeviceName(QStringLiteral("Gate"));
            QCOMPARE(window.tabRxqUnits()->tabText(2), QStringLiteral("Gate"));

            window.cmdAdd_Click(); // saves at once
            QCOMPARE(GetSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("TimeCount")),
                     QStringLiteral("3"));
            QCOMPARE(GetSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time3")),
                     QStringLiteral("07:05"));
            // Adding a time stores the devices as well, so the third one is already counted.
            QCOMPARE(GetSetting(kApp, QStringLiteral("RxqDevices"), QStringLiteral("DeviceCount")),
                     QStringLiteral("3"));

            window.lstTimes()->setCurrentRow(0);
            window.cmdRemove_Click();
            // After the removal row 1 is the 07:05 just added, not the 18:00 that stood there
            // before.
            window.lstTimes()->setCurrentRow(1);
            window.cmdEdit_Click();
            // The middle device goes; the numbering closes up.
            emit window.devices().at(1)->RemoveDevice();
            QCOMPARE(window.devices().size(), 2);
            QCOMPARE(window.tabRxqUnits()->tabText(1), QStringLiteral("Gate"));
            window.close(); // saves in this mode
        }
        QCOMPARE(GetSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("TimeCount")),
                 QStringLiteral("2"));
        QCOMPARE(GetSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time1")),
                 QStringLiteral("18:00"));
        QCOMPARE(GetSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time2")),
                 QStringLiteral("19:45"));
        // The fallback "none" comes back only if the entry is absent, so the third time saved
        // earlier must have been deleted, not just left out of the count.
        QCOMPARE(GetSetting(kApp, QStringLiteral("RxqSchedule"), QStringLiteral("Time3"),
                            QStringLiteral("none")),
                 QStringLiteral("none"));
        QCOMPARE(GetSetting(kApp, QStringLiteral("RxqDevices"), QStringLiteral("DeviceCount")),
                 QStringLiteral("2"));
        // Gate was the third device when it was named and is stored as Device2 after the removal.
        QCOMPARE(
            GetSetting(kApp, QStringLiteral("RxqDevices\\Device2"), QStringLiteral("DeviceName")),
            QStringLiteral("Gate"));

        // A second window reads the settings back, which shows that what was saved can also be
        // loaded.
        frmMain again;
        again.Form_Activate();
        QCOMPARE(again.devices().size(), 2);
        QCOMPARE(again.lstTimes()->count(), 2);
        QCOMPARE(again.tabRxqUnits()->tabText(1), QStringLiteral("Gate"));
        QVERIFY(script->shown().isEmpty());
    }

private:
    // One entry for each program start the launcher was asked for, in order; init empties it.
    QList<QStringList> m_launches;
};

QELM_TEST_MAIN(TestRecorders)
#include "tst_recorders.moc"
