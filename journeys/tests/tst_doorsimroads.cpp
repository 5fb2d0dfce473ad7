// Every road by which the programs write what the door simulation keeps its
// account of is a step the simulation drives: the programs' sources (not
// their tests) are read for each place that writes tblRoster or
// tblDoorSettled, gives a card to a member or removes one (tblUsers), calls
// into the roster's writers and the door's marks (RosterWriter, RosterBatch,
// DoorSettled::settle and record) or into a swipe file's import, or makes or
// puts back a backup of the database; each must stand in doorsimroads.h with
// its step, and what that step names must stand in the simulation's sources.
// A writer added later without a step fails here, and so does a road the
// table names that the code no longer has; the few the simulation does not
// drive yet stand apart (pendingRoads), named at each run.

#include "doorsimroads.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include "testmain.h"

using namespace qelm::journeys;

namespace {

// The writers themselves (the roster's, the marks', a swipe file's import):
// every road into them is one of their callers.
bool isWriter(const QString &relative)
{
    static const QSet<QString> writers{QStringLiteral("swipecore/rosterwriter.cpp"),
                                       QStringLiteral("swipecore/rosterbatch.cpp"),
                                       QStringLiteral("swipecore/doorsettled.cpp"),
                                       QStringLiteral("swipecore/swipefileimport.cpp")};
    return writers.contains(relative);
}

bool isProgramSource(const QString &relative)
{
    static const QRegularExpression notProgram(QStringLiteral(
        "(^|/)(tests|bench|fuzz|testsupport)/|^journeys/|^build[^/]*/|^\\."));
    return relative.endsWith(QLatin1String(".cpp")) && !notProgram.match(relative).hasMatch();
}

// What writes, and what calls into a writer; the name a call reaches is the
// last capture, so a function's own definition is not taken for a call.
const QList<QRegularExpression> &roadForms()
{
    static const QList<QRegularExpression> forms{
        QRegularExpression(QStringLiteral(
            "\\b(INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+(tblRoster|tblDoorSettled)\\b")),
        QRegularExpression(
            QStringLiteral("\\bUPDATE\\s+tblUsers\\s+SET\\s+(UserCardIdentifier|UserDeleted)\\b")),
        QRegularExpression(QStringLiteral("\\b(RosterWriter|RosterBatch)\\s+\\w+\\s*\\(")),
        QRegularExpression(QStringLiteral("\\b(DoorSettled::(?:settle|record))\\s*\\(")),
        QRegularExpression(
            QStringLiteral("\\b(SwipeFileImport::(?:run|runPastMarks|runEachLine))\\s*\\(")),
        QRegularExpression(QStringLiteral("\\b(BackupDatabase|RestoreBackup)\\s*\\(")),
    };
    return forms;
}

// The function a line stands in: the nearest definition above it, a line at
// the left margin that opens a parameter list and is no declaration.
QString enclosingFunction(const QStringList &lines, qsizetype at)
{
    static const QRegularExpression definition(
        QStringLiteral("^[A-Za-z_][^;(]*?([A-Za-z_][\\w]*(?:::~?[A-Za-z_]\\w*)*)\\s*\\("));
    static const QRegularExpression notDefinition(
        QStringLiteral("^(namespace|return|class|struct|using|static_assert|template|#)\\b"));
    for (qsizetype i = at; i >= 0; --i) {
        const QString &line = lines.at(i);
        if (line.trimmed().endsWith(QLatin1Char(';')) || notDefinition.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch match = definition.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

struct Found
{
    QString file;
    QString function;
    QString line;
};

QList<Found> roadsInSources(const QDir &source)
{
    QList<Found> found;
    QDirIterator it(source.path(), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        if (!isProgramSource(relative) || isWriter(relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString trimmed = lines.at(i).trimmed();
            if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1Char('*')))
                continue;
            for (const QRegularExpression &form : roadForms()) {
                const QRegularExpressionMatch match = form.match(lines.at(i));
                if (!match.hasMatch())
                    continue;
                const QString function = enclosingFunction(lines, i);
                // A definition of an import is no call of one; the
                // definition of a backup's making or putting back is the
                // place itself.
                const QString called = match.captured(match.lastCapturedIndex());
                if (called.startsWith(QLatin1String("SwipeFileImport::")) && function == called)
                    continue;
                found.append({relative, function, trimmed});
            }
        }
    }
    return found;
}

// The simulation's sources without their comments.
QString simulationCode(const QDir &source)
{
    QString code;
    const QDir tests(source.filePath(QStringLiteral("journeys/tests")));
    for (const QString &name : tests.entryList({QStringLiteral("tst_doorsim.cpp"),
                                                QStringLiteral("doorsim*.h")},
                                               QDir::Files)) {
        if (name == QLatin1String("doorsimroads.h"))
            continue;
        QFile file(tests.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.startsWith(QLatin1String("//")))
                code += line + QLatin1Char('\n');
        }
    }
    return code;
}

} // namespace

class tst_DoorSimRoads : public QObject
{
    Q_OBJECT

private slots:
    void theFormsFindAWriter_data();
    void theFormsFindAWriter();
    void everyRoadIsAStep();
};

void tst_DoorSimRoads::theFormsFindAWriter_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("road");
    QTest::newRow("a roster update") << QStringLiteral("    c.execute(QStringLiteral(\"UPDATE "
                                                       "tblRoster SET %1 = ?\"));")
                                     << true;
    QTest::newRow("a mark made") << QStringLiteral("\"INSERT INTO tblDoorSettled (FileName\"")
                                 << true;
    QTest::newRow("a card given") << QStringLiteral("\"UPDATE tblUsers SET UserCardIdentifier = ?\"")
                                  << true;
    QTest::newRow("a writer made") << QStringLiteral("    RosterWriter writer(connection);") << true;
    QTest::newRow("an import called")
        << QStringLiteral("    return SwipeFileImport::runPastMarks(connection, path);") << true;
    QTest::newRow("a backup put back") << QStringLiteral("    m_restore->RestoreBackup(file);")
                                       << true;
    QTest::newRow("a roster read") << QStringLiteral("\"SELECT * FROM tblRoster\"") << false;
    QTest::newRow("a name update") << QStringLiteral("\"UPDATE tblUsers SET UserFirstName = ?\"")
                                   << false;
}

void tst_DoorSimRoads::theFormsFindAWriter()
{
    QFETCH(QString, code);
    QFETCH(bool, road);
    bool found = false;
    for (const QRegularExpression &form : roadForms())
        found = found || form.match(code).hasMatch();
    QCOMPARE(found, road);
}

void tst_DoorSimRoads::everyRoadIsAStep()
{
    const QDir source(QStringLiteral(QELM_SOURCE_DIR));
    const QList<Found> found = roadsInSources(source);
    QVERIFY2(found.size() > 10, "the programs' sources were not found");
    const QString simulation = simulationCode(source);
    QVERIFY2(simulation.contains(QLatin1String("class Simulation")),
             "the simulation's sources were not found");

    QStringList faults;
    QSet<QString> seen;
    for (const Found &road : found) {
        const QString key = road.file + QLatin1Char(' ') + road.function;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const bool listed = std::any_of(simRoads().cbegin(), simRoads().cend(), [&](const SimRoad &r) {
            return road.file == QLatin1String(r.file) && road.function == QLatin1String(r.function);
        });
        const auto pending =
            std::find_if(pendingRoads().cbegin(), pendingRoads().cend(), [&](const PendingRoad &r) {
                return road.file == QLatin1String(r.file)
                       && road.function == QLatin1String(r.function);
            });
        if (pending != pendingRoads().cend()) {
            if (listed)
                faults << QStringLiteral("%1, %2 is driven now: take it out of pendingRoads()")
                              .arg(road.file, road.function);
            else
                qInfo("%s, %s: no step of the simulation drives it yet (%s)",
                      qPrintable(road.file), qPrintable(road.function), pending->why);
            continue;
        }
        if (!listed)
            faults << QStringLiteral("%1, %2 (%3) writes what the door simulation keeps its "
                                     "account of, and no step of the simulation drives it")
                          .arg(road.file, road.function, road.line);
    }
    for (const SimRoad &road : simRoads()) {
        const QString key = QLatin1String(road.file) + QLatin1Char(' ') + QLatin1String(road.function);
        if (!seen.contains(key))
            faults << QStringLiteral("%1, %2 is listed as a road (%3), but the programs no longer "
                                     "write there: take it out of doorsimroads.h")
                          .arg(QLatin1String(road.file), QLatin1String(road.function),
                               QLatin1String(road.step));
        if (!simulation.contains(QLatin1String(road.drivenBy)))
            faults << QStringLiteral("the step \"%1\" drives %2 through %3, which the "
                                     "simulation's sources do not name")
                          .arg(QLatin1String(road.step), QLatin1String(road.function),
                               QLatin1String(road.drivenBy));
    }
    // Each said whole: QtTest cuts a long message.
    for (const QString &fault : std::as_const(faults))
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 road(s) without a step, named above")
                                              .arg(faults.size())));
}

QELM_TEST_MAIN(tst_DoorSimRoads)

#include "tst_doorsimroads.moc"
