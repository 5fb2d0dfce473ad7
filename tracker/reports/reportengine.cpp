#include "reportengine.h"

#include "reportdatabase.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionobject.h"
#include "platform/core/latebound.h"
#include "platform/printersurface.h"
#include "platform/surfaceobject.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <QMetaObject>

namespace qelm {

namespace {

ReportEngine::Factory &factory()
{
    static ReportEngine::Factory installed;
    return installed;
}

} // namespace

ReportEngine::~ReportEngine() = default;

void ReportEngine::setRunnerData(const QString &, const QStringList &, const QVariantList &,
                                 const QString &)
{
}

void ReportEngine::produce(ReportEngine &engine, const QString &reportFile,
                           const QString &databasePath)
{
    engine.reset();
    engine.setReportFileName(reportFile);
    engine.discardSavedData();
    engine.setSubreportToChange(QString());
    engine.setDataFile(0, databasePath);
    const qint16 n = engine.subreportCount();
    for (qint16 j = 0; j < n; ++j) {
        engine.setSubreportToChange(engine.subreportName(j));
        engine.setDataFile(0, databasePath);
    }
    QCoreApplication::processEvents();
    engine.setWindowControls(true);
    engine.setDestination(0);
    engine.setPrintFileType(0);
    engine.setAction(1);
}

std::unique_ptr<ReportEngine> ReportEngine::create()
{
    if (factory())
        return factory()();
    return std::make_unique<QuilletReportEngine>();
}

void ReportEngine::setFactory(Factory installed)
{
    factory() = std::move(installed);
}

void QuilletReportEngine::reset()
{
    m_reportFile.clear();
    m_database.clear();
}

void QuilletReportEngine::setRunnerData(const QString &connectionString, const QStringList &fields,
                                        const QVariantList &values, const QString &jobName)
{
    m_staffDatabase = connectionString;
    m_jobName = jobName;
    m_fields = fields;
    m_values = values;
}

QString QuilletReportEngine::dataConnectionFor(const QString &reportDatabase,
                                               const QString &staffDatabase)
{
    QString text = db::ConnectionString::forFile(reportDatabase);
    if (staffDatabase.isEmpty())
        return text;
    const db::ConnectionString staff = db::ConnectionString::parse(staffDatabase);
    if (staff.backend() == db::Backend::SQLite && !staff.dataSource().isEmpty())
        text += QStringLiteral(";Attach=") + db::ConnectionString::quoted(staff.dataSource());
    return text;
}

void QuilletReportEngine::setAction(qint16 action)
{
    if (action != 1)
        return;
    const QString progId = QLatin1String(ProgId);
    if (!ComponentRegistry::instance().metaObject(progId))
        throw VbError(429, QStringLiteral("ctlReporter::RunReport"),
                      QStringLiteral("The report generator (%1) is not in this build, so "
                                     "report-engine output cannot be made.")
                          .arg(progId));
    // The layout reads the report database, handed over as the platform's
    // connection object, as a host of the generator does; it outlives the
    // generator that holds it. The staff database is attached beside it, so
    // a layout's look-ups (its lists of departments and the like) read the
    // staff tables the report database has no table for.
    ConnectionObject data;
    data.Open(dataConnectionFor(m_database, m_staffDatabase));
    std::unique_ptr<QObject> generator(ComponentRegistry::instance().create(progId));
    generator->setProperty("RepDataConnection", QVariant::fromValue<QObject *>(&data));
    // A failure reaches the runner, which says it once with its "Try again".
    generator->setProperty("HostTakesFailures", true);
    CallByName(generator.get(), QStringLiteral("OpenLayout"), CallType::Method, {m_reportFile});
    if (generator->property("curOpenFile").toString() != m_reportFile)
        throw VbError(vberr::InvalidFileFormat, QStringLiteral("ctlReporter::RunReport"),
                      QStringLiteral("The report layout %1 could not be opened.")
                          .arg(QDir::toNativeSeparators(m_reportFile)));
    // As the report bridge answers the layout's request: the names and the
    // values, position for position.
    CallByName(generator.get(), QStringLiteral("ParamFieldCollection"), CallType::Let,
               {QVariant(m_fields)});
    CallByName(generator.get(), QStringLiteral("ParamValueCollection"), CallType::Let,
               {QVariant(m_values)});
    std::unique_ptr<PrinterSurface> printer = PrinterSurface::currentPrinter(
        m_jobName.isEmpty() ? QFileInfo(m_reportFile).completeBaseName() : m_jobName);
    SurfaceObject destination(printer.get());
    CallByName(generator.get(), QStringLiteral("GenerateOutput"), CallType::Method,
               {QVariant::fromValue<QObject *>(&destination)});
    if (!printer->endDoc())
        throw VbError(printer->errorNumber(), QStringLiteral("ctlReporter::RunReport"),
                      printer->errorString());
}

} // namespace qelm
