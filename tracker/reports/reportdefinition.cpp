/*
 * Reads a report-definition file into lines and picks its parts out by position. The order of
 * calls matters: readHeader stores the lines, readParamCount sets ParamCount, and readParam,
 * plainSql and LoadTableInfo work from these. With N parameters, their lines are 3 to N+2 counted
 * from 0, and the SQL or the extended layout starts at N+4. Malformed input is raised as a VbError
 * with a Visual Basic error number.
 */
#include "reportdefinition.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qelm {

namespace {

const QString reportdefinitionSource = QStringLiteral("ctlReporter::LoadReport");

// Splits at the first delimiter only: "a=b=c" gives "b=c". A text without the delimiter gives an
// empty string.
QString afterFirst(const QString &text, const QString &delimiter)
{
    const qsizetype at = text.indexOf(delimiter);
    return at < 0 ? QString() : text.mid(at + delimiter.size());
}

} // namespace

qint32 reportWholeNumber(const QString &text)
{
    return vb::CLng(QVariant(text.trimmed()));
}

QStringList ReportDefinition::readLines(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw VbError(53, reportdefinitionSource, QStringLiteral("File not found"));
    if (!file.open(QIODevice::ReadOnly))
        throw VbError(75, reportdefinitionSource, QStringLiteral("Path/File access error"));
    const QByteArray bytes = file.readAll();
    QStringList lines;
    qsizetype start = 0;
    // Each line is decoded by itself, so one line that is not valid UTF-8 does not change how the
    // others are read. Stateless makes a sequence cut off at the line's end count as an error too.
    const auto decode = [](const QByteArray &raw) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(raw);
        if (utf8.hasError()) {
            // Old files are in the ANSI code page.
            QStringDecoder ansi("windows-1252");
            text = ansi.isValid() ? ansi(raw) : QString::fromLatin1(raw);
        }
        return text;
    };
    // CR LF is taken as one line end and blank lines are kept, since later code finds lines by
    // index: "a", CR LF, CR LF, "b" gives "a", "" and "b". A line end at the very end of the file
    // adds no extra line.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << decode(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << decode(bytes.mid(start));
    return lines;
}

void ReportDefinition::clear()
{
    info = ReportInfo();
    m_lines.clear();
}

QString ReportDefinition::line(int index) const
{
    if (index < 0 || index >= m_lines.size())
        throw VbError(9, reportdefinitionSource, QStringLiteral("Subscript out of range"));
    return m_lines.at(index);
}

bool ReportDefinition::readHeader(const QStringList &lines)
{
    m_lines = lines;
    // value() gives an empty string for an empty file, which is then refused with false; line()
    // would raise error 9.
    const QString magic = m_lines.value(0);
    if (magic != QLatin1String(ReportMagic) && magic != QLatin1String(CommandListMagic))
        return false;
    IsCommandList = magic == QLatin1String(CommandListMagic);
    const QString output = afterFirst(line(1), QStringLiteral("="));
    info.IsOutputReport = !output.trimmed().isEmpty();
    info.IsWordMerge = output.contains(QLatin1String("word"), Qt::CaseInsensitive);
    info.IsHtmlTemplate = output.contains(QLatin1String("HTML"), Qt::CaseInsensitive);
    return true;
}

void ReportDefinition::readParamCount()
{
    const qint32 count = reportWholeNumber(afterFirst(line(2), QStringLiteral("=")));
    // A negative count would index the statement lines before the file's start.
    if (count < 0) {
        ParamCount = 0;
        throw VbError(9, reportdefinitionSource, QStringLiteral("Subscript out of range"));
    }
    ParamCount = count;
}

void ReportDefinition::readParam(int i)
{
    if (i > MaxParams || i < 1)
        throw VbError(9, reportdefinitionSource, QStringLiteral("Subscript out of range"));
    Params[i] = ParseParameterLine(line(i + 2));
}

// Takes the fields after "=" in file order, where ReturnField comes before TableName.
// "p=3,Client,Name,ID,clients" gives kind 3, caption Client, display Name, return ID and table
// clients. The kind and the caption must each be followed by a comma, while the last three may be
// missing and stay empty. A field cannot itself contain a comma.
ReportParam ReportDefinition::ParseParameterLine(const QString &text)
{
    ReportParam p;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        throw VbError(5, reportdefinitionSource,
                      QStringLiteral("Invalid procedure call or argument"));
    QString rest = text.mid(eq + 1);
    const auto take = [&rest](bool required) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            if (required)
                throw VbError(5, reportdefinitionSource,
                              QStringLiteral("Invalid procedure call or argument"));
            const QString all = rest;
            rest.clear();
            return all;
        }
        const QString field = rest.left(comma);
        rest = rest.mid(comma + 1);
        return field;
    };
    p.ParamKind = reportWholeNumber(take(true));
    p.Caption = take(true);
    p.DisplayField = take(false);
    p.ReturnField = take(false);
    p.TableName = take(false);
    return p;
}

QString ReportDefinition::plainSql() const
{
    QString sql;
    for (qsizetype i = qsizetype(qMax(ParamCount, 0)) + 4; i < m_lines.size(); ++i)
        sql += m_lines.at(i) + QLatin1Char(' ');
    return sql;
}

void ReportDefinition::LoadTableInfo()
{
    const int n = ParamCount;
    info.OutputDocument = line(n + 4);
    info.QueryCount = reportWholeNumber(line(n + 5));
    for (QueryInfo &q : info.Queries)
        q = QueryInfo();
    const auto isHeader = [](const QString &text) {
        return text.left(10) == QLatin1String("tablename=");
    };
    int blocks = 0;
    int i = n + 7;
    while (i < m_lines.size()) {
        const QString name = afterFirst(m_lines.at(i), QStringLiteral("="));
        // Looked for only where a block begins, and later blocks begin at a "tablename=" line. An
        // "endreport" line without that prefix inside a block is added to its SQL.
        if (name == QLatin1String("endreport"))
            break;
        const int slot = ++blocks;
        // Blocks past the last slot are still read through but not stored.
        if (slot <= ReportInfo::MaxQueries) {
            info.Queries[slot].TableName = name;
            info.Queries[slot].SQL = QStringLiteral(" ");
        }
        ++i;
        while (i < m_lines.size() && !isHeader(m_lines.at(i))) {
            if (slot <= ReportInfo::MaxQueries)
                info.Queries[slot].SQL += m_lines.at(i) + QLatin1Char(' ');
            ++i;
        }
    }
    if (IsCommandList && info.QueryCount > ReportInfo::MaxQueries)
        throw VbError(9, reportdefinitionSource, QStringLiteral("Subscript out of range"));
}

} // namespace qelm
