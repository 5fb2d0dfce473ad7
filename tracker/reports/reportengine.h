#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace qelm {

// The report engine as the runner drives it: the report file, the data file
// of the main report and of each sub-report, then the settings that make
// it produce the report. The calls come in this order for every run:
//   reset, setReportFileName, discardSavedData, setSubreportToChange(""),
//   setDataFile(0, db), subreportCount, then per sub-report j
//   setSubreportToChange(subreportName(j)), setDataFile(0, db);
//   setWindowControls(true), setDestination(0), setPrintFileType(0), setAction(1).
class ReportEngine
{
public:
    virtual ~ReportEngine();

    virtual void reset() = 0;
    virtual void setReportFileName(const QString &path) = 0;
    virtual void discardSavedData() = 0;
    virtual void setSubreportToChange(const QString &name) = 0;
    virtual void setDataFile(qint16 index, const QString &path) = 0;
    virtual qint16 subreportCount() = 0;
    virtual QString subreportName(qint16 index) = 0;
    virtual void setWindowControls(bool on) = 0;
    virtual void setDestination(qint32 destination) = 0;
    virtual void setPrintFileType(qint32 type) = 0;
    // 1 produces the report.
    virtual void setAction(qint16 action) = 0;

    // What the runner hands over besides the report database: the staff
    // database it reads (its connection text), its parameters' values, each
    // under the name a layout's parameter is matched by (a list's return
    // field, any other's caption), and the report's title, which names the
    // print job. An engine that reads only the report database takes no
    // notice.
    virtual void setRunnerData(const QString &connectionString, const QStringList &fields,
                               const QVariantList &values, const QString &jobName);

    // Runs the whole sequence for a report file over a report database.
    static void produce(ReportEngine &engine, const QString &reportFile,
                        const QString &databasePath);

    // The engine the runner uses: the report generator's layout renderer,
    // unless a test put another in place.
    using Factory = std::function<std::unique_ptr<ReportEngine>()>;
    static std::unique_ptr<ReportEngine> create();
    static void setFactory(Factory factory);
};

// The report generator (Qelm_Quillet.QuilletOCX, created by its ProgID): it
// opens the layout archive (.kvz) named as the report file and renders it
// onto the current printer, as a job named after the report. The layout's
// SQL reads the report database (its query blocks' tables); the staff tables
// it names that the report database has no table of that name for (its
// look-ups) are copied for the run into a file attached beside it. Its
// parameters take the runner's values by name, so the user is asked once,
// in the runner; one the runner has no value for is taken as the layout
// takes it unanswered (a list's first row). A failure (a query that cannot
// run, a layout that does not open) is raised to the runner.
class QuilletReportEngine : public ReportEngine
{
public:
    static constexpr const char *ProgId = "Qelm_Quillet.QuilletOCX";

    void reset() override;
    void setRunnerData(const QString &connectionString, const QStringList &fields,
                       const QVariantList &values, const QString &jobName) override;
    // The connection text the layout reads: the report database, with the
    // file of look-ups attached beside it when there is one.
    static QString dataConnectionFor(const QString &reportDatabase, const QString &lookups);
    // The tables of the list whose names the SQL holds as words, any case.
    static QStringList namedTables(const QString &sql, const QStringList &tables);
    void setReportFileName(const QString &path) override { m_reportFile = path; }
    void discardSavedData() override {}
    void setSubreportToChange(const QString &) override {}
    void setDataFile(qint16, const QString &path) override { m_database = path; }
    qint16 subreportCount() override { return 0; }
    QString subreportName(qint16) override { return QString(); }
    void setWindowControls(bool) override {}
    void setDestination(qint32) override {}
    void setPrintFileType(qint32) override {}
    void setAction(qint16 action) override;

private:
    // Copies the staff tables the layout's SQL names, and the report
    // database has none of that name for, into a new file (its path in
    // *path) of a work folder that goes with the answer; none when the layout
    // names none.
    std::unique_ptr<QTemporaryDir> copyLookups(QString *path) const;

    QString m_reportFile;
    QString m_database;
    QString m_staffDatabase;
    QString m_jobName;
    QStringList m_fields;
    QVariantList m_values;
};

} // namespace qelm
