#include "monitor/frmmain.h"
#include "monitor/logmessageservice.h"
#include "monitor/modgeneral.h"
#include "monitor/modpreferences.h"

#include "comports.h"
#include "ctlswipe.h"
#include "modrtvcore.h"
#include "swipefileimport.h"
#include "syncfilewriter.h"
#include "unstoredledger.h"
#include "monitor/swipelog.h"
#include "reportdesigner/datawizard/cnnwizard.h"
#include "reportdesigner/datawizard/frmconnection.h"
#include "platform/core/appfolder.h"
#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/programlog.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/showntext.h"
#include "platform/core/unattendedmessageservice.h"
#include "platform/trayicon.h"
#include "testsupport.h"
#include "swipecore/tests/stafffixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

namespace {

using test::PtyPair;

const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 15, 0));

// Fills the member's day of kNow with every swipe it can hold.
void fillDay(db::Connection &c, const QString &userId)
{
    QStringList columns{QStringLiteral("UserID")};
    QVariantList values{userId};
    for (int n = 1; n <= 50; ++n) {
        columns << QStringLiteral("SwipeDate%1").arg(n) << QStringLiteral("SwipeTime%1").arg(n)
                << QStringLiteral("SwipeCode%1").arg(n);
        values << int(QDate(1980, 1, 1).daysTo(kNow.date()))
               << QTime(0, 0).addSecs(60 * n).toString(QStringLiteral("HH:mm:ss"))
               << (n % 2 ? 1 : 2);
    }
    c.execute(QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)")
                  .arg(columns.join(QLatin1Char(',')),
                       QStringList(columns.size(), QStringLiteral("?")).join(',')),
              values);
}

// What a terminal would act on, or what would turn a line round: a control
// character other than a line end, DEL, C1, the direction marks. "" when the
// text holds none, else the first one's code.
QString actedOn(const QString &text, bool lineEnds)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && !(lineEnds && u == '\n')) || (u >= 0x7f && u <= 0x9f) || u == 0x061c
            || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e)
            || (u >= 0x2066 && u <= 0x2069))
            return QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return QString();
}

} // namespace

class TestMonitorWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QELM_REQUIRE_SOCAT();
    }

    void init()
    {
        DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"));
        modGeneral::setRxqModeOnly(false);
        FakeTrayIcon::install();
        m_dir = std::make_unique<QTemporaryDir>();
        // Sync files of earlier runs would be counted with this run's.
        const QDir app(appFolder());
        for (const QString &f :
             app.entryList({QStringLiteral("*.sync")}, QDir::Files | QDir::System))
            QFile::remove(app.filePath(f));
        QFile::remove(app.filePath(UnstoredLedger::fileName()));
        for (int port = 1; port <= 4; ++port)
            ComPorts::setDevicePath(port, m_dir->filePath(QStringLiteral("absent%1").arg(port)));
    }

    void cleanup()
    {
        modRtvCore::closeAll();
        m_dir.reset();
    }

    // The staff database is a file, or on a PostgreSQL server named by its
    // connection text in the same setting.
    void recordsSwipesFromBothReaders_data() { test::backendRows(); }

    void recordsSwipesFromBothReaders()
    {
        QELM_FETCH_BACKEND();
        test::ScratchDatabases places{db::Backend(backend)};
        PtyPair external(m_dir->path(), QStringLiteral("ext"));
        PtyPair internal(m_dir->path(), QStringLiteral("int"));
        QVERIFY(external.ready());
        QVERIFY(internal.ready());
        ComPorts::setDevicePath(1, external.b);
        ComPorts::setDevicePath(2, internal.b);

        const QString dbPath = places.location(QStringLiteral("staff"));
        const QString ann = test::guidFor(1);
        const QString bob = test::guidFor(2);
        {
            auto c = test::makeStaffDatabase(dbPath);
            test::addStaffMember(*c, ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
            test::addStaffMember(*c, bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
            // Bob's day holds every swipe it can already.
            fillDay(*c, bob);
        }
        modPreferences::setLastDB(dbPath);
        modPreferences::setUsingExternal(true);
        modPreferences::setUsingInternal(true);
        modPreferences::setEnablePopups(true);

        ScopedMessageScript script;
        ScopedClock clock(kNow);
        frmMain window;
        window.show();
        window.Form_Activate();
        // The swipe lines name members by UserID once the staff are read.
        QTRY_VERIFY(window.swipeQueue() && window.swipeQueue()->knowsHolders());
        QCOMPARE(window.cmbPortsExt()->currentText(), QStringLiteral("COM1"));
        QCOMPARE(window.cmbPortsInt()->currentText(), QStringLiteral("COM2"));
        window.cmdSwipe_Click();
        QVERIFY(window.extSwipe()->PortOpen());
        QVERIFY(window.intSwipe()->PortOpen());
        QCOMPARE(window.swipeCaption(), QStringLiteral("Turn Swipe Off"));
        QCOMPARE(window.logLines().last(),
                 QStringLiteral("Swipe(s) Switched On - 14/12/2026 10:15:00"));

        QVERIFY(external.type(" CARD1 \r\n"));
        const QString stored =
            QStringLiteral("Ann Smith ( CARD1 ) - 14/12/2026 10:15:00 (External)");
        QTRY_COMPARE(window.logLines().last(), stored);
        QCOMPARE(FakeTrayIcon::last()->balloons().last().text,
                 QStringLiteral("Ann Smith has just Swiped"));

        QVERIFY(external.type("XYZ\r\n"));
        QTRY_COMPARE(
            window.logLines().last(),
            QStringLiteral("Unrecognised Card Identifier (XYZ) - 14/12/2026 10:15:00 (External)"));

        // Why a swipe was not stored is said, not taken for an unknown card.
        QVERIFY(external.type("CARD2\r\n"));
        QTRY_COMPARE(
            window.logLines().last(),
            QStringLiteral("Not Stored, the Day is Full (CARD2) - 14/12/2026 10:15:00 (External)"));

        QVERIFY(internal.type("CARD1\r\n"));
        QTRY_COMPARE(window.logLines().last(),
                     QStringLiteral("Ann Smith (CARD1) - 14/12/2026 10:15:00 (Internal)"));

        const int day = int(QDate(1980, 1, 1).daysTo(kNow.date()));
        {
            auto c = std::unique_ptr<db::Connection>(test::ScratchDatabases::open(dbPath));
            QCOMPARE(c->scalar(QStringLiteral("SELECT SwipeCode1 FROM tblRoster WHERE UserID = ?"),
                               {ann})
                         .toInt(),
                     1);
            QCOMPARE(c->scalar(QStringLiteral("SELECT SwipeCode2 FROM tblRoster WHERE UserID = ?"),
                               {ann})
                         .toInt(),
                     2);
            QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 2);
        }
        modRtvCore::closeAll(); // flushes the day's sync file
        const QStringList files = QDir(appFolder()).entryList({QStringLiteral("20261214-*.sync")});
        QCOMPARE(files.size(), 1);
        const QString text =
            QString::fromUtf8(test::fileBytes(joinPath(appFolder(), files.first())));
        QVERIFY2(text.contains(QStringLiteral("%1,%2,10:15:00,1\r\n").arg(ann).arg(day)),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("%1,%2,10:15:00,2\r\n").arg(ann).arg(day)));

        // To the tray and back: the readers stay open, start-up does not rerun.
        window.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(FakeTrayIcon::last()->isVisible());
        window.mnuCTRL()->trigger();
        QVERIFY(window.isVisible());
        QVERIFY(!FakeTrayIcon::last()->isVisible());
        window.Form_Activate();
        QVERIFY(window.extSwipe()->PortOpen());
        QVERIFY(window.intSwipe()->PortOpen());
        // Reported in the logs, never in a box that would stop the door.
        QVERIFY2(window.logLines().filter(QStringLiteral("Swipe Error")).size() == 1,
                 qPrintable(window.logLines().join('\n')));
        QVERIFY(script->shown().isEmpty());
        window.hide();
    }

    // A reader's line holding an escape sequence, BEL and a right-to-left
    // override, and a member's name holding some: the window's rows, its
    // lines, the balloon and Logs/Glimmet.log show them spelled out, for a
    // card stored, one whose day is full and one nobody holds.
    void readerBytesAreSpelledOut_data() { test::backendRows(); }
    void readerBytesAreSpelledOut()
    {
        QELM_FETCH_BACKEND();
        test::ScratchDatabases places{db::Backend(backend)};
        PtyPair external(m_dir->path(), QStringLiteral("ext"));
        QVERIFY(external.ready());
        ComPorts::setDevicePath(1, external.b);
        const QString dbPath = places.location(QStringLiteral("staff"));
        const QString hostile = QString::fromUtf8("\x1b[31m4182\x1b]0;pwned\x07\u202e");
        const QString spelled = QStringLiteral("\\x1b[31m4182\\x1b]0;pwned\\x07\\u202e");
        {
            auto c = test::makeStaffDatabase(dbPath);
            test::addStaffMember(*c, test::guidFor(1), QString::fromUtf8("Ann\x1b[2J\u202eSmith"),
                                 hostile + QLatin1Char('A'));
            test::addStaffMember(*c, test::guidFor(2), QStringLiteral("Bob Jones"),
                                 hostile + QLatin1Char('B'));
            fillDay(*c, test::guidFor(2));
        }
        modPreferences::setLastDB(dbPath);
        modPreferences::setUsingExternal(true);
        modPreferences::setEnablePopups(true);
        QFile::remove(programLogPath());

        ScopedMessageScript script;
        ScopedClock clock(kNow);
        frmMain window;
        window.show();
        window.Form_Activate();
        window.cmdSwipe_Click();
        QVERIFY(window.extSwipe()->PortOpen());
        const QString at = QStringLiteral(") - 14/12/2026 10:15:00 (External)");

        QVERIFY(external.type((hostile + QStringLiteral("A\r\n")).toUtf8()));
        QTRY_COMPARE(window.logLines().last(),
                     QStringLiteral("Ann\\x1b[2J\\u202eSmith (") + spelled + QLatin1Char('A') + at);
        QCOMPARE(FakeTrayIcon::last()->balloons().last().text,
                 QStringLiteral("Ann\\x1b[2J\\u202eSmith has just Swiped"));
        QVERIFY(external.type((hostile + QStringLiteral("B\r\n")).toUtf8()));
        QTRY_COMPARE(window.logLines().last(), QStringLiteral("Not Stored, the Day is Full (")
                                                   + spelled + QLatin1Char('B') + at);
        // A lone line feed keeps the line one line.
        QVERIFY(external.type((hostile + QStringLiteral("\nX\r\n")).toUtf8()));
        const QString unknown = QStringLiteral("Unrecognised Card Identifier (") + spelled
                                + QStringLiteral("\\x0aX") + at;
        QTRY_COMPARE(window.logLines().last(), unknown);
        // A line that begins FF FE is the reader's text, not UTF-16: its
        // digits stay.
        QVERIFY(external.type(QByteArray("\xFF\xFE" "41820017\r\n")));
        const QString marked = QString::fromUtf8("\u00FF\u00FE41820017");
        QTRY_COMPARE(window.logLines().last(),
                     QStringLiteral("Unrecognised Card Identifier (") + marked + at);

        const QStringList lines = window.logLines();
        // The full day's Swipe Error quotes the card too; every line read
        // stands in the sync file.
        QVERIFY2(lines.filter(QStringLiteral("Swipe Error")).size() == 1,
                 qPrintable(lines.join('\n')));
        const auto *list = window.findChild<QListWidget *>(QStringLiteral("lstLogin"));
        QVERIFY(list);
        QCOMPARE(list->count(), lines.size());
        for (int i = 0; i < list->count(); ++i) {
            QCOMPARE(actedOn(list->item(i)->text(), false), QString());
            QCOMPARE(actedOn(lines.at(i), true), QString());
        }
        const QString log = QString::fromUtf8(test::fileBytes(programLogPath()));
        QVERIFY2(log.contains(unknown.left(unknown.size() - at.size())), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("card '") + spelled + QStringLiteral("B'")),
                 qPrintable(log));
        QCOMPARE(actedOn(log, true), QString());
        QVERIFY(script->shown().isEmpty());

        // The sync file holds every card read as the log names it: an
        // unknown card's escape sequence spelled out, no byte a terminal
        // acts on, each line ended CR LF.
        const QString syncPath = joinPath(appFolder(), QStringLiteral("20261214-1.sync"));
        const QByteArray sync = test::fileBytes(syncPath);
        const QByteArray tail = ",17149,10:15:00,1\r\n";
        QVERIFY2(sync.endsWith(spelled.toUtf8() + "\\x0aX" + tail + marked.toUtf8() + tail),
                 sync.constData());
        QCOMPARE(sync.count("\r\n"), 6);
        QCOMPARE(actedOn(QString::fromUtf8(sync).remove(QStringLiteral("\r\n")), false),
                 QString());
        window.hide();

        // The tracker's import reads those lines as the same unknown cards
        // and names them as the log does.
        std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(dbPath));
        const SwipeImportSummary summary = SwipeFileImport::run(*c, syncPath);
        QCOMPARE(summary.unknownStaff, qint64(2));
        for (const QString &card : {spelled + QStringLiteral("\\x0aX"), marked})
            QVERIFY2(summary.namedLines.contains(
                         QStringLiteral("no staff member has the identifier '%1'").arg(card)),
                     qPrintable(summary.namedLines));
        QCOMPARE(actedOn(summary.text(), true), QString());
    }

    // The Server button beside Browse names a staff database on a server.
    void serverButtonNamesAServerDatabase()
    {
        QELM_REQUIRE_POSTGRES();
        test::ScratchDatabases places(db::Backend::PostgreSQL);
        const QString server = places.location(QStringLiteral("staff"));
        test::makeStaffDatabase(server);
        const QString file = m_dir->filePath(QStringLiteral("staff.mdb"));
        modPreferences::setLastDB(file);
        quillet::CnnWizard::setDialogRunner([&server](quillet::frmConnection &dialog) {
            dialog.setSettings(quillet::ConnectionSettings::fromString(server));
            return true;
        });
        ScopedMessageScript script;
        frmMain window;
        window.Form_Activate();
        window.findChild<QPushButton *>(QStringLiteral("cmdDBServer"))->click();
        quillet::CnnWizard::setDialogRunner({});
        QCOMPARE(window.databasePath(), server);
        QCOMPARE(modPreferences::LastDB(), server);
        QCOMPARE(window.logLines().last(), SwipeLog::databaseChanged(server, file));
        QVERIFY(script->shown().isEmpty());
    }

    void toggleWithoutReadersDoesNothing()
    {
        ScopedMessageScript script;
        frmMain window;
        window.Form_Activate();
        window.cmdSwipe_Click();
        QCOMPARE(window.swipeCaption(), QStringLiteral("Turn Swipe On"));
        QVERIFY(window.logLines().isEmpty());
        QVERIFY(FakeTrayIcon::last()->balloons().isEmpty());
    }

    // The database is away when the door starts (a share not mounted, a
    // server down): the swipe waits in the sync file, the window counts it
    // and the logs say why; once the database is there it is stored with
    // the time it was read. Nothing waits for a box.
    void aSwipeWaitsWhileTheDatabaseIsAway()
    {
        const std::unique_ptr<PtyPair> external = doorOnExternalReader();
        QVERIFY(external);
        const QString dbPath = m_dir->filePath(QStringLiteral("staff.mdb"));
        // A port outside 1 to 4 is refused by the reader: logged, not shown.
        modPreferences::setInternalPort(9);

        ScopedMessageScript script;
        ScopedClock clock(kNow);
        frmMain window;
        window.Form_Activate();
        QVERIFY(window.swipeQueue());
        window.swipeQueue()->setRetryInterval(100);
        window.cmdSwipe_Click();
        QVERIFY(window.extSwipe()->PortOpen());
        QVERIFY(external->type("CARD1\r\n"));
        QTRY_COMPARE(window.waitingText(), QStringLiteral("1 swipe(s) wait for the database"));
        QTRY_VERIFY(
            !window.logLines().filter(QStringLiteral("The database cannot be reached")).isEmpty());
        QVERIFY(window.logLines().filter(QStringLiteral("Unrecognised")).isEmpty());
        QVERIFY(window.logLines().filter(QStringLiteral("380")).size() == 1);
        QVERIFY(QString::fromUtf8(test::fileBytes(programLogPath()))
                    .contains(QStringLiteral("The database cannot be reached")));

        // The database arrives whole (made elsewhere, then moved in).
        const QString made = m_dir->filePath(QStringLiteral("made.mdb"));
        {
            auto c = test::makeStaffDatabase(made);
            test::addStaffMember(*c, test::guidFor(1), QStringLiteral("Ann Smith"),
                                 QStringLiteral("CARD1"));
        }
        QVERIFY(QFile::rename(made, dbPath));
        QTRY_COMPARE(window.logLines().last(),
                     QStringLiteral("Ann Smith (CARD1) - 14/12/2026 10:15:00 (External)"));
        QCOMPARE(window.waitingText(), QString());
        QVERIFY(!window.logLines().filter(QStringLiteral("The database answers again")).isEmpty());
        QVERIFY(script->shown().isEmpty());
    }

    // Links a member of the group planted at the door's lock and at the name
    // of its new sync file: the lock's goes as a link and the lock is made
    // anew, the sync file takes the next name; nothing is written through
    // either, and the window's log and Logs/Glimmet.log name both paths and
    // where the work went instead.
    void linksAtTheDoorsNamesAreNamed()
    {
        const std::unique_ptr<PtyPair> external = doorOnExternalReader();
        QVERIFY(external);
        const QString outside = m_dir->filePath(QStringLiteral("theirs.txt"));
        test::writeBytes(outside, "kept\n");
        const QString lock = joinPath(appFolder(), UnstoredLedger::lockName());
        const QString taken = joinPath(appFolder(), QStringLiteral("20261214-1.sync"));
        QFile::remove(lock);
        const auto removeLinks = qScopeGuard([&] {
            if (QFileInfo(lock).isSymLink())
                QFile::remove(lock);
            QFile::remove(taken);
        });
        QVERIFY(QFile::link(outside, lock));
        QVERIFY(QFile::link(outside, taken));

        ScopedMessageScript script;
        ScopedClock clock(kNow);
        frmMain window;
        window.show();
        window.Form_Activate();
        window.cmdSwipe_Click();
        QVERIFY(window.extSwipe()->PortOpen());
        QVERIFY(external->type("CARD1\r\n"));
        const QString made = joinPath(appFolder(), QStringLiteral("20261214-2.sync"));
        QTRY_VERIFY(test::fileBytes(made).contains(",10:15:00,1"));
        const QStringList said{
            QStringLiteral("%1 was a symbolic link: it is removed as a link, nothing was written "
                           "through it, and the door's lock is made anew in its place.")
                .arg(shownText(lock)),
            QStringLiteral("%1 held a symbolic link: nothing was written through it; the new "
                           "sync file is %2 instead.")
                .arg(shownText(taken), shownText(made))};
        const QString logged = QString::fromUtf8(test::fileBytes(programLogPath()));
        for (const QString &words : said) {
            QVERIFY2(window.logLines().filter(words).size() == 1,
                     qPrintable(words + QStringLiteral("\n--\n")
                                + window.logLines().join(QLatin1Char('\n'))));
            QVERIFY2(logged.contains(words), qPrintable(words));
        }
        QVERIFY(!QFileInfo(lock).isSymLink());
        QVERIFY(QFileInfo(taken).isSymLink());
        QCOMPARE(test::fileBytes(outside), QByteArray("kept\n"));
        QVERIFY(script->shown().isEmpty());
        window.cmdSwipe_Click();
    }

    // A second Glimmet started on the folder of a running one says which runs
    // and ends before its readers open, taking up nothing of the other's.
    void aSecondDoorOnTheFolderDoesNotStart()
    {
        const std::unique_ptr<PtyPair> external = doorOnExternalReader();
        QVERIFY(external);
        modPreferences::setExternalPort(1);
        modPreferences::setSwipeOnatStartup(true);
        const QString list = joinPath(appFolder(), UnstoredLedger::fileName());
        const QByteArray listed = UnstoredLedger::record(QStringLiteral("20261213-1.sync"), 2);
        test::writeBytes(list, listed);
        SyncFileWriter::writeFile(
            joinPath(appFolder(), QStringLiteral("20261213-1.sync")),
            {{QStringLiteral("CARD1"), 17000, QStringLiteral("09:00:00"), 1}});
        UnstoredLedger running(appFolder());
        QVERIFY(running.claim(nullptr));

        ScopedMessageScript script;
        frmMain window;
        QSignalSpy closed(&window, &frmMain::closed);
        // Its window never shows, not even empty behind the box.
        struct Shows : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Show;
                return false;
            }
        } shows;
        window.installEventFilter(&shows);
        window.showAfterSplash();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(shows.count, 0);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.extSwipe()->PortOpen());
        QCOMPARE(script->texts().size(), 1);
        const QString said = script->lastText();
        QVERIFY2(said.startsWith(QStringLiteral("Another Glimmet is running on the folder %1 "
                                                "(process %2 on ")
                                     .arg(QDir::toNativeSeparators(appFolder()))
                                     .arg(QCoreApplication::applicationPid()))
                     && said.endsWith(QStringLiteral("This one does not start, so that neither "
                                                     "takes the other's swipes.")),
                 qPrintable(said));
        QTest::qWait(200);
        QCOMPARE(test::fileBytes(list), listed);
        QVERIFY(window.swipeQueue() && !window.swipeQueue()->claimed());

        // The time recorders' Glimmet beside it starts, and takes up nothing.
        modPreferences::setSwipeOnatStartup(false);
        modGeneral::setRxqModeOnly(true);
        frmMain recorders;
        QSignalSpy recordersClosed(&recorders, &frmMain::closed);
        recorders.Form_Activate();
        QTest::qWait(200);
        QCOMPARE(recordersClosed.size(), 0);
        QCOMPARE(script->texts().size(), 1);
        QCOMPARE(test::fileBytes(list), listed);
        modGeneral::setRxqModeOnly(false);
    }

    // A door started on a folder whose list names thousands of earlier sync
    // files, one waiting swipe each: the window says the catch-up in two
    // lines, the program's log names each file and what became of it, and a
    // card read meanwhile has its line in the door's sync file.
    void aLongCatchUpIsSaidInSummaryLines()
    {
        const std::unique_ptr<PtyPair> external = doorOnExternalReader();
        QVERIFY(external);
        const QString ann = test::guidFor(1);
        {
            auto c = test::makeStaffDatabase(m_dir->filePath(QStringLiteral("staff.mdb")));
            test::addStaffMember(*c, ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
        }
        constexpr int files = 3000;
        const int firstDay = int(QDate(1980, 1, 1).daysTo(QDate(2018, 1, 1)));
        QByteArray list;
        for (int n = 1; n <= files; ++n) {
            const QString name = QStringLiteral("20261213-%1.sync").arg(n);
            test::writeBytes(joinPath(appFolder(), name),
                             SyncFileWriter::headerBytes()
                                 + SyncFileWriter::lineBytes(
                                     {ann, firstDay + n, QStringLiteral("09:00:00"), 1}));
            list += UnstoredLedger::record(name, 2);
        }
        test::writeBytes(joinPath(appFolder(), UnstoredLedger::fileName()), list);
        const QString logName = QDir::toNativeSeparators(programLogPath());
        const auto logged = [] { return QString::fromUtf8(test::fileBytes(programLogPath())); };
        const qsizetype loggedBefore = logged().size();

        ScopedMessageScript script;
        ScopedClock clock(kNow);
        frmMain window;
        window.show();
        window.Form_Activate();
        window.cmdSwipe_Click();
        QVERIFY(window.extSwipe()->PortOpen());
        const QString waiting = QStringLiteral("An earlier run left %1 swipe(s) not yet stored in "
                                               "%1 sync files (%2 names each): they are taken "
                                               "up now - 14/12/2026 10:15:00")
                                    .arg(files)
                                    .arg(logName);
        QTRY_VERIFY_WITH_TIMEOUT(window.logLines().contains(waiting), 30000);

        // Read while the files are taken up: its line is written at once.
        QVERIFY(external->type("CARD1\r\n"));
        const QString today = joinPath(appFolder(), QStringLiteral("20261214-1.sync"));
        const int day = int(QDate(1980, 1, 1).daysTo(kNow.date()));
        QTRY_VERIFY(test::fileBytes(today).contains(
            QStringLiteral("%1,%2,10:15:00,1").arg(ann).arg(day).toUtf8()));

        const QString done = QStringLiteral("The earlier sync file(s) are taken up: %1 file(s), "
                                            "%1 swipe(s) now in the database - 14/12/2026 "
                                            "10:15:00")
                                 .arg(files);
        QTRY_VERIFY_WITH_TIMEOUT(window.logLines().contains(done), 240000);
        const QString stored = QStringLiteral("Ann Smith (CARD1) - 14/12/2026 10:15:00 (External)");
        QTRY_COMPARE(window.logLines().last(), stored);
        const QStringList expected{QStringLiteral("Swipe(s) Switched On - 14/12/2026 10:15:00"),
                                   waiting, done, stored};
        QCOMPARE(window.logLines(), expected);

        const QString text = logged().mid(loggedBefore);
        QCOMPARE(text.count(QStringLiteral("Earlier sync file to take up: ")), files);
        QCOMPARE(text.count(QStringLiteral(" was imported from line 3: 1 swipe stored.")), files);
        for (const int n : {1, files / 2, files}) {
            const QString name = QDir::toNativeSeparators(
                joinPath(appFolder(), QStringLiteral("20261213-%1.sync").arg(n)));
            QVERIFY2(text.contains(QStringLiteral("Earlier sync file to take up: %1, 1 swipe(s) "
                                                  "after line 2\n")
                                       .arg(name)),
                     qPrintable(name));
            QVERIFY2(text.contains(QStringLiteral("The swipe file %1 was imported from line 3")
                                       .arg(shownText(name))),
                     qPrintable(name));
        }
        QVERIFY(text.contains(waiting.section(QStringLiteral(" - "), 0, 0)));
        QVERIFY(text.contains(done.section(QStringLiteral(" - "), 0, 0)));
        QVERIFY(script->shown().isEmpty());
        window.cmdSwipe_Click();
    }

    // A door starts on three earlier files: Ann's is stored; the database
    // refuses Bob's row while it answers (a trigger), so his file stays
    // listed for the next start; a file holding a line that is no swipe is
    // left for a person. The window names both files apart and its closing
    // line counts them apart, as Logs/Glimmet.log does; the next start,
    // with Bob's rows taken again, stores his swipe.
    void aCatchUpTheDatabaseFailsStaysListed_data() { test::backendRows(); }
    void aCatchUpTheDatabaseFailsStaysListed()
    {
        QELM_FETCH_BACKEND();
        test::ScratchDatabases places{db::Backend(backend)};
        const std::unique_ptr<PtyPair> external = doorOnExternalReader();
        QVERIFY(external);
        const QString dbPath = places.location(QStringLiteral("staff"));
        modPreferences::setLastDB(dbPath);
        const QString ann = test::guidFor(1);
        const QString bob = test::guidFor(2);
        auto c = test::makeStaffDatabase(dbPath);
        test::addStaffMember(*c, ann, QStringLiteral("Ann Smith"), QStringLiteral("CARD1"));
        test::addStaffMember(*c, bob, QStringLiteral("Bob Jones"), QStringLiteral("CARD2"));
        fixture::refuseRows(*c, bob, true, QStringLiteral("Bob refused"));

        const int day = int(QDate(1980, 1, 1).daysTo(QDate(2026, 12, 13)));
        const auto line = [day](const QString &who, const char *time) {
            return SyncFileWriter::lineBytes({who, day, QString::fromLatin1(time), 1});
        };
        const QByteArray bodies[] = {line(ann, "09:00:00"), line(bob, "09:01:00"),
                                     line(ann, "09:02:00")
                                         + QByteArrayLiteral("no swipe at all\r\n")};
        QStringList paths;
        QByteArray list;
        for (int n = 1; n <= 3; ++n) {
            const QString name = QStringLiteral("20261213-%1.sync").arg(n);
            paths << QDir::toNativeSeparators(joinPath(appFolder(), name));
            test::writeBytes(joinPath(appFolder(), name),
                             SyncFileWriter::headerBytes() + bodies[n - 1]);
            list += UnstoredLedger::record(name, 2);
        }
        const QString listPath = joinPath(appFolder(), UnstoredLedger::fileName());
        test::writeBytes(listPath, list);
        const QString logName = QDir::toNativeSeparators(programLogPath());
        const auto logged = [] { return QString::fromUtf8(test::fileBytes(programLogPath())); };
        const qsizetype loggedBefore = logged().size();
        QStringList lines;
        const auto catchUp = [&](const QString &done) {
            ScopedMessageScript script;
            ScopedClock clock(kNow);
            frmMain window;
            window.show();
            window.Form_Activate();
            window.cmdSwipe_Click();
            QTRY_VERIFY_WITH_TIMEOUT(window.logLines().contains(done), 30000);
            lines = window.logLines();
            window.cmdSwipe_Click();
            QVERIFY(script->shown().isEmpty());
        };

        const QString done =
            QStringLiteral("The earlier sync file(s) are taken up: 3 file(s), 1 swipe(s) now in "
                           "the database; 1 file(s) could not be taken up and are left for a "
                           "person; 1 file(s) could not be taken up now and stay listed for the "
                           "next start (%1 says which and why) - 14/12/2026 10:15:00")
                .arg(logName);
        catchUp(done);
        if (QTest::currentTestFailed())
            return;
        const QString listed =
            QStringLiteral("The swipe file %1 was imported from line 3: 0 swipes stored, 1 the "
                           "database could not store now. It stays listed: the swipes that wait "
                           "are tried again after a later swipe is stored, and at the latest at "
                           "the next start. - 14/12/2026 10:15:00")
                .arg(shownText(paths[1]));
        const QString left =
            QStringLiteral("The swipe file %1 was not imported: 1 line is not a swipe, so no "
                           "swipe of the file was stored. Mend the file and import it again. - "
                           "14/12/2026 10:15:00")
                .arg(shownText(paths[2]));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.mid(2), QStringList({listed, left, done}));
        QString text = logged().mid(loggedBefore);
        // Each file's whole summary: why the database failed Bob's.
        for (const QString &words :
             {listed.section(QStringLiteral(" It stays"), 0, 0), QStringLiteral("Bob refused"),
              QStringLiteral("It stays listed: the swipes that wait are tried again after a "
                             "later swipe is stored"),
              left.section(QStringLiteral(" - "), 0, 0), done.section(QStringLiteral(" - "), 0, 0)})
            QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral("\n--\n") + text));
        // The database's first words, never the statement tried.
        QVERIFY2(!text.contains(QStringLiteral("Statement")), qPrintable(text));
        // Bob's file stays listed with his line waiting; the others are
        // settled through (listed until the next start finds them in the
        // database's marks).
        const QStringList waiting = fixture::listedWaiting(QFileInfo(listPath).path());
        QVERIFY2(waiting.size() == 1 && waiting.first().startsWith(QLatin1String("20261213-2.sync ")),
                 qPrintable(waiting.join(QLatin1Char('\n'))));
        QCOMPARE(fixture::storedSwipes(*c), QStringList{ann + QStringLiteral("|09:00:00|1")});

        // The database takes Bob's rows again: the next start stores his.
        fixture::refuseRows(*c, bob, false);
        catchUp(QStringLiteral("The earlier sync file(s) are taken up: 1 file(s), 1 swipe(s) now "
                               "in the database - 14/12/2026 10:15:00"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fixture::storedSwipes(*c), QStringList({ann + QStringLiteral("|09:00:00|1"),
                                                         bob + QStringLiteral("|09:01:00|1")}));
    }

    // The swipe log keeps its newest lines; each it lets go is in the
    // program's log, those only the window showed as well; and its rows
    // are wide enough for its longest line, whichever came last.
    // Whatever a line quotes, the list shows, keeps and logs spelled out; a
    // line's own breaks become spaces in its row.
    void theSwipeLogSpellsOutWhatItIsGiven()
    {
        QFile::remove(programLogPath());
        QListWidget view;
        SwipeLogList log(&view, 2);
        // The first goes to the program's log as the list lets it go.
        log.show(QString::fromUtf8("Port COM1: \x1b]0;pwned\x07\u202e"));
        log.showAndLog(QStringLiteral("A\x1b[31m\nB"), QStringLiteral("logged\x1b[31m"));
        log.show(QString::fromUtf8("C\u202e\x07"));
        QCOMPARE(log.lines(),
                 (QStringList{QStringLiteral("A\\x1b[31m\nB"), QStringLiteral("C\\u202e\\x07")}));
        QCOMPARE(view.item(0)->text(), QStringLiteral("A\\x1b[31m B"));
        QCOMPARE(view.item(1)->text(), QStringLiteral("C\\u202e\\x07"));
        const QString logged = QString::fromUtf8(test::fileBytes(programLogPath()));
        QVERIFY2(logged.contains(QStringLiteral(" Port COM1: \\x1b]0;pwned\\x07\\u202e\n")),
                 qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral(" logged\\x1b[31m\n")), qPrintable(logged));
    }

    // An unattended door's reports go to its window and logs (the sink)
    // and to standard error at once, spelled out there; an attended door's
    // only to the sink.
    void reportsOfAnUnattendedDoorReachStandardError()
    {
        const QString hostile = QString::fromUtf8("\x1b]0;pwned\x07\u202e");
        const QString spelled = QStringLiteral("\\x1b]0;pwned\\x07\\u202e");
        const QString errFile = m_dir->filePath(QStringLiteral("stderr"));
        const auto said = [&](bool unattended) {
            std::unique_ptr<MessageService> inner;
            if (unattended)
                inner = std::make_unique<UnattendedMessageService>();
            else
                inner = std::make_unique<ScriptedMessageService>();
            QStringList sunk;
            LogMessageService service(std::move(inner),
                                      [&](const QString &, const QString &text) { sunk << text; });
            std::fflush(stderr);
            const int saved = ::dup(2);
            const int file =
                ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, 2);
            ::close(file);
            service.msgBox(QStringLiteral("Swipe Error\n\n") + hostile, vbOKOnly, hostile);
            service.sayOnStandardError(hostile);
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
            return std::pair(sunk.size(), test::fileBytes(errFile));
        };
        const auto [sunk, bytes] = said(true);
        QCOMPARE(sunk, 1);
        QCOMPARE(QString::fromUtf8(bytes),
                 QStringLiteral("MSG|None|%1|Swipe Error\n  \n  %1\nMSG|None||%1\n").arg(spelled));
        const auto [attendedSunk, attendedBytes] = said(false);
        QCOMPARE(attendedSunk, 1);
        QCOMPARE(attendedBytes, QByteArray());
    }

    void theSwipeLogKeepsItsNewestLines()
    {
        const std::unique_ptr<PtyPair> external = doorOnExternalReader();
        QVERIFY(external);
        {
            auto c = test::makeStaffDatabase(m_dir->filePath(QStringLiteral("staff.mdb")));
            test::addStaffMember(*c, test::guidFor(1), QStringLiteral("Ann Smith"),
                                 QStringLiteral("CARD1"));
        }
        constexpr int capacity = 20;
        frmMain::setSwipeLogCapacity(capacity);
        const auto restore =
            qScopeGuard([] { frmMain::setSwipeLogCapacity(SwipeLogList::defaultCapacity); });
        const auto logged = [] { return QString::fromUtf8(test::fileBytes(programLogPath())); };
        const qsizetype loggedBefore = logged().size();

        ScopedMessageScript script;
        ScopedClock clock(kNow);
        frmMain window;
        window.show();
        window.Form_Activate();
        QTRY_VERIFY(window.swipeQueue() && window.swipeQueue()->knowsHolders());
        window.cmdSwipe_Click();
        QVERIFY(window.extSwipe()->PortOpen());
        // 40 swipes stored, then a long line of an unknown card and a short one.
        const QString longCard = QString(90, QLatin1Char('L'));
        QByteArray typed;
        for (int n = 0; n < 40; ++n)
            typed += "CARD1\r\n";
        typed += longCard.toUtf8() + "\r\nX\r\n";
        QVERIFY(external->type(typed));
        const QString unknown =
            QStringLiteral("Unrecognised Card Identifier (X) - 14/12/2026 10:15:00 (External)");
        QTRY_VERIFY_WITH_TIMEOUT(window.logLines().contains(unknown), 30000);
        const QStringList lines = window.logLines();
        QCOMPARE(lines.size(), capacity);
        QCOMPARE(lines.last(), unknown);

        // Let go: "Swipe(s) Switched On" and 22 of the stored lines, each
        // the window's alone; in the program's log now.
        const QString stored = QStringLiteral("Ann Smith (CARD1) - 14/12/2026 10:15:00 (External)");
        QCOMPARE(lines.count(stored), 18);
        const QString text = logged().mid(loggedBefore);
        QCOMPARE(text.count(stored), 22);
        QCOMPARE(text.count(QStringLiteral("Swipe(s) Switched On - 14/12/2026 10:15:00")), 1);

        // Every row is as wide as the longest line wants, though it was not
        // the last.
        auto *list = window.findChild<QListWidget *>(QStringLiteral("lstLogin"));
        QVERIFY(list);
        QTest::qWait(50);
        const QFontMetrics metrics(list->font());
        for (int row = 0; row < list->count(); ++row) {
            const QString line = list->item(row)->text();
            QVERIFY2(list->visualRect(list->model()->index(row, 0)).width()
                         >= metrics.horizontalAdvance(line),
                     qPrintable(line));
        }
        QVERIFY(lines.filter(longCard).size() == 1);
        QVERIFY(script->shown().isEmpty());
        window.cmdSwipe_Click();
    }

private:
    // A door reading the far end of a line as its external reader, on the
    // database staff.mdb of the test's folder (not there unless made); null
    // when the line cannot be made.
    std::unique_ptr<PtyPair> doorOnExternalReader()
    {
        auto external = std::make_unique<PtyPair>(m_dir->path(), QStringLiteral("ext"));
        if (!external->ready())
            return nullptr;
        ComPorts::setDevicePath(1, external->b);
        modPreferences::setLastDB(m_dir->filePath(QStringLiteral("staff.mdb")));
        modPreferences::setUsingExternal(true);
        return external;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QELM_TEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
