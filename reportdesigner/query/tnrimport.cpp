/*
 * Reads a line-based report file into an SqlReport: a magic line, a short header, the parameters,
 * then the named statement sections. The parameters have to come first because placeholders in the
 * sections are replaced by the labels of the entries already added. Parsing fills a separate
 * report that replaces the caller's only on success, and importWithDialog merely puts the choice
 * of a file in front of import.
 */
#include "tnrimport.h"

#include "sqlreport.h"

#include "platform/messageservice.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"

#include <QFileInfo>

namespace qelm::quillet {

using namespace ParameterLabel;

const QString TnrImport::Magic = QStringLiteral("tndmlexavofile");
const QString TnrImport::NotValidText = QStringLiteral("This is not a valid Tindral Report");

namespace {

const QString sectionMark = QStringLiteral("tablename=");

// Refuses empty text, text that is not a whole number, and negative counts; zero is allowed.
bool readCount(const QString &text, int *count)
{
    bool ok = false;
    *count = text.trimmed().toInt(&ok);
    return ok && *count >= 0;
}

// "p" + i + "=" + kind + "," + name; a lookup goes on with DisplayField,
// ReturnField and the table (the rest of the line).
bool readParameter(const QString &line, ParameterDef *def)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    // Gets its value from kindFromDigit before any use. A line too short for the kind and its
    // comma yields empty pieces from mid and is refused.
    ParamKind kind;
    if (!kindFromDigit(line.mid(eq + 1, 1), &kind) || line.mid(eq + 2, 1) != QLatin1String(","))
        return false;
    const QString rest = line.mid(eq + 3);
    def->ParamType = static_cast<int>(kind);
    def->ParameterName = rest.section(QLatin1Char(','), 0, 0);
    if (kind != ParamKind::Lookup)
        return true;
    // Three commas separate the four fields. The last keeps any further commas, so after the kind
    // "Client,Name,Id,Clients" gives SELECT * FROM Clients.
    if (rest.count(QLatin1Char(',')) < 3)
        return false;
    def->Mode = 1;
    def->DisplayField = rest.section(QLatin1Char(','), 1, 1);
    def->ReturnField = rest.section(QLatin1Char(','), 2, 2);
    def->SQL = QStringLiteral("SELECT * FROM ") + rest.section(QLatin1Char(','), 3);
    return true;
}

ReportFile::Status parse(const QStringList &lines, SqlReport &report)
{
    if (lines.isEmpty() || lines.at(0) != TnrImport::Magic)
        return ReportFile::Status::NotValid;
    qsizetype at = 1;
    // Answers false once the lines run out, which lets each required line be fetched and checked
    // in one condition.
    auto next = [&](QString *line) {
        if (at >= lines.size())
            return false;
        *line = lines.at(at++);
        return true;
    };
    QString line;
    if (!next(&line) || !line.contains(QLatin1Char('=')))
        return ReportFile::Status::Malformed;
    const QString s = line.section(QLatin1Char('='), -1);
    int n = 0;
    // The count starts after the first 11 characters; a shorter line leaves empty text and is
    // malformed.
    if (!next(&line) || !readCount(line.mid(11), &n))
        return ReportFile::Status::Malformed;
    for (int i = 0; i < n; ++i) {
        ParameterDef def;
        if (!next(&line) || !readParameter(line, &def))
            return ReportFile::Status::Malformed;
        report.parameters.append(def);
    }
    int m = 1;
    if (!next(&line))
        return ReportFile::Status::Malformed;
    // With a blank header value there is exactly one section to read. Otherwise the third line
    // after the parameters holds the section count and the fourth is skipped.
    if (!s.trimmed().isEmpty()) {
        if (!next(&line) || !next(&line) || !readCount(line, &m) || !next(&line))
            return ReportFile::Status::Malformed;
    }

    const QList<ParameterEntry> &entries = report.parameters.entries();
    // From here on running out of lines is no error: the sections read so far count as loaded.
    bool more = next(&line);
    QString name;
    for (int k = 0; k < m && more; ++k) {
        if (line.startsWith(sectionMark)) {
            name = line.mid(sectionMark.size());
            if (name == QLatin1String("endreport"))
                break;
            more = next(&line);
        }
        QString body;
        // Stops on the next section mark without consuming it, so the following round takes its
        // name from that line. Text ahead of the first mark forms a section without a name.
        while (more && !line.startsWith(sectionMark)) {
            // Higher numbers first, so that %v#p1% never eats into %v#p12%.
            for (qsizetype e = entries.size(); e >= 1; --e) {
                // Placeholders count from 1 and the entries from 0, so %v#p2% takes the label of
                // entry 1. A number beyond the last parameter stays as written.
                line.replace(QStringLiteral("%v#p") + QString::number(e) + QLatin1Char('%'),
                             entries.at(e - 1).label, Qt::CaseInsensitive);
            }
            body += line + QStringLiteral("\r\n");
            more = next(&line);
        }
        report.AddStatement(name.isEmpty() ? QStringLiteral("ReportDetails") : name, body);
    }
    return ReportFile::Status::Loaded;
}

} // namespace

ReportFile::Status TnrImport::import(const QString &path, SqlReport &report, bool showMessages)
{
    // Emptied before the file is touched, so a failed read also leaves no old content behind.
    report.clear();
    QStringList lines;
    try {
        lines = TextFile::readLines(path);
    } catch (const VbError &e) {
        if (showMessages)
            MsgBox(QStringLiteral("Unable to read the report file: ") + e.text(), vbExclamation);
        return QFileInfo::exists(path) ? ReportFile::Status::Unreadable
                                       : ReportFile::Status::Missing;
    }
    // Parameters parsed before an error was met stay in this copy and never reach the caller.
    SqlReport staged;
    const ReportFile::Status status = parse(lines, staged);
    if (status == ReportFile::Status::Loaded) {
        report = std::move(staged);
    } else if (showMessages) {
        MsgBox(status == ReportFile::Status::NotValid
                   ? NotValidText
                   : NotValidText + QStringLiteral(": the file is damaged or cut short."),
               vbInformation | vbOKOnly);
    }
    return status;
}

bool TnrImport::importWithDialog(SqlReport &report)
{
    // Comes before the dialog, so cancelling the choice leaves the report empty as well.
    report.clear();
    FileDialogRequest request;
    request.filter = QStringLiteral("Tindral Report (*.tnr)");
    const QString path = messages().openFileName(request);
    if (path.isEmpty())
        return false;
    return import(path, report) == ReportFile::Status::Loaded;
}

} // namespace qelm::quillet
