#include "reportengine.h"

#include "reportdatabase.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connectionobject.h"
#include "platform/core/latebound.h"
#include "platform/printersurface.h"
#include "platform/surfaceobject.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/usersql.h"
#include "platform/core/zipreader.h"
#include "platform/toolbox/processfolder.h"
#include "platform/core/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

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
                                               const QString &lookups)
{
    QString text = db::ConnectionString::forFile(reportDatabase);
    if (!lookups.isEmpty())
        text += QStringLiteral(";Attach=") + db::ConnectionString::quoted(lookups);
    return text;
}

QStringList QuilletReportEngine::namedTables(const QString &sql, const QStringList &tables)
{
    QStringList named;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString &table : tables) {
        if (!plain.match(table).hasMatch())
            continue;
        const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])")
                                          .arg(QRegularExpression::escape(table)),
                                      QRegularExpression::CaseInsensitiveOption);
        if (word.match(sql).hasMatch())
            named.append(table);
    }
    return named;
}

std::unique_ptr<QTemporaryDir> QuilletReportEngine::copyLookups(QString *path) const
{
    if (m_staffDatabase.isEmpty())
        return nullptr;
    QString sql;
    try {
        ZipReader layout(m_reportFile);
        sql = QString::fromUtf8(layout.readEntry(QStringLiteral("sql.lxr")));
    } catch (const VbError &) {
        return nullptr; // the generator says what is wrong with the layout
    }
    QSet<QString> own;
    {
        db::UserSql report(db::ConnectionString::forFile(m_database));
        for (const db::CatalogueTable &t : report.tables())
            own.insert(t.name.toLower());
    }
    db::UserSql staff(m_staffDatabase);
    QStringList candidates;
    for (const db::CatalogueTable &t : staff.tables()) {
        if (!own.contains(t.name.toLower()))
            candidates.append(t.name);
    }
    const QStringList named = namedTables(sql, candidates);
    if (named.isEmpty())
        return nullptr;
    std::unique_ptr<QTemporaryDir> folder = ProcessFolder::workFolder(QStringLiteral("lookups"));
    *path = folder->filePath(QStringLiteral("lookups.mdb"));
    std::unique_ptr<db::Connection> out(db::Connection::createSqliteFile(*path));
    for (const QString &table : named)
        ReportDatabase::writeTable(*out, table,
                                   staff.run(QStringLiteral("SELECT * FROM [%1]").arg(table)));
    return folder;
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
    // generator that holds it. The staff tables the layout names that the
    // report database has no table of that name for (its look-ups: lists of
    // departments and the like) are copied for the run into a file attached
    // beside it, whichever server the staff database is on; the copy goes
    // with the run.
    QString lookups;
    const std::unique_ptr<QTemporaryDir> lookupFolder = copyLookups(&lookups);
    ConnectionObject data;
    data.Open(dataConnectionFor(m_database, lookups));
    std::unique_ptr<QObject> generator(ComponentRegistry::instance().create(progId));
    generator->setProperty("RepDataConnection", QVariant::fromValue<QObject *>(&data));
    // A failure reaches the runner, which says it once with its "Try again".
    generator->setProperty("HostTakesFailures", true);
    // The layout's working files (Temp/SQL.lxr, Temp/Data.cnn) serve this run
    // alone: they go with it, whatever its end.
    const auto dropWorkingFiles = qScopeGuard([&generator] {
        try {
            CallByName(generator.get(), QStringLiteral("NewLayout"), CallType::Method, {});
        } catch (const std::exception &) {
            // The next layout opened replaces them.
        }
    });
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
