#pragma once

#include <QString>
#include <QStringList>

namespace qelm::quillet {

class SqlReport;

// The SQL report file (.lxr): "vantrellexavofile", "noofparams=" + N, the
// parameter lines, "##########", the statement count, one "tablename="
// section per statement and "tablename=endreport", lines ending CR LF, the
// last without one.
class ReportFile
{
public:
    enum class Status {
        Loaded,
        Missing,    // no file at the path
        NotValid,   // the first line is not the magic
        Malformed,  // the magic is right but the rest cannot be read
        Unreadable, // the file cannot be read
    };

    // The file's text; false (and text untouched) when a lookup parameter
    // has no detail row.
    static bool toText(const SqlReport &report, QString *text);
    // SaveReportFile: writes the whole file or nothing. A lookup without a
    // detail row stops before the file is touched ("Error Saving Parameter:
    // Parameter Lookup Info Not Found" in development mode); a write failure
    // is reported. False when nothing was written.
    // A work file (the report's Temp/SQL.lxr) is its owner's alone
    // (privateFileMode), as everything of staff data.
    enum class Access { Shared, Private };
    static bool save(const SqlReport &report, const QString &path, bool devMode,
                     Access access = Access::Shared);

    // Reads text into report, appending to what it holds. A text that is not
    // read whole changes nothing.
    static Status parse(const QString &text, SqlReport &report);
    // LoadReportFile: reads the file at path, appending to report. Wrong
    // magic: "This is not a valid Vantrel Report"; a malformed or unreadable
    // file is reported too; in every failure the report is unchanged.
    // A work file (Access::Private) is read only as a file of its own folder:
    // a link in its place is refused, naming it, and nothing it leads to is
    // read.
    static Status load(const QString &path, SqlReport &report, bool showMessages = true,
                       Access access = Access::Shared);
    // The text of the file at path, read as access says.
    static QString readText(const QString &path, Access access);

    // LoadReportTableNames: the statement names of a work file, never
    // "endreport"; empty when there is no file or it is refused.
    static QStringList statementNames(const QString &path);

    static const QString Magic;        // "vantrellexavofile"
    static const QString NotValidText; // "This is not a valid Vantrel Report"
};

} // namespace qelm::quillet
