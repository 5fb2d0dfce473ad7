/*
 * Writes a report as text and reads it back: a first line that identifies the format, the
 * parameter count and one line for each parameter, a separator, the statement count, then the
 * statements under "tablename=" lines up to an end mark. save() builds the whole text with
 * toText() before it touches the file. load() reads the file and gives the text to parse(), which
 * changes the caller's report only after the whole text has been accepted. Parameters and
 * statements are added to what the report already holds, so the caller must pass an empty report
 * to get the file's content alone.
 */
#include "reportfile.h"

#include "sqlreport.h"

#include "platform/messageservice.h"
#include "platform/core/appfolder.h"
#include "platform/core/textfile.h"
#include "platform/core/wholefile.h"
#include "platform/core/vberror.h"

#include <QFileInfo>

namespace qelm::quillet {

using namespace ParameterLabel;

const QString ReportFile::Magic = QStringLiteral("vantrellexavofile");
const QString ReportFile::NotValidText = QStringLiteral("This is not a valid Vantrel Report");

namespace {

const QString reportfileCrlf = QStringLiteral("\r\n");
const QString reportfileSectionMark = QStringLiteral("tablename=");
const QString reportfileEndName = QStringLiteral("endreport");

// A count as the file writes it: decimal digits, nothing else.
bool reportfileReadCount(const QString &text, int *count)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A sign is refused too, so a count is never negative; toInt then reports a number too large
    // for int.
    for (QChar c : t) {
        if (!c.isDigit())
            return false;
    }
    bool ok = false;
    *count = t.toInt(&ok);
    return ok;
}

QString withCrLf(const QString &text)
{
    QString t = text;
    // Existing pairs are reduced first; otherwise "\r\n" would count as two breaks. "a\r\nb\rc"
    // ends up as "a\r\nb\r\nc".
    t.replace(reportfileCrlf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), reportfileCrlf);
    return t;
}

// One parameter line: "p" + i + "=" + kind + "," + name, a lookup going on
// with Mode, DisplayField, ReturnField and the rest of the line as SQL.
bool reportfileReadParameter(const QString &line, ParameterDef *def)
{
    // "p2=1,Rate" gives kind 1 and the name "Rate". What stands before "=" is not checked, so the
    // order of the lines decides, not their numbers.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    ParamKind kind;
    if (!kindFromDigit(line.mid(eq + 1, 1), &kind))
        return false;
    if (line.mid(eq + 2, 1) != QLatin1String(","))
        return false;
    const QString rest = line.mid(eq + 3);
    def->ParamType = static_cast<int>(kind);
    if (kind != ParamKind::Lookup) {
        def->ParameterName = rest.section(QLatin1Char(','), 0, 0);
        return true;
    }
    // A lookup needs at least five fields, though the last may be empty.
    const QStringList fields = rest.split(QLatin1Char(','));
    if (fields.size() < 5)
        return false;
    def->ParameterName = fields.at(0);
    bool ok = false;
    def->Mode = static_cast<qint16>(fields.at(1).trimmed().toShort(&ok));
    if (!ok)
        return false;
    def->DisplayField = fields.at(2);
    def->ReturnField = fields.at(3);
    // Taken from the unsplit text because SQL may hold commas: in "City,1,Name,Id,select Id, Name
    // from City" everything from "select" on is the SQL.
    def->SQL = rest.section(QLatin1Char(','), 4);
    return true;
}

} // namespace

bool ReportFile::toText(const SqlReport &report, QString *text)
{
    const ParameterModel &params = report.parameters;
    QString t = Magic + reportfileCrlf;
    t += QStringLiteral("noofparams=") + QString::number(params.entries().size()) + reportfileCrlf;
    int i = 0;
    for (const ParameterEntry &entry : params.entries()) {
        ++i;
        // Kind and name come from the label, not from reportParameters(), which modify() leaves as
        // it was; this way the file gets the changed values.
        const ParamKind kind = ParameterKindFromLabel(entry.label);
        t += QLatin1Char('p') + QString::number(i) + QLatin1Char('=')
             + QString::number(static_cast<int>(kind)) + QLatin1Char(',')
             + ParameterNameFromLabel(entry.label);
        if (kind == ParamKind::Lookup) {
            const int row = params.FindLookupDetailRow(entry.key);
            // A lookup without its detail row stops the whole text, and the caller's string is
            // left untouched.
            if (row < 0)
                return false;
            const LookupDetailRow &r = params.lookupRows().at(row);
            t += QLatin1Char(',') + r.lstMode + QLatin1Char(',') + r.lstDisplayField
                 + QLatin1Char(',') + r.lstReturnField + QLatin1Char(',') + r.lstSQL;
        }
        t += reportfileCrlf;
    }
    t += QStringLiteral("##########") + reportfileCrlf;
    t += QString::number(report.statements.size()) + reportfileCrlf;
    for (const ReportStatement &s : report.statements) {
        t += reportfileSectionMark + s.name + reportfileCrlf;
        // A statement read back ends with its line break already; adding
        // another would grow it by a blank line at every save.
        const QString body = withCrLf(s.text);
        t += body;
        if (!body.endsWith(reportfileCrlf))
            t += reportfileCrlf;
    }
    // The end mark has the form of a statement header, so it also closes the last statement's body
    // on reading.
    t += reportfileSectionMark + reportfileEndName;
    *text = t;
    return true;
}

bool ReportFile::save(const SqlReport &report, const QString &path, bool devMode, Access access)
{
    QString text;
    if (!toText(report, &text)) {
        // Only developer mode shows this message; otherwise the false result is the sole sign that
        // nothing was written.
        if (devMode)
            MsgBox(QStringLiteral("Error Saving Parameter: Parameter Lookup Info Not Found"),
                   vbOKOnly);
        return false;
    }
    try {
        if (access == Access::Private)
            writePrivateFile(path, text.toUtf8(), QStringLiteral("ReportFile::save"));
        else
            TextFile::write(path, text);
    } catch (const VbError &e) {
        MsgBox(QStringLiteral("Unable to save the report file: ") + e.text(), vbExclamation);
        return false;
    }
    return true;
}

ReportFile::Status ReportFile::parse(const QString &text, SqlReport &report)
{
    const QStringList lines = TextFile::splitLines(text);
    // The first line must match exactly, including letter case. A mismatch is NotValid, while a
    // fault further down is Malformed, and load() words its messages by that difference.
    if (lines.isEmpty() || lines.at(0) != Magic)
        return Status::NotValid;

    // Read into a copy: a file that breaks off half way adds nothing.
    SqlReport staged = report;
    qsizetype at = 1;
    auto next = [&](QString *line) {
        if (at >= lines.size())
            return false;
        *line = lines.at(at++);
        return true;
    };

    QString line;
    int n = 0;
    // Skips the 11 characters of "noofparams=" without comparing them; a shorter line leaves an
    // empty text, which is refused as a count.
    if (!next(&line) || !reportfileReadCount(line.mid(11), &n))
        return Status::Malformed;
    for (int i = 0; i < n; ++i) {
        ParameterDef def;
        if (!next(&line) || !reportfileReadParameter(line, &def))
            return Status::Malformed;
        // append() gives each parameter a fresh key, so those read here do not clash with entries
        // already in the report.
        staged.parameters.append(def);
    }
    int m = 0;
    // The first next() passes over the separator line, whatever it holds; the second fetches the
    // statement count.
    if (!next(&line) || !next(&line) || !reportfileReadCount(line, &m))
        return Status::Malformed;

    // From here on, line holds a header not yet handled whenever more is true. The loop ends at
    // the count, at the end mark or when the lines run out, so a text with fewer statements than
    // announced still loads.
    bool more = next(&line);
    for (int k = 0; k < m && more; ++k) {
        if (!line.startsWith(reportfileSectionMark))
            return Status::Malformed;
        const QString name = line.mid(reportfileSectionMark.size());
        if (name == reportfileEndName)
            break;
        QString body;
        more = next(&line);
        // The body runs to the next line that starts with "tablename=", and blank lines inside it
        // are kept. Each line gets its break back, the last one included.
        while (more && !line.startsWith(reportfileSectionMark)) {
            body += line + reportfileCrlf;
            more = next(&line);
        }
        staged.AddStatement(name, body);
    }
    report = std::move(staged);
    return Status::Loaded;
}

QString ReportFile::readText(const QString &path, Access access)
{
    if (access == Access::Shared)
        return TextFile::read(path);
    return TextFile::decode(readPrivateFile(path, QStringLiteral("ReportFile::load")));
}

ReportFile::Status ReportFile::load(const QString &path, SqlReport &report, bool showMessages,
                                    Access access)
{
    const QFileInfo there(path);
    // exists() follows a link, so one whose target is gone counts as absent. With private access
    // such a link goes on to the read instead of being reported as Missing.
    if (!there.exists() && !(access == Access::Private && there.isSymLink()))
        return Status::Missing;
    QString text;
    try {
        text = readText(path, access);
    } catch (const VbError &e) {
        if (showMessages)
            MsgBox(QStringLiteral("Unable to read the report file: ") + e.text(), vbExclamation);
        return Status::Unreadable;
    }
    // The status is returned whether or not messages are shown, so a silent caller can still tell
    // the failures apart.
    const Status status = parse(text, report);
    if (showMessages && status == Status::NotValid)
        MsgBox(NotValidText, vbInformation | vbOKOnly);
    else if (showMessages && status == Status::Malformed)
        MsgBox(NotValidText + QStringLiteral(": the file is damaged or cut short."),
               vbInformation | vbOKOnly);
    return status;
}

QStringList ReportFile::statementNames(const QString &path)
{
    QStringList names;
    if (!QFileInfo::exists(path))
        return names;
    try {
        const QStringList lines = TextFile::splitLines(readText(path, Access::Private));
        // Starts after the first line, which is not compared with Magic here. The names come in
        // file order, with repeated ones kept.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (line.startsWith(reportfileSectionMark)
                && line.mid(reportfileSectionMark.size()) != reportfileEndName)
                names.append(line.mid(reportfileSectionMark.size()));
        }
    } catch (const VbError &) {
        // An unreadable file lists nothing, as a missing one does.
    }
    return names;
}

} // namespace qelm::quillet
