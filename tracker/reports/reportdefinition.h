#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm {

// One parameter line of a report-definition file.
struct ReportParam
{
    qint32 ParamKind = 0; // 0 date, 1 and 2 text, 3 lookup list, 4 memo
    QString Caption;
    QString DisplayField;
    QString TableName;
    QString ReturnField;
    QVariant Value; // the current value; empty after loading
};

// One query block of an output report.
struct QueryInfo
{
    QString TableName;
    QString SQL;
};

struct ReportInfo
{
    bool IsOutputReport = false;
    bool IsWordMerge = false;
    bool IsHtmlTemplate = false;
    QString OutputDocument;
    qint32 QueryCount = 0;
    // Slots 0..32; 1..QueryCount are used.
    QList<QueryInfo> Queries = QList<QueryInfo>(MaxQueries + 1);

    static constexpr int MaxQueries = 32;
};

// The in-memory image of a report-definition file (.rvr): which output it
// makes, its parameters and its SQL. No widgets: the runner control builds
// its boxes from this.
//
// Whole numbers in the file may carry blanks and a fraction (rounded halves
// to even); a text that is no number raises error 13.
class ReportDefinition
{
public:
    static constexpr const char *ReportMagic = "rtvlexavofile";
    static constexpr const char *CommandListMagic = "rtvmultiexecutorfile";
    static constexpr int MaxParams = 10;

    // The file's lines; a line ends at CR, CR LF or LF. Raises 53 when the
    // file is missing, 75 when it cannot be read.
    static QStringList readLines(const QString &path);

    // Blanks everything (ClearReport); ParamCount keeps its value.
    void clear();

    // True when line 0 is one of the two magics; sets IsCommandList and the
    // output marks from line 1.
    bool readHeader(const QStringList &lines);
    // Line 2: ParamCount. Raises on a bad or negative number.
    void readParamCount();
    // Parameter i (1-based) from its line. Raises above 10 or on a bad line.
    void readParam(int i);
    // A grid report's SQL: lines N+4 to the last, each followed by a blank.
    QString plainSql() const;
    // The extended layout: OutputDocument, QueryCount and the query blocks.
    void LoadTableInfo();

    static ReportParam ParseParameterLine(const QString &line);

    const QStringList &lines() const { return m_lines; }

    ReportInfo info;
    QList<ReportParam> Params = QList<ReportParam>(MaxParams + 1);
    qint32 ParamCount = 0;
    bool IsCommandList = false;

private:
    QString line(int index) const;
    QStringList m_lines;
};

// Whole number of a report file: blanks allowed, halves to even.
qint32 reportWholeNumber(const QString &text);

} // namespace qelm

Q_DECLARE_METATYPE(qelm::ReportParam)
