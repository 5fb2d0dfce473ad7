// Unattended runs, as a script or a scheduled job starts them: each ends by
// itself within seconds, with the exit status and the log lines the README
// gives, whatever the file it was handed.
#include "journey.h"
#include "sitefixture.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/unattendedmessageservice.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include "testmain.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace qelm;
using namespace qelm::journeys;

namespace {

// The seconds an unattended run may take on a site of this size. A run that
// waits for somebody never ends at all; the limit is wide so that a loaded
// machine or a sanitizer build is not taken for one.
constexpr int EndWithinMs = 60000;

// The helper run of the report journey: the report runner created by its
// ProgID, as a scheduled job's host creates it, prints the report it is given.
int runReportUnattended(const QString &report, const QString &connection)
{
    std::unique_ptr<QObject> runner(CreateObject(QStringLiteral("Qelm_Rotavo.ctlReporter")));
    if (!runner)
        return 2;
    runner->setProperty("ConnectionString", connection);
    const bool printed =
        CallByName(runner.get(), QStringLiteral("LoadReport"), CallType::Method, {report, true})
            .toBool();
    return printed ? 0 : 1;
}

// The unattended reporting point of a host that is told of each message: a
// message box or a window nobody answered means the job did not do its work.
class WatchedUnattendedMessages : public UnattendedMessageService
{
public:
    bool failed = false;

protected:
    void record(const QString &kind, int style, const QString &title, const QString &text,
                const QString &answer) override
    {
        UnattendedMessageService::record(kind, style, title, text, answer);
        if (kind == QLatin1String("MsgBox") || text.endsWith(QLatin1String(": Cancel")))
            failed = true;
    }
};

// The helper run of the layout journey: a scheduled job's host loads the
// tracker control (which opens the site's database) and prints a report
// layout with a parameter through the report bridge, nobody at the screen.
// PrintReport answers nothing, so the host learns of a failure from the
// reporting point (a message said or a prompt left unanswered) or an error
// raised; its exit status is 1 then.
int runLayoutUnattended(const QString &layout, const QString &connectionText)
{
    auto *watched = new WatchedUnattendedMessages;
    setMessageService(std::unique_ptr<MessageService>(watched));
    std::unique_ptr<QObject> control(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    std::unique_ptr<QObject> generator(CreateObject(QStringLiteral("Qelm_Quillet.QuilletOCX")));
    std::unique_ptr<QObject> bridge(CreateObject(QStringLiteral("Qelm_Rotavo.QuilletProcessor")));
    std::unique_ptr<QObject> connection(CreateObject(QStringLiteral("Qelm_Platform.Connection")));
    std::unique_ptr<QObject> printer(CreateObject(QStringLiteral("Qelm_Platform.Printer")));
    if (!control || !generator || !bridge || !connection || !printer)
        return 2;
    try {
        CallByName(control.get(), QStringLiteral("ApplicationPath"), CallType::Let, {appFolder()});
        CallByName(control.get(), QStringLiteral("SetupControl"), CallType::Method);
        CallByName(connection.get(), QStringLiteral("Open"), CallType::Method, {connectionText});
        CallByName(generator.get(), QStringLiteral("rdAppPath"), CallType::Let,
                   {joinPath(appFolder(), QStringLiteral("Reports"))});
        CallByName(generator.get(), QStringLiteral("RepDataConnection"), CallType::Set,
                   {QVariant::fromValue(connection.get())});
        bridge->setProperty("mvarRptGen", QVariant::fromValue(generator.get()));
        CallByName(bridge.get(), QStringLiteral("PrintReport"), CallType::Method,
                   {layout, QVariant::fromValue(printer.get())});
        CallByName(printer.get(), QStringLiteral("EndDoc"), CallType::Method);
    } catch (const VbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return watched->failed ? 1 : 0;
}

// Runs this test program again as a helper with the given environment; the
// helper must end within EndWithinMs. Answers whether it ended, and its
// standard error.
bool runHelper(const QMap<QString, QString> &variables, QProcess &run)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    run.setProcessEnvironment(env);
    run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(test::chosenTest())});
    const bool ended = run.waitForFinished(EndWithinMs);
    if (!ended) {
        run.kill();
        run.waitForFinished();
    }
    return ended;
}

} // namespace

class tst_Unattended : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void syncFileWithOneBadLine();
    void brokenReportDefinition();
    void reportLayoutWithAParameter_data();
    void reportLayoutWithAParameter();

private:
    std::unique_ptr<SiteFixture> m_site;
    QTemporaryDir m_dir;
};

void tst_Unattended::initTestCase()
{
    m_site = std::make_unique<SiteFixture>();
    QVERIFY2(m_site->failure().isEmpty(), qPrintable(m_site->failure()));
}

// Rotavo <file>.sync with one line that is not a swipe: nothing stored,
// exit 1, the bad line named once on standard error and in the log.
void tst_Unattended::syncFileWithOneBadLine()
{
    Journey journey;
    journey.step(QStringLiteral("Rotavo <file>.sync with one bad line"));
    const SiteFixture::Member &member = m_site->member(QStringLiteral("Zoë Ångström"));
    const int day = SiteFixture::dayNumber(QDate(2024, 4, 2));
    const QString sync = m_dir.filePath(QStringLiteral("20240402-1.sync"));
    QFile file(sync);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n"
                              "%1,%2,25:61:00,2\r\n%1,%2,17:00:00,2\r\n")
                   .arg(member.card)
                   .arg(day)
                   .toUtf8());
    file.close();
    const qint64 before =
        m_site->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toLongLong();
    const QString log =
        joinPath(appSubFolder(QStringLiteral("Logs")), QStringLiteral("Rotavo.log"));
    QFile::remove(log);

    QProcess rotavo;
    // As a script or a service runs it: its messages are "MSG|..." lines.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    rotavo.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    rotavo.start(suiteProgram(QStringLiteral("Rotavo")), {sync});
    const bool ended = rotavo.waitForFinished(EndWithinMs);
    if (!ended) {
        rotavo.kill();
        rotavo.waitForFinished();
    }
    QVERIFY2(ended, "Rotavo did not end by itself");

    journey.step(QStringLiteral("Exit status 1, the bad line named, nothing stored"));
    QCOMPARE(rotavo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rotavo.exitCode(), 1);
    const QStringList said = test::messageLines(rotavo.readAllStandardError());
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("MSG|Critical|Rotavo|")),
             qPrintable(said.first()));
    QVERIFY2(said.first().contains(QStringLiteral("Line 4: the time '25:61:00'")),
             qPrintable(said.first()));
    QFile logFile(log);
    QVERIFY2(logFile.open(QIODevice::ReadOnly), qPrintable(log));
    QCOMPARE(test::messageLines(logFile.readAll()), said);
    QCOMPARE(
        m_site->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster")).toLongLong(),
        before);
}

// A report run by a scheduled job, on a report definition cut short: the run
// ends by itself within seconds, says the error (a retry at most) and prints
// nothing.
void tst_Unattended::brokenReportDefinition()
{
    Journey journey;
    journey.step(QStringLiteral("An unattended report run of a broken .rvr"));
    const QString report = m_dir.filePath(QStringLiteral("Weekly Hours.rvr"));
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rtvlexavofile\r\n"); // the rest of the file was lost
    file.close();
    const QString pdfs = m_dir.filePath(QStringLiteral("printed"));
    QDir().mkpath(pdfs);

    QProcess run;
    const bool ended =
        runHelper({{QStringLiteral("QELM_PRINT_PDF"), pdfs},
                   {QStringLiteral("QELM_JOURNEY_REPORT"), report},
                   {QStringLiteral("QELM_JOURNEY_CONNECTION"), m_site->connectionString()}},
                  run);
    const QStringList said = test::messageLines(run.readAllStandardError());
    QVERIFY2(ended, qPrintable(QStringLiteral("still running after %1 s, %2 messages")
                                   .arg(EndWithinMs / 1000)
                                   .arg(said.size())));

    journey.step(QStringLiteral("Exit status, the error said, nothing printed"));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(!said.isEmpty() && said.size() <= 2, qPrintable(said.join(QLatin1Char('\n'))));
    QVERIFY2(said.first().startsWith(QStringLiteral("MSG|Critical|Rotavo|Error 9")),
             qPrintable(said.first()));
    QVERIFY(pdfFiles(pdfs).isEmpty());
}

// A report layout with a lookup parameter printed through the report bridge
// by a job nobody watches: the prompt answered by the job's answer file
// (QELM_ANSWERS) takes the list's first entry, the department first by name,
// and the page lists that department's staff and nobody else. A layout that
// cannot be opened, or a prompt nobody answers, prints nothing and ends the
// run with exit status 1. Every run ends by itself within seconds.
void tst_Unattended::reportLayoutWithAParameter_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    const QString layout = test::dataFile(QStringLiteral("Staff Of A Department.kvz"));
    QTest::newRow("the prompt answered") << layout << QStringLiteral("ok") << 0 << QString();
    QTest::newRow("the prompt unanswered")
        << layout << QString() << 1 << QStringLiteral("frmReportParameters: Cancel");
    QTest::newRow("no such layout")
        << m_dir.filePath(QStringLiteral("Gone.kvz")) << QStringLiteral("ok") << 1
        << QStringLiteral("An error occurred while opening layout file.");
}

void tst_Unattended::reportLayoutWithAParameter()
{
    QFETCH(QString, layout);
    QFETCH(QString, answers);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    Journey journey;
    journey.step(QStringLiteral("An unattended run of ") + QFileInfo(layout).fileName()
                 + QStringLiteral(" through the report bridge"));
    QTemporaryDir pdfs;
    QVERIFY(pdfs.isValid());
    QProcess run;
    const bool ended =
        runHelper({{QStringLiteral("QELM_PRINT_PDF"), pdfs.path()},
                   {QStringLiteral("QELM_ANSWERS"), answers},
                   {QStringLiteral("QELM_JOURNEY_LAYOUT"), layout},
                   {QStringLiteral("QELM_JOURNEY_CONNECTION"), m_site->connectionString()}},
                  run);
    const QString output = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(ended, qPrintable(QStringLiteral("still waiting after %1 s").arg(EndWithinMs / 1000)));

    journey.step(QStringLiteral("The exit status and what the run said"));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1:\n%2").arg(run.exitCode()).arg(output)));
    if (exitCode != 0) {
        QVERIFY2(output.contains(said), qPrintable(output));
        QVERIFY(pdfFiles(pdfs.path()).isEmpty());
        return;
    }

    journey.step(QStringLiteral("The printed page: the staff of the first department by name"));
    QString first;
    QString firstId;
    for (const SiteFixture::Company &company : m_site->companies())
        for (int d = 0; d < company.departmentNames.size(); ++d)
            if (first.isEmpty() || company.departmentNames.at(d) < first) {
                first = company.departmentNames.at(d);
                firstId = company.departmentIds.at(d);
            }
    QStringList expected;
    QStringList others;
    for (const SiteFixture::Member &m : m_site->staff())
        (m.departmentId == firstId ? expected : others).append(m.name);
    // The query orders by name as the database compares texts: byte by byte.
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QVERIFY(expected.size() >= 2);
    const QStringList printed = pdfFiles(pdfs.path());
    QCOMPARE(printed.size(), 1);
    const QString text = pdfText(printed.first());
    QVERIFY2(text.contains(QStringLiteral("Staff of the department")), qPrintable(text));
    qsizetype at = 0;
    for (const QString &name : std::as_const(expected)) {
        const qsizetype found = text.indexOf(name, at);
        QVERIFY2(found >= 0, qPrintable(name + QStringLiteral(" not in order in:\n") + text));
        at = found + name.size();
    }
    for (const QString &name : std::as_const(others))
        QVERIFY2(!text.contains(name), qPrintable(name + QStringLiteral(" printed:\n") + text));
}

static int runUnattendedJourneys(int argc, char **argv)
{
    const QString layout = qEnvironmentVariable("QELM_JOURNEY_LAYOUT");
    if (!layout.isEmpty()) {
        QApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("Rotavo"));
        return runLayoutUnattended(layout, qEnvironmentVariable("QELM_JOURNEY_CONNECTION"));
    }
    const QString report = qEnvironmentVariable("QELM_JOURNEY_REPORT");
    if (!report.isEmpty()) {
        QApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("Rotavo"));
        return runReportUnattended(report, qEnvironmentVariable("QELM_JOURNEY_CONNECTION"));
    }
    QApplication app(argc, argv);
    tst_Unattended test;
    return QTest::qExec(&test, argc, argv);
}
QELM_TEST_REGISTER(runUnattendedJourneys)

#include "tst_unattended.moc"
