// What a killed process left is removed by the processes after it on the
// same machine and of the same user, and nothing a link among those leftovers
// leads to.

#include "platform/core/appfolder.h"

#include "testmain.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace leftovers {

class TstLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void onlyThisMachinesAndUsersDeadLeftoversGo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addRow("files") << int(LeftoverKind::File);
        QTest::addRow("folders") << int(LeftoverKind::Folder);
    }

    void onlyThisMachinesAndUsersDeadLeftoversGo()
    {
        QFETCH(int, kind);
        const bool files = kind == int(LeftoverKind::File);
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 dead = gone.processId();
        QVERIFY(gone.waitForFinished());
        const qint64 alive = QCoreApplication::applicationPid();
        const QString here = machineTag();

        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        test::writeBytes(elsewhere + QStringLiteral("/keep.txt"), "kept");
        const QString folder = dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(folder));
        const auto at = [&](const QString &name) { return folder + QLatin1Char('/') + name; };
        const auto name = [](const QString &machine, qint64 pid, const char *rest) {
            return QStringLiteral("job-%1.%2-%3").arg(machine).arg(pid).arg(QLatin1String(rest));
        };
        // Made as the writer of the kind makes them, or as the other kind.
        const auto make = [&](const QString &path, bool asWriterMakes) {
            if (files == asWriterMakes)
                test::writeBytes(path, "x");
            else
                QVERIFY(QDir().mkpath(path));
        };
        // Gone: this machine's and this user's, its process dead. A folder
        // goes with a link inside it, as a link.
        make(at(name(here, dead, "AbCdEf")), true);
        if (!files)
            QVERIFY(QFile::link(elsewhere, at(name(here, dead, "AbCdEf")) + QStringLiteral("/in")));
        // Kept: a link and the other kind under that name, the same name of
        // another machine, of another user, of a process still running, and
        // names that are no leftover at all.
        QVERIFY(QFile::link(elsewhere, at(name(here, dead, "GhIjKl"))));
        make(at(name(here, dead, "MnOpQr")), false);
        make(at(name(QStringLiteral("otherpc-0badf00d"), dead, "StUvWx")), true);
        make(at(name(here, dead, "YzAbCd")), true);
        if (::geteuid() == 0)
            QVERIFY(::lchown(QFile::encodeName(at(name(here, dead, "YzAbCd"))).constData(), 65534,
                             65534)
                    == 0);
        make(at(name(here, alive, "EfGhIj")), true);
        test::writeBytes(at(name(here, dead, "AbCdEf.txt")), "x");
        test::writeBytes(at(QStringLiteral("notes")), "x");

        removeDeadLeftovers(folder,
                            QRegularExpression(QStringLiteral("job-") + processTagPattern()
                                               + QStringLiteral("-[A-Za-z0-9]{6}")),
                            LeftoverKind(kind));

        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QStringList expected{name(here, dead, "GhIjKl"),
                             name(here, dead, "MnOpQr"),
                             name(QStringLiteral("otherpc-0badf00d"), dead, "StUvWx"),
                             name(here, alive, "EfGhIj"),
                             name(here, dead, "AbCdEf.txt"),
                             "notes"};
        // Only root can make a file of another user; then it stays too.
        if (::geteuid() == 0)
            expected.append(name(here, dead, "YzAbCd"));
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
    }

    void processTagNamesThisMachine()
    {
        // A name that passes through any file system, and this process in it.
        const QString tag = processTag();
        QVERIFY(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+\\.\\d+$")).match(tag).hasMatch());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^") + processTagPattern() + QStringLiteral("$"))
                .match(tag);
        QVERIFY(match.hasMatch());
        QCOMPARE(match.captured(QStringLiteral("pid")).toLongLong(),
                 QCoreApplication::applicationPid());
    }
};

} // namespace leftovers

using leftovers::TstLeftovers;
QELM_TEST_GUILESS_MAIN(TstLeftovers)
#include "tst_leftovers.moc"
