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

// The umask of the process while it lives.
class ScopedUmask
{
public:
    explicit ScopedUmask(int mask) : m_before(::umask(mode_t(mask))) {}
    ~ScopedUmask() { ::umask(m_before); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_before;
};

class TstPrivateModes : public QObject
{
    Q_OBJECT

private slots:
    void modesWhateverTheUmask_data() { test::umaskRows(); }

    void modesWhateverTheUmask()
    {
        QFETCH(int, umask);
        QFETCH(bool, setGroup);
        const int folder = setGroup ? 02770 : 0700;
        const int file = setGroup ? 0660 : 0600;
        QTemporaryDir dir;
        if (setGroup)
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
        const QString home = dir.filePath(QStringLiteral("site/Qelm"));
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        {
            const ScopedUmask mask(umask);
            writeProgramLog(QStringLiteral("a line"));
            QCOMPARE(appSubFolder(QStringLiteral("Fennix/Received")),
                     home + QStringLiteral("/Fennix/Received"));
            makePrivateFolder(home + QStringLiteral("/Temp"), home);
            writePrivateFile(home + QStringLiteral("/Temp/SQL.lxr"), "SELECT 1");
        }
        for (const char *made : {"site", "site/Qelm", "site/Qelm/Logs", "site/Qelm/Fennix",
                                 "site/Qelm/Fennix/Received", "site/Qelm/Temp"})
            QCOMPARE(std::pair(QString::fromLatin1(made), test::fileMode(dir.filePath(made))),
                     std::pair(QString::fromLatin1(made), folder));
        QVERIFY(test::fileBytes(programLogPath()).endsWith(" a line\n"));
        QCOMPARE(test::fileMode(programLogPath()), file);
        QCOMPARE(test::fileMode(home + QStringLiteral("/Temp/SQL.lxr")), file);
    }

    // What a link planted in the application folder leads to stays as it
    // was; the log's writer says so once on standard error and goes on.
    void linksChangeNothingOutside()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        test::writeBytes(outside, "kept\n");
        QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner
                                                   | QFile::ReadGroup | QFile::ReadOther));
        const test::ScopedEnvironment env("QELM_HOME", QFile::encodeName(home));
        const auto untouched = [&] {
            return test::fileBytes(outside) == "kept\n" && test::fileMode(outside) == 0644;
        };

        // A link in the log's place.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Logs")));
        QVERIFY(QFile::link(outside, programLogPath()));
        writeProgramLog(QStringLiteral("a line"));
        QVERIFY(untouched());
        QFile file;
        QString why;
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
        QVERIFY(!QFileInfo::exists(nowhere));

        // A pipe in a log's place holds nothing up.
        const QString pipe = home + QStringLiteral("/Fennix.log");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!openPrivateFile(file, pipe, PrivateOpen::Append, &why));
        QCOMPARE(why, QStringLiteral("it is not a regular file"));

        // A link in the place of a folder made in the application folder.
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir(home + QStringLiteral("/Logs")).removeRecursively());
        QVERIFY(QFile::link(elsewhere, home + QStringLiteral("/Logs")));
        writeProgramLog(QStringLiteral("a line"));
        e = test::raised([] { appSubFolder(QStringLiteral("Logs/Old")); });
        QCOMPARE(e.number(), vberr::PathFileAccess);
        QVERIFY2(e.description().contains(home + QStringLiteral("/Logs cannot be made (a "
                                                                "symbolic link stands")),
                 qPrintable(e.description()));
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());

        // The application folder itself may be a link of the user's own.
        const QString real = dir.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkpath(real));
        const QString linked = dir.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(real, linked));
        const test::ScopedEnvironment viaLink("QELM_HOME", QFile::encodeName(linked));
        writeProgramLog(QStringLiteral("through the user's link"));
        QVERIFY(test::fileBytes(real + QStringLiteral("/Logs/") + QFileInfo(programLogPath()).fileName())
                    .endsWith(" through the user's link\n"));
    }
};

} // namespace privatemodes

using privatemodes::TstPrivateModes;
QELM_TEST_GUILESS_MAIN(TstPrivateModes)
#include "tst_privatemodes.moc"
