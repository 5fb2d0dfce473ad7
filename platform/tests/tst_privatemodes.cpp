// The folders and files of staff data the platform's writers make have the
// modes of their folder whatever the umask: a folder 0700 (02770 in a
// set-group-ID folder), a file 0600 (0660). A link planted where a log, a
// file or a folder is made changes nothing outside, and the log's writer
// goes on.

#include "platform/core/appfolder.h"
#include "platform/core/programlog.h"
#include "platform/core/wholefile.h"

#include "testmain.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace privatemodes {

// Each test works in a temporary folder of its own and plants there what the writers must cope
// with. Modes are compared as whole octal numbers, so a bit too many fails as surely as a bit too
// few.
class TstPrivateModes : public QObject
{
    Q_OBJECT

private slots:
    void modesWhateverTheUmask_data() { test::umaskRows(); }

    void modesWhateverTheUmask()
    {
        QFETCH(int, umask);
        QFETCH(bool, setGroup);
        // The set-group-ID bit of the folder above decides which pair of modes is expected: 02770
        // with 0660, or 0700 with 0600.
        const int folder = setGroup ? 02770 : 0700;
        const int file = setGroup ? 0660 : 0600;
        QTemporaryDir dir;
        if (setGroup)
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
        // Neither site nor Qelm exists yet, so the writers have to make both levels themselves,
        // and both are checked below.
        const QString home = dir.filePath(QStringLiteral("site/Qelm"));
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        {
            // The mask lasts for this block only, so it covers the making of the files and folders
            // but not the checks after it.
            const test::ScopedUmask mask(umask);
            // The log comes first, when the application folder is still missing, so this call has
            // to make that folder and Logs on the way.
            writeProgramLog(QStringLiteral("a line"));
            QCOMPARE(appSubFolder(QStringLiteral("Fennix/Received")),
                     home + QStringLiteral("/Fennix/Received"));
            makePrivateFolder(home + QStringLiteral("/Temp"), home);
            writePrivateFile(home + QStringLiteral("/Temp/SQL.lxr"), "SELECT 1");
            // A key stays its owner's alone, in a folder a group shares too.
            QFile key;
            QVERIFY(openPrivateFile(key, home + QStringLiteral("/Temp/login.key"),
                                    PrivateOpen::CreateOwnerOnly, nullptr));
        }
        // The levels in between are listed too, because a path made in one go could give the right
        // mode to its last folder alone. The name is paired with the mode so that a failure shows
        // which folder is wrong.
        for (const char *made : {"site", "site/Qelm", "site/Qelm/Logs", "site/Qelm/Fennix",
                                 "site/Qelm/Fennix/Received", "site/Qelm/Temp"})
            QCOMPARE(std::pair(QString::fromLatin1(made), test::fileMode(dir.filePath(made))),
                     std::pair(QString::fromLatin1(made), folder));
        // Just the end of the file is compared, as the writer puts text of its own before the
        // line.
        QVERIFY(test::fileBytes(programLogPath()).endsWith(" a line\n"));
        QCOMPARE(test::fileMode(programLogPath()), file);
        QCOMPARE(test::fileMode(home + QStringLiteral("/Temp/SQL.lxr")), file);
        // This holds in the setGroup rows as well, where SQL.lxr beside it is 0660.
        QCOMPARE(test::fileMode(home + QStringLiteral("/Temp/login.key")), 0600);
    }

    // What openPrivateFile takes as a file of the folder's own, by what
    // stands at the name, how it is opened and the folder: a reason, or
    // nothing when it opens. Files of another user are made as root.
    void openTakesOnlyItsOwn_data()
    {
        // what names the thing that openTakesOnlyItsOwn plants, how is a PrivateOpen value carried
        // as an int, setGroup picks the folder's mode, and why is the exact reason expected, empty
        // for a file that opens.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("setGroup");
        QTest::addColumn<QString>("why");
        const int read = int(PrivateOpen::Read);
        const int append = int(PrivateOpen::Append);
        const int readWrite = int(PrivateOpen::ReadWrite);
        const QString link = QStringLiteral("a symbolic link stands in its place");
        const QString hard = QStringLiteral("it has another name as well (a hard link)");
        const QString notFile = QStringLiteral("it is not a regular file");
        const QString other = QStringLiteral("it belongs to another user");
        QTest::newRow("link, read") << "link" << read << false << link;
        QTest::newRow("link, append") << "link" << append << false << link;
        QTest::newRow("link, lock") << "link" << readWrite << true << link;
        // An ordinary open for appending creates a missing file and follows links, so it would
        // make the link's target. The test checks afterwards that nowhere.txt is still missing.
        QTest::newRow("link to nothing, append") << "dangling" << append << false << link;
        QTest::newRow("hard link, read") << "hard" << read << false << hard;
        QTest::newRow("hard link, append") << "hard" << append << true << hard;
        QTest::newRow("hard link, lock") << "hard" << readWrite << false << hard;
        // A plain open of a FIFO for reading waits until some process opens it for writing. Nobody
        // does here, so an opener that waited would hang the test instead of failing it.
        QTest::newRow("FIFO, read") << "fifo" << read << false << notFile;
        QTest::newRow("FIFO, append") << "fifo" << append << false << notFile;
        QTest::newRow("folder, read") << "folder" << read << false << notFile;
        QTest::newRow("another user's, read") << "other" << read << false << other;
        QTest::newRow("another user's, append") << "other" << append << false << other;
        // Another user's file is accepted here because it has the folder's group and the folder is
        // set-group-ID; the same owner in a 0700 folder is refused in the rows above.
        QTest::newRow("the group's, set-group folder, append")
            << "group 0660" << append << true << QString();
        QTest::newRow("the group's, readable by others, read")
            << "group 0664" << read << true << QString();
        // The file that may be read in the row before may not be appended to, since others could
        // read what is added.
        QTest::newRow("the group's, readable by others, append")
            << "group 0664" << append << true
            << QStringLiteral("it belongs to another user and others may read it");
        // The set-group-ID folder alone is not enough: this file belongs to group 65534 and not to
        // the folder's group, so it counts as a stranger's.
        QTest::newRow("another group's, set-group folder, read")
            << "other" << read << true << other;
        QTest::newRow("own file, read") << "own" << read << false << QString();
        QTest::newRow("own file, lock") << "own" << readWrite << true << QString();
    }

    // Plants one thing at the path of Fennix.log, opens it with openPrivateFile and compares the
    // reason, the result and the state of the file. Whatever the row, the file outside the folder
    // must keep its bytes and its mode.
    void openTakesOnlyItsOwn()
    {
        QFETCH(QString, what);
        QFETCH(int, how);
        QFETCH(bool, setGroup);
        QFETCH(QString, why);
        // Giving a file to another user with chown takes root's rights, so these rows are skipped
        // for an ordinary user; the others run for anyone.
        if ((what == QLatin1String("other") || what.startsWith(QLatin1String("group")))
            && ::geteuid() != 0)
            QSKIP("another user's file is made as root");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder));
        // Set explicitly, because the mode that mkpath leaves depends on the umask of whoever runs
        // the test.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), setGroup ? 02770 : 0700), 0);
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        test::writeBytes(outside, "kept\n");
        // 0644 differs from both private file modes, so an opener that tightened the mode through
        // a link would be noticed at the end.
        QCOMPARE(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
        const QString path = folder + QStringLiteral("/Fennix.log");
        const QByteArray name = QFile::encodeName(path);
        if (what == QLatin1String("link")) {
            QVERIFY(QFile::link(outside, path));
        } else if (what == QLatin1String("dangling")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.txt")), path));
        } else if (what == QLatin1String("hard")) {
            // A hard link is the same file under a second name, so any write or chmod by way of
            // path would show in outside.txt. Both names lie in one temporary folder, as hard
            // links cannot cross file systems.
            QCOMPARE(::link(QFile::encodeName(outside).constData(), name.constData()), 0);
        } else if (what == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            // The remaining kinds, own, other and the two group ones, are regular files with a
            // single name; they differ in mode, owner and group alone.
            test::writeBytes(path, "an older line\n");
            const int mode = what == QLatin1String("group 0664") ? 0664 : 0660;
            QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
            struct stat info
            {
            };
            // The folder's real group is read here so that the group rows can give the file
            // exactly that group, whichever one the temporary folder got.
            QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
            if (what == QLatin1String("other"))
                QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
            else if (what != QLatin1String("own"))
                QCOMPARE(::chown(name.constData(), 65534, info.st_gid), 0);
        }

        QFile file;
        QString said;
        const bool opened = openPrivateFile(file, path, PrivateOpen(how), &said);
        // The reason is compared before the result, so a failing row shows what openPrivateFile
        // said. For a file that opens, it must be empty.
        QCOMPARE(said, why);
        QCOMPARE(opened, why.isEmpty());
        QCOMPARE(file.isOpen(), opened);
        // Opening for reading must leave the content whole and the position at the start.
        if (opened && how == int(PrivateOpen::Read))
            QCOMPARE(file.readAll(), QByteArray("an older line\n"));
        if (opened && how == int(PrivateOpen::Append))
            QCOMPARE(file.write("a line\n"), qint64(7));
        // Closing writes out what QFile still buffers, so that a line gone astray would be in
        // outside.txt when it is compared.
        file.close();
        QCOMPARE(test::fileBytes(outside), QByteArray("kept\n"));
        QCOMPARE(test::fileMode(outside), 0644);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere.txt"))));
    }

    // The whole-file readers and writers of the programs' folders: a file
    // read whole only up to its cap, a new file never over a taken name, an
    // owner-only file never through a link.
    void wholeFilesOfTheFolders()
    {
        QTemporaryDir dir;
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        test::writeBytes(outside, "kept\n");
        const QString log = dir.filePath(QStringLiteral("Fennix.log"));
        test::writeBytes(log, QByteArray(100, 'x'));
        // The cap is inclusive: 100 bytes pass a cap of 100, while a cap of 99 below raises an
        // error and does not return a shortened text.
        QCOMPARE(readPrivateFile(log, QStringLiteral("t"), 100).size(), 100);
        // A limit far past what memory holds reads the file as it is.
        QCOMPARE(readPrivateFile(log, QStringLiteral("t"), qint64(1) << 40), QByteArray(100, 'x'));
        VbError e = test::raised([&] { readPrivateFile(log, QStringLiteral("t"), 99); });
        QCOMPARE(e.number(), vberr::PathFileAccess);
        // The message has to name the file, as the error number alone doesn't tell which one was
        // too large.
        QVERIFY2(e.description().contains(log), qPrintable(e.description()));
        QCOMPARE(test::errorNumber([&] {
                     readPrivateFile(dir.filePath(QStringLiteral("none")), QStringLiteral("t"));
                 }),
                 vberr::FileNotFound);

        // A name taken by anything, a link to nothing included, stays taken.
        const QString taken = dir.filePath(QStringLiteral("20240105-083000.sync"));
        // The link leads to nothing, so a test for existence that follows links would report the
        // name as free. The writer has to refuse the name itself, and must not create the target
        // either.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), taken));
        QCOMPARE(test::errorNumber([&] { writeNewPrivateFile(taken, "x"); }),
                 vberr::FileAlreadyExists);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
        const QString free = dir.filePath(QStringLiteral("20240105-083000-2.sync"));
        writeNewPrivateFile(free, "swipes");
        QCOMPARE(test::fileBytes(free), QByteArray("swipes"));
        QCOMPARE(test::fileMode(free), 0600);
        // The refusal must come before anything is written; the first content is compared again
        // right after.
        QCOMPARE(test::errorNumber([&] { writeNewPrivateFile(free, "again"); }),
                 vberr::FileAlreadyExists);
        QCOMPARE(test::fileBytes(free), QByteArray("swipes"));

        const QString password = dir.filePath(QStringLiteral("password.txt"));
        // password.txt becomes a second name of outside.txt, so writing the secret in place would
        // put it into a file that others may reach.
        QCOMPARE(
            ::link(QFile::encodeName(outside).constData(), QFile::encodeName(password).constData()),
            0);
        e = test::raised([&] { writeOwnerOnlyFile(password, "secret"); });
        QVERIFY2(e.description().contains(password + QStringLiteral(" has another name as well")),
                 qPrintable(e.description()));
        QCOMPARE(test::fileBytes(outside), QByteArray("kept\n"));
        // Nothing of the writers is left beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 5);
    }

    // What a link planted in the application folder leads to stays as it
    // was; the log's writer says so once on standard error and goes on.
    void linksChangeNothingOutside()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        test::writeBytes(outside, "kept\n");
        // This is 0644, the mode that untouched() expects after each attempt.
        QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner
                                                   | QFile::ReadGroup | QFile::ReadOther));
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        const auto untouched = [&] {
            return test::fileBytes(outside) == "kept\n" && test::fileMode(outside) == 0644;
        };

        // A link in the log's place.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Logs")));
        // programLogPath() already lies under home, because QELM_HOME was set above; Logs is made
        // by hand so that the link can stand there before the first line is logged.
        QVERIFY(QFile::link(outside, programLogPath()));
        // Passing this call is part of the test: an error raised by the log's writer would end it
        // here.
        writeProgramLog(QStringLiteral("a line"));
        QVERIFY(untouched());
        QFile file;
        QString why;
        // The writer keeps going without giving its caller a reason, so openPrivateFile is asked
        // directly for the reason.
        QVERIFY(!openPrivateFile(file, programLogPath(), PrivateOpen::Append, &why));
        QCOMPARE(why, QStringLiteral("a symbolic link stands in its place"));
        QVERIFY(!file.isOpen());

        // The whole-file writer replaces no link, dangling or not.
        const QString work = home + QStringLiteral("/SQL.lxr");
        QVERIFY(QFile::link(outside, work));
        VbError e = test::raised([&] { writePrivateFile(work, "SELECT 1"); });
        QCOMPARE(e.number(), vberr::PathFileAccess);
        QVERIFY2(e.description().contains(QStringLiteral("is a symbolic link")),
                 qPrintable(e.description()));
        QVERIFY(untouched());
        const QString nowhere = dir.filePath(QStringLiteral("nowhere.txt"));
        const QString dangling = home + QStringLiteral("/Fennix.progress");
        QVERIFY(QFile::link(nowhere, dangling));
        QCOMPARE(test::errorNumber([&] { writePrivateFile(dangling, "x"); }),
                 vberr::PathFileAccess);
        // Writing through the dangling link would have created this file.
        QVERIFY(!QFileInfo::exists(nowhere));

        // A pipe in a log's place holds nothing up.
        const QString pipe = home + QStringLiteral("/Fennix.log");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Opening a FIFO for writing normally waits for a reader, and there is none, so a blocking
        // open would stop here for good.
        QVERIFY(!openPrivateFile(file, pipe, PrivateOpen::Append, &why));
        QCOMPARE(why, QStringLiteral("it is not a regular file"));

        // A link in the place of a folder made in the application folder.
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        // removeRecursively deletes the log's link itself and not what it points to. Logs has to
        // go first, as the next link takes its name.
        QVERIFY(QDir(home + QStringLiteral("/Logs")).removeRecursively());
        QVERIFY(QFile::link(elsewhere, home + QStringLiteral("/Logs")));
        writeProgramLog(QStringLiteral("a line"));
        // Unlike the log's writer, appSubFolder raises an error, since its caller needs the
        // folder. The link stands at Logs, one level above the folder asked for, so the levels on
        // the way are checked as well.
        e = test::raised([] { appSubFolder(QStringLiteral("Logs/Old")); });
        QCOMPARE(e.number(), vberr::PathFileAccess);
        QVERIFY2(e.description().contains(home
                                          + QStringLiteral("/Logs cannot be made (a "
                                                           "symbolic link stands")),
                 qPrintable(e.description()));
        // The folder must stay empty: neither a log file from writeProgramLog nor Old from
        // appSubFolder may have landed behind the link.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // The application folder itself may be a link of the user's own.
        const QString real = dir.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkpath(real));
        const QString linked = dir.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(real, linked));
        const test::ScopedEnvironment viaLink("QELM_HOME", QFile::encodeName(linked));
        // Links are refused below the application folder but followed at its own place. The line
        // is looked for under real, not through the link, to show where it landed.
        writeProgramLog(QStringLiteral("through the user's link"));
        QVERIFY(test::fileBytes(real + QStringLiteral("/Logs/")
                                + QFileInfo(programLogPath()).fileName())
                    .endsWith(" through the user's link\n"));
    }
};

} // namespace privatemodes

using privatemodes::TstPrivateModes;
// The macro takes the bare class name, which the using line above brings out of the namespace.
QELM_TEST_GUILESS_MAIN(TstPrivateModes)
#include "tst_privatemodes.moc"
