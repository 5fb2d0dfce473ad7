// Several PCs writing one staff database at the same moment, round after
// round: two tracker imports of one file and one of the outs of the same days
// run as Rotavo processes, while the swipe monitor's recorder and the
// synchroniser server's save write in this process. Each member's day ends
// with one row and each swipe is stored once, on PostgreSQL as on SQLite.
#include "journey.h"
#include "sitefixture.h"

#include "swipecore/clsrtvcore.h"
#include "swipecore/modrtvcore.h"
#include "swipecore/swipefileimport.h"
#include "swipecore/syncfilewriter.h"
#include "syncer/swipesaver.h"
#include "testsupport.h"

#include "platform/core/settings.h"
#include "platform/core/scriptedmessageservice.h"

#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include "testmain.h"

#include <memory>
#include <optional>

using namespace qelm;
using namespace qelm::journeys;

namespace {

constexpr int Members = 20;
constexpr int Days = 40;
constexpr int Rounds = 3;
constexpr int FirstDay = 16000;

QString card(int member)
{
    return QStringLiteral("CARD%1").arg(member, 3, 10, QLatin1Char('0'));
}

QString userId(int member)
{
    return test::guidFor(500 + member);
}

QString clock(int hour, int minute)
{
    return QStringLiteral("%1:%2:00")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// A swipe as the checks compare it: member, day, time, code.
QString key(const QString &user, int day, const QString &time, int code)
{
    return QStringLiteral("%1|%2|%3|%4").arg(user.toUpper()).arg(day).arg(time).arg(code);
}

} // namespace

class tst_ConcurrentWriters : public QObject
{
    Q_OBJECT

private slots:
    void everyWriterAtOnce_data() { test::backendRows(); }
    void everyWriterAtOnce();
};

void tst_ConcurrentWriters::everyWriterAtOnce()
{
    QELM_FETCH_BACKEND();
    Journey journey;
    journey.step(QStringLiteral("A staff database of twenty members"));
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("site"));
    std::unique_ptr<db::Connection> c = test::makeStaffDatabase(location);
    for (int m = 0; m < Members; ++m)
        test::addStaffRow(*c, userId(m), QStringLiteral("Member %1").arg(m), card(m));
    const QString text = test::ScratchDatabases::connectionString(location);
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("LastRtvDB"),
                db::Backend(backend) == db::Backend::SQLite ? location : text);

    ScopedMessageScript script;
    clsRtvCore recorder;
    recorder.setCurCNNString(text);
    // What is stored is the point here, not how long one swipe may wait.
    modRtvCore::connection().setWriterWait(SwipeFileImport::writerWaitMs);
    fennix::SwipeSaver saver;

    QMap<QString, int> expected;
    QTemporaryDir dir;
    for (int round = 0; round < Rounds; ++round) {
        journey.step(QStringLiteral("Round %1: every writer at once").arg(round + 1));
        const int first = FirstDay + round * Days;
        QByteArray ins = SyncFileWriter::headerBytes();
        QByteArray outs = SyncFileWriter::headerBytes();
        QByteArray lunches = SyncFileWriter::headerBytes();
        for (int day = first; day < first + Days; ++day) {
            for (int m = 0; m < Members; ++m) {
                ins += SyncFileWriter::lineBytes({card(m), day, clock(8, m), 1});
                outs += SyncFileWriter::lineBytes({card(m), day, clock(17, m), 2});
                expected.insert(key(userId(m), day, clock(8, m), 1), 1);
                expected.insert(key(userId(m), day, clock(17, m), 2), 1);
                if (day < first + 10) {
                    lunches += SyncFileWriter::lineBytes({card(m), day, clock(12, 30), 1});
                    expected.insert(key(userId(m), day, clock(12, 30), 1), 1);
                }
                if (day < first + 5)
                    expected.insert(key(userId(m), day, clock(12, 0), 2), 1);
            }
        }
        const QString insFile = dir.filePath(QStringLiteral("ins-%1.sync").arg(round));
        const QString outsFile = dir.filePath(QStringLiteral("outs-%1.sync").arg(round));
        test::writeBytes(insFile, ins);
        test::writeBytes(outsFile, outs);

        // Two PCs import the same file, a third the outs of the same days.
        QProcess runs[3];
        const QString files[3] = {insFile, insFile, outsFile};
        for (int i = 0; i < 3; ++i)
            runs[i].start(suiteProgram(QStringLiteral("Rotavo")), {files[i]});
        for (QProcess &run : runs)
            QVERIFY2(run.waitForStarted(30000), qPrintable(run.errorString()));

        // The synchroniser server saves a received piece on its own thread.
        std::optional<fennix::SaveOutcome> saved;
        saver.save({text, QStringLiteral("pc-4"), QStringLiteral("lunch-%1.sync").arg(round), 0, 1,
                    lunches, {}},
                   this, [&saved](const fennix::SaveOutcome &outcome) { saved = outcome; });

        // The swipe monitor records lunch breaks and swipes the files hold too.
        for (int day = first; day < first + 5; ++day) {
            for (int m = 0; m < Members; ++m) {
                QString swiped = card(m);
                QVERIFY(recorder.NewSwipeRecorded(swiped, 2, day, clock(12, 0)));
                swiped = card(m);
                QVERIFY(recorder.NewSwipeRecorded(swiped, 1, day, clock(8, m)));
            }
        }

        for (QProcess &run : runs) {
            QVERIFY(run.waitForFinished(300000));
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                     run.readAllStandardError().constData());
        }
        QTRY_VERIFY_WITH_TIMEOUT(saved.has_value(), 300000);
        QVERIFY2(saved->saved, qPrintable(saved->failure));
        QCOMPARE(script->texts(), QStringList());
    }

    journey.step(QStringLiteral("One row a member's day, each swipe once"));
    {
        QSqlQuery doubled =
            c->query(QStringLiteral("SELECT UserID, SwipeDate1, COUNT(*) FROM tblRoster "
                                    "GROUP BY UserID, SwipeDate1 HAVING COUNT(*) > 1"));
        QVERIFY2(!doubled.next(), qPrintable(QStringLiteral("%1 on day %2 has %3 rows")
                                                 .arg(doubled.value(0).toString())
                                                 .arg(doubled.value(1).toInt())
                                                 .arg(doubled.value(2).toInt())));
    }
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toInt(),
             Members * Days * Rounds);
    QMap<QString, int> stored;
    QSqlQuery rows = c->query(QStringLiteral("SELECT * FROM tblRoster"));
    while (rows.next()) {
        const QString user = rows.value(QStringLiteral("UserID")).toString();
        for (int n = 1; n <= 50; ++n) {
            const QVariant day = rows.value(QStringLiteral("SwipeDate%1").arg(n));
            if (day.isNull())
                continue;
            ++stored[key(user, day.toInt(),
                         rows.value(QStringLiteral("SwipeTime%1").arg(n)).toString(),
                         rows.value(QStringLiteral("SwipeCode%1").arg(n)).toInt())];
        }
    }
    // Each day: in, out and the lunches of its stretch of the round.
    QCOMPARE(expected.size(), Rounds * Members * (2 * Days + 10 + 5));
    QCOMPARE(stored, expected);
    modRtvCore::closeAll();
}

QELM_TEST_MAIN(tst_ConcurrentWriters)

#include "tst_concurrentwriters.moc"
