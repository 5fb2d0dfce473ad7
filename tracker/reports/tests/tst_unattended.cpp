// The reports in a run nobody watches (QELM_UNATTENDED): every modal window
// answers at once, the report bridge's prompt included, and a report file
// that cannot be loaded is tried once more and then given up.

#include "ctlreporter.h"
#include "frmprintoptions.h"
#include "frmrawreportpreview.h"
#include "tracker/reports/frmreportparameters.h"
#include "frmreportpreview.h"
#include "reportsfixture.h"

#include "modalwalk.h"

#include "platform/core/componentregistry.h"
#include "platform/core/latebound.h"
#include "platform/core/programlog.h"
#include "platform/core/unattendedmessageservice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace reportstest;

namespace {

// One parameter of a report layout, as the generator hands it over.
class LayoutParameter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint16 ParamType MEMBER type)
    Q_PROPERTY(QString ParameterName MEMBER name)
    Q_PROPERTY(QString ReturnField MEMBER field)

public:
    qint16 type = 1;
    QString name = QStringLiteral("Minimum hours");
    QString field = QStringLiteral("Hours");
};

// Stands in for the report generator on the bridge's late-bound road: opening
// a layout raises ProcessorSending, GenerateOutput records what it was given.
class Generator : public QObject
{
    Q_OBJECT

public:
    LayoutParameter parameter;
    QVariantList rendered;

    Q_INVOKABLE void OpenLayout(const QString &)
    {
        QVariant parameters = QVariantList{QVariant::fromValue<QObject *>(&parameter)};
        emit ProcessorSending(parameters);
    }
    Q_INVOKABLE QString GenerateOutput(QObject *)
    {
        rendered = property("ParamValueCollection").toList();
        return QString();
    }

signals:
    void ProcessorSending(QVariant &ParamStringCollection);
};

// The unattended service of a run, with QELM_ANSWERS as given.
class UnattendedRun
{
public:
    explicit UnattendedRun(const QByteArray &answers = {})
    {
        qputenv("QELM_ANSWERS", answers);
        m_previous = setMessageService(std::make_unique<UnattendedMessageService>());
        qunsetenv("QELM_ANSWERS");
        QFile::remove(programLogPath());
    }
    ~UnattendedRun() { setMessageService(std::move(m_previous)); }
    QStringList logLines(const QString &start) const
    {
        QStringList lines;
        const QString log = QString::fromUtf8(test::fileBytes(programLogPath()));
        for (const QString &line : log.split(QLatin1Char('\n')))
            if (line.contains(start))
                lines << line;
        return lines;
    }

private:
    std::unique_ptr<MessageService> m_previous;
};

} // namespace

class TstUnattended : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAnswersUnattended()
    {
        test::walkModalWindows(test::windowsMadeBare<frmPrintOptions, frmRawReportPreview,
                                                     frmReportParameters, frmReportPreview>());
    }

    void theBridgesPromptAnswersFromTheRun()
    {
        std::unique_ptr<QObject> bridge(
            CreateObject(QStringLiteral("Qelm_Rotavo.QuilletProcessor")));
        QVERIFY(bridge);
        Generator generator;
        CallByName(bridge.get(), QStringLiteral("mvarRptGen"), CallType::Set,
                   {QVariant::fromValue<QObject *>(&generator)});
        {
            // Nobody answers: the prompt's default, Cancel, and nothing is rendered.
            UnattendedRun run;
            CallByName(bridge.get(), QStringLiteral("PrintReport"), CallType::Method,
                       {QStringLiteral("hours.kvz"), QVariant::fromValue<QObject *>(nullptr)});
            QVERIFY(generator.rendered.isEmpty());
            QCOMPARE(run.logLines(QStringLiteral("DLG|Window|")).size(), 1);
            QVERIFY(run.logLines(QStringLiteral("DLG|Window|"))
                        .first()
                        .endsWith(QStringLiteral("|qelm::frmReportParameters: Cancel")));
        }
        {
            // "ok" in QELM_ANSWERS takes the prompt's own OK with its value.
            UnattendedRun run("ok");
            CallByName(bridge.get(), QStringLiteral("PrintReport"), CallType::Method,
                       {QStringLiteral("hours.kvz"), QVariant::fromValue<QObject *>(nullptr)});
            QCOMPARE(generator.rendered, QVariantList{0});
            QVERIFY(run.logLines(QStringLiteral("DLG|Window|"))
                        .first()
                        .endsWith(QStringLiteral(": OK")));
        }
    }

    void aBrokenReportIsTriedOnceMoreThenGivenUp()
    {
        StaffDatabase db;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.rvr"));
        QStringList lines{QStringLiteral("rtvlexavofile"), QStringLiteral("Output="),
                          QStringLiteral("Parameters=11")};
        for (int i = 1; i <= 11; ++i)
            lines << QStringLiteral("p%1=1,P%1,UserRealName,,tblUsers").arg(i);
        test::writeBytes(path, lines.join(QStringLiteral("\r\n")).toUtf8());
        std::unique_ptr<QObject> made(CreateObject(QStringLiteral("Qelm_Rotavo.ctlReporter")));
        auto *runner = qobject_cast<ctlReporter *>(made.get());
        QVERIFY(runner);
        runner->setConnectionString(db.connectionString());
        UnattendedRun run;
        QVERIFY(!runner->LoadReport(path));
        // The question asked twice: Retry by default once, then Cancel.
        QCOMPARE(run.logLines(QStringLiteral("MSG|Critical|Rotavo|Error 9")).size(), 2);
    }
};

QELM_TEST_MAIN(TstUnattended)
#include "tst_unattended.moc"
