// What a killed process left is removed by the processes after it, and
// nothing a link among those leftovers leads to.

#include "platform/core/appfolder.h"

#include "testmain.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace leftovers {

class TstLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void deadLeftoversGoLinksAsLinks()
    {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 dead = gone.processId();
        QVERIFY(gone.waitForFinished());
        const qint64 alive = QCoreApplication::applicationPid();

        QTemporaryDir dir;
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        test::writeBytes(elsewhere + QStringLiteral("/keep.txt"), "kept");
        const QString folder = dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(folder));
        const auto at = [&](const QString &name) { return folder + QLatin1Char('/') + name; };
        // A killed run's folder (holding a link), file and link, one of this
        // process, and names that are no leftover at all.
        QVERIFY(QDir().mkpath(at(QStringLiteral("job-%1-AbCdEf").arg(dead))));
        QVERIFY(QFile::link(elsewhere, at(QStringLiteral("job-%1-AbCdEf/inside").arg(dead))));
        test::writeBytes(at(QStringLiteral("job-%1-GhIjKl").arg(dead)), "x");
        QVERIFY(QFile::link(elsewhere, at(QStringLiteral("job-%1-MnOpQr").arg(dead))));
        QVERIFY(QDir().mkpath(at(QStringLiteral("job-%1-StUvWx").arg(alive))));
        test::writeBytes(at(QStringLiteral("job-%1-AbCdEf.txt").arg(dead)), "x");
        test::writeBytes(at(QStringLiteral("notes")), "x");

        removeDeadLeftovers(folder,
                            QRegularExpression(QStringLiteral("job-(?<pid>\\d+)-[A-Za-z0-9]{6}")));

        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QStringList expected{QStringLiteral("job-%1-AbCdEf.txt").arg(dead),
                             QStringLiteral("job-%1-StUvWx").arg(alive), "notes"};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
    }
};

} // namespace leftovers

using leftovers::TstLeftovers;
QELM_TEST_GUILESS_MAIN(TstLeftovers)
#include "tst_leftovers.moc"
