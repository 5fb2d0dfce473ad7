/*
 * Tests how a command line, whole or split at its blanks, becomes switches, a backup to restore
 * and a swipe file to import. initTestCase builds one folder of sample files and makes a subfolder
 * of it current; the data rows write that folder as @, which the test functions replace before
 * they call CommandLine::parse. The tests only read the folder, so the rows do not depend on their
 * order. One test calls findFileInText directly, and another parses with limited rights to check
 * the reason given for an unreadable file.
 */
#include "trackerhost/commandline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include "testsupport.h"

using namespace qelm;

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void tailSearchOfTheText();
    void unreadableSyncFileIsNamed_data();
    void unreadableSyncFileIsNamed();

private:
    void touch(const QString &relative);
    QString path(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

    // Deleted with its content when the test object goes, which is after cleanupTestCase has
    // opened the shut folder again.
    QTemporaryDir m_dir;
    QString m_previousFolder;
};

void tst_CommandLine::touch(const QString &relative)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A failed QVERIFY returns from touch alone: the failure is recorded, but initTestCase goes on
    // to its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_CommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    touch(QStringLiteral("my dir/swipes.sync"));
    touch(QStringLiteral("my dir/week 1.rvk"));
    touch(QStringLiteral("old.sync.d/day.sync"));
    touch(QStringLiteral("settings.rvs"));
    touch(QStringLiteral("here/swipes.sync"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.sync"))));
    // The link's target folder is not created anywhere here; the rows for missing files also rely
    // on nowhere not existing.
    QVERIFY(QFile::link(path(QStringLiteral("nowhere/t.sync")),
                        path(QStringLiteral("my dir/dangling.sync"))));
    touch(QStringLiteral("my dir/locked.sync"));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("my dir/locked.sync")), {}));
    touch(QStringLiteral("shut/in.sync"));
    // The file goes in first: with no rights left on shut, an ordinary user could no longer create
    // it.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("shut")), {}));
    // Run as root, the files are read as the user nobody, who must reach them.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner
                                                    | QFile::ExeOwner | QFile::ReadOther
                                                    | QFile::ExeOther));
    // A file of the same name in the current folder must not stand in for the
    // one the command line names.
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(path(QStringLiteral("here"))));
}

void tst_CommandLine::cleanupTestCase()
{
    QDir::setCurrent(m_previousFolder);
    // Without these rights an ordinary user could not delete the folder's content, and the
    // temporary folder would stay behind. locked.sync needs no such step, since deleting a file
    // depends on the rights of its folder.
    QFile::setPermissions(path(QStringLiteral("shut")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder
    QTest::addColumn<bool>("development");
    QTest::addColumn<bool>("diagnostic");
    QTest::addColumn<QString>("restore");
    QTest::addColumn<QString>("import");

    QTest::newRow("nothing") << QStringList() << false << false << ""
                             << "";
    QTest::newRow("development") << QStringList{"/developmentmode"} << true << false << ""
                                 << "";
    QTest::newRow("capitals set nothing") << QStringList{"/DevelopmentMode"} << false << false << ""
                                          << "";
    // The switch counts even as the start of a longer word, so comparing whole arguments would
    // fail this row.
    QTest::newRow("switch followed by letters")
        << QStringList{"/developmentmodeplus"} << true << false << ""
        << "";
    QTest::newRow("diagnostic alone") << QStringList{"/diagnostic"} << false << true << ""
                                      << "";
    QTest::newRow("both switches")
        << QStringList{"/diagnostic", "/developmentmode"} << true << true << ""
        << "";
    QTest::newRow("one quoted argument with a blank")
        << QStringList{"@/my dir/swipes.sync"} << false << false << ""
        << "@/my dir/swipes.sync";
    // With @ replaced by an absolute path such as /tmp/t, the argument starts with two slashes,
    // and one must be dropped.
    QTest::newRow("after a slash, as the monitor passes it")
        << QStringList{"/@/my dir/swipes.sync"} << false << false << ""
        << "@/my dir/swipes.sync";
    // Joined with blanks, the pieces read / @/my dir/week 1.rvk; the file is found only if the
    // lone slash is dropped and the blanks are put back.
    QTest::newRow("unquoted, split at the blanks")
        << QStringList{"/", "@/my", "dir/week", "1.rvk"} << false << false << "@/my dir/week 1.rvk"
        << "";
    // The last piece ends in swipes.sync, a name that also exists in the current folder, here; the
    // result must still be the file in my dir.
    QTest::newRow("unquoted sync file named in the current folder too")
        << QStringList{"/@/my", "dir/swipes.sync"} << false << false << ""
        << "@/my dir/swipes.sync";
    QTest::newRow("backup with switches around it")
        << QStringList{"/diagnostic", "@/my dir/week 1.rvk", "more"} << false << true
        << "@/my dir/week 1.rvk"
        << "";
    QTest::newRow("backup and sync") << QStringList{"@/my dir/week 1.rvk", "@/my dir/swipes.sync"}
                                     << false << false << "@/my dir/week 1.rvk"
                                     << "@/my dir/swipes.sync";
    // parse must find this file although findFileInText returns nothing for the same text, as
    // tailSearchOfTheText checks.
    QTest::newRow("extension in a folder name")
        << QStringList{"@/old.sync.d/day.sync"} << false << false << ""
        << "@/old.sync.d/day.sync";
    // Unlike a missing .sync file, an extension in capitals does not make an import run at all.
    QTest::newRow("capital extension")
        << QStringList{"@/MY DIR/SWIPES.SYNC"} << false << false << ""
        << "";
    // A sync file that cannot be read still makes an import run, which says
    // why; a backup that is not there is not offered.
    QTest::newRow("missing file") << QStringList{"@/nowhere/a.sync", "@/nowhere/b.rvk"} << false
                                  << false << ""
                                  << "@/nowhere/a.sync";
    QTest::newRow("a folder is no file") << QStringList{"@/folder.sync"} << false << false << ""
                                         << "@/folder.sync";
    QTest::newRow("settings file ignored") << QStringList{"@/settings.rvs"} << false << false << ""
                                           << "";
    QTest::newRow("relative to the current folder")
        << QStringList{"swipes.sync"} << false << false << ""
        << "@/here/swipes.sync";
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, development);
    QFETCH(bool, diagnostic);
    QFETCH(QString, restore);
    QFETCH(QString, import);
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir.path());
    restore.replace(QLatin1Char('@'), m_dir.path());
    import.replace(QLatin1Char('@'), m_dir.path());

    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.DevelopmentMode, development);
    QCOMPARE(line.DiagnosticMode, diagnostic);
    QCOMPARE(line.RestoreFile, restore);
    QCOMPARE(line.ImportFile, import);
    // An import run follows from ImportFile alone: neither a switch nor a backup makes one.
    QCOMPARE(line.isImportRun(), !import.isEmpty());
}

void tst_CommandLine::tailSearchOfTheText()
{
    const QString ext = QStringLiteral(".sync");
    // The longest tail that exists wins: a leading blank and slash are
    // skipped, and a same-named file in the current folder does not stand in
    // for the full path.
    QCOMPARE(CommandLine::findFileInText(QStringLiteral(" /") + path("my dir/week 1.rvk"),
                                         QStringLiteral(".rvk")),
             path(QStringLiteral("my dir/week 1.rvk")));
    QCOMPARE(CommandLine::findFileInText(QStringLiteral(" /") + path("my dir/swipes.sync"), ext),
             path(QStringLiteral("my dir/swipes.sync")));
    // The whole text names no file, so the search must move on past the switch to swipes.sync,
    // which exists in the current folder.
    QCOMPARE(CommandLine::findFileInText(QStringLiteral("/diagnostic swipes.sync"), ext),
             path(QStringLiteral("here/swipes.sync")));
    // Only the first occurrence of the extension is searched from.
    QCOMPARE(CommandLine::findFileInText(path("old.sync.d/day.sync"), ext), QString());
    // Plain text never names a file relative to nothing.
    QCOMPARE(CommandLine::findFileInText(QStringLiteral(".sync"), ext), QString());
    QCOMPARE(CommandLine::findFileInText(QString(), ext), QString());
}

void tst_CommandLine::unreadableSyncFileIsNamed_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test folder
    QTest::addColumn<QString>("import");
    QTest::addColumn<QString>("problem");

    const QString none = QStringLiteral("there is no such file");
    QTest::newRow("missing") << QStringList{"@/gone.sync"} << "@/gone.sync" << none;
    QTest::newRow("missing, as the monitor passes it")
        << QStringList{"/@/my dir/gone.sync"} << "@/my dir/gone.sync" << none;
    QTest::newRow("missing, unquoted, split at the blanks")
        << QStringList{"/", "@/my", "dir/gone.sync"} << "@/my dir/gone.sync" << none;
    // A bare name is completed with the current folder even when nothing exists there, so the
    // result is still a full path.
    QTest::newRow("missing, after a switch")
        << QStringList{"/diagnostic", "gone.sync"} << "@/here/gone.sync" << none;
    QTest::newRow("missing, after a backup")
        << QStringList{"@/my dir/week 1.rvk", "gone.sync"} << "@/here/gone.sync" << none;
    QTest::newRow("its folder missing, after a switch")
        << QStringList{"/developmentmode", "@/nowhere/gone.sync"} << "@/nowhere/gone.sync"
        << "there is no such file: its folder @/nowhere does not exist";
    // The blank belongs to the folder's name: taking such/gone.sync alone would report the wrong
    // folder.
    QTest::newRow("its folder missing, split at the blanks")
        << QStringList{"@/no", "such/gone.sync"} << "@/no such/gone.sync"
        << "there is no such file: its folder @/no such does not exist";
    QTest::newRow("a folder") << QStringList{"/", "@/folder.sync"} << "@/folder.sync"
                              << "it is a folder, not a file";
    // The link itself exists, so the text names its target, which is what is missing.
    QTest::newRow("a link to nothing")
        << QStringList{"@/my", "dir/dangling.sync"} << "@/my dir/dangling.sync"
        << "it is a link to @/nowhere/t.sync, which does not exist";
    QTest::newRow("no rights") << QStringList{"@/my", "dir/locked.sync"} << "@/my dir/locked.sync"
                               << "it cannot be read: Permission denied";
    // Without access to shut the reader cannot tell whether the file exists, so the folder is
    // named as the cause.
    QTest::newRow("in a folder that may not be opened")
        << QStringList{"@/shut/in.sync"} << "@/shut/in.sync"
        << "it cannot be read: its folder @/shut cannot be opened";
    // The counter-check: a readable file has an empty problem, yet is still an import run.
    QTest::newRow("readable") << QStringList{"/@/my", "dir/swipes.sync"} << "@/my dir/swipes.sync"
                              << "";
}

void tst_CommandLine::unreadableSyncFileIsNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, import);
    QFETCH(QString, problem);
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), m_dir.path());
    import.replace(QLatin1Char('@'), m_dir.path());
    problem.replace(QLatin1Char('@'), m_dir.path());

    CommandLine line;
    {
        // Root ignores file permissions, so without the reader the rows for locked.sync and shut
        // would find readable files. The inner block ends the reader's life before the results are
        // compared.
        test::ScopedReader reader;
        // Probes a file that should be readable: if even that fails, the rows would report the
        // test folder's access problem instead of the one they are about.
        if (QFile(path(QStringLiteral("my dir/swipes.sync"))).open(QIODevice::ReadOnly))
            line = CommandLine::parse(arguments);
        else
            QSKIP("The user nobody cannot reach the test folder here.");
    }
    QCOMPARE(line.ImportFile, import);
    QCOMPARE(line.ImportProblem, problem);
    QVERIFY(line.isImportRun());
}

QELM_TEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
