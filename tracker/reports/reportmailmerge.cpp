/*
 * Merges a letter, an ODT or DOCX file, with the rows of a report's query and then opens or prints
 * the result. run drives it: it asks the user, runs the query, has merge write one document with a
 * copy of the letter per row, and either opens that document or passes it through convertToPdf to
 * the printer or the PDF folder. merge works on the text of the document's main XML part, where
 * fillOdt and fillDocx replace the merge fields of one copy at a time. Failures are raised as
 * VbError for the caller to show.
 */
#include "reportmailmerge.h"

#include "ctlreporter.h"
#include "recordlookups.h"

#include "platform/messageservice.h"
#include "platform/printersurface.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/core/wholefile.h"
#include "platform/core/zipreader.h"
#include "platform/core/zipwriter.h"
#include "platform/toolbox/processfolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace qelm {

namespace {

const QString reportmailmergeSource = QStringLiteral("ctlReporter::RunReport");

// Holds the function that opens merged letters in place of the desktop; while it is empty, run
// uses QDesktopServices.
ReportMailMerge::Opener &opener()
{
    static ReportMailMerge::Opener installed;
    return installed;
}

// The four entities that toHtmlEscaped writes (&lt; &gt; &amp; &quot;) are predefined in XML too,
// so a value such as "A & B" cannot break the document's markup.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Finds a column by name, ignoring case and spaces around the name asked for. The first match wins
// when two columns share a name, and a name that no column has gives an empty string, so its field
// is blank in the letter.
QString valueOf(const QStringList &columns, const QVariantList &row, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            const QVariant v = row.value(i);
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::Double)
                return vb::CStr(v);
            return modGeneral::NullToEmpty(v);
        }
    }
    return QString();
}

// «Field» markers in text.
QString fillMarkers(QString body, const QStringList &columns, const QVariantList &row)
{
    // The name may not hold angle brackets, so a marker is found only when it stands in one
    // stretch of text with no tags inside it. With Name = Ann, "Dear «Name»," becomes "Dear Ann,".
    static const QRegularExpression marker(QStringLiteral("«([^«»<>]+)»"));
    QString out;
    qsizetype last = 0;
    auto it = marker.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += body.mid(last, m.capturedStart() - last);
        out += escaped(valueOf(columns, row, m.captured(1)));
        last = m.capturedEnd();
    }
    out += body.mid(last);
    return out;
}

// Gives what lies between the end of the first opening tag and the last closing tag, with its
// offsets. For "<w:body><w:p/></w:body>" the offsets are 8 and 14 and the text is "<w:p/>". The
// opening tag is passed without its ">" because it may carry attributes. When nothing is found the
// offsets are left untouched.
QString between(const QString &xml, const QString &openTagStart, const QString &closeTag,
                qsizetype *bodyStart, qsizetype *bodyEnd)
{
    const qsizetype open = xml.indexOf(openTagStart);
    if (open < 0)
        return QString();
    const qsizetype start = xml.indexOf(QLatin1Char('>'), open) + 1;
    const qsizetype end = xml.lastIndexOf(closeTag);
    if (start <= 0 || end < start)
        return QString();
    *bodyStart = start;
    *bodyEnd = end;
    return xml.mid(start, end - start);
}

} // namespace

void ReportMailMerge::setOpener(Opener installed)
{
    opener() = std::move(installed);
}

// Fills one copy of an ODT body: first the database fields, each replaced as a whole element, with
// the sample text it shows, by the plain value, then the typed markers. The text between matches
// is copied unchanged.
QString ReportMailMerge::fillOdt(const QString &body, const QStringList &columns,
                                 const QVariantList &row)
{
    static const QRegularExpression field(
        QStringLiteral("<text:database-display\\b[^>]*text:column-name=\"([^\"]*)\"[^>]*?(?:/"
                       ">|>.*?</text:database-display>)"),
        QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype last = 0;
    auto it = field.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += body.mid(last, m.capturedStart() - last);
        out += escaped(valueOf(columns, row, m.captured(1)));
        last = m.capturedEnd();
    }
    out += body.mid(last);
    return fillMarkers(out, columns, row);
}

// Fills one copy of a DOCX body in three steps: simple fields, complex fields, typed markers. A
// field becomes a run of its own with the value as text, so formatting set inside the field is not
// carried over.
QString ReportMailMerge::fillDocx(const QString &body, const QStringList &columns,
                                  const QVariantList &row)
{
    // xml:space="preserve" keeps spaces at the start or end of a value, which Word would otherwise
    // drop. The text must already be escaped.
    const auto run = [](const QString &text) {
        return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text);
    };
    QString xml = body;
    // Simple fields.
    static const QRegularExpression simple(
        QStringLiteral("<w:fldSimple\\b[^>]*w:instr=\"\\s*MERGEFIELD\\s+\"?([^\"\\s\\\\]+)[^>]*?(?:"
                       "/>|>.*?</w:fldSimple>)"),
        QRegularExpression::DotMatchesEverythingOption);
    {
        QString out;
        qsizetype last = 0;
        auto it = simple.globalMatch(xml);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += xml.mid(last, m.capturedStart() - last);
            out += run(escaped(valueOf(columns, row, m.captured(1))));
            last = m.capturedEnd();
        }
        out += xml.mid(last);
        xml = out;
    }
    // Complex fields: begin, instruction text split over runs, separate,
    // the shown result, end; the whole span becomes one run.
    static const QRegularExpression runRe(QStringLiteral("<w:r\\b[^>]*>.*?</w:r>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression instr(
        QStringLiteral("<w:instrText\\b[^>]*>(.*?)</w:instrText>"),
        QRegularExpression::DotMatchesEverythingOption);
    // The scan copies text up to a field's start, holds back while the field is open, and goes on
    // after its end. Runs reading begin, " MERGEFIELD Name ", separate, "«Name»", end thus come
    // out as one run with the value of Name.
    QString out;
    qsizetype last = 0;
    qsizetype fieldStart = -1;
    int depth = 0;
    QString instruction;
    auto it = runRe.globalMatch(xml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString r = m.captured(0);
        if (r.contains(QLatin1String("w:fldCharType=\"begin\""))) {
            // Only an outermost begin marks the start of the span. A field nested in it raises
            // depth to 2 and its end brings it back to 1, so the span closes at the outer end.
            if (depth++ == 0) {
                out += xml.mid(last, m.capturedStart() - last);
                fieldStart = m.capturedStart();
                instruction.clear();
            }
            continue;
        }
        if (depth == 0)
            continue;
        auto parts = instr.globalMatch(r);
        // Word may split an instruction over several runs, so the pieces are joined and matched
        // only at the field's end.
        while (parts.hasNext())
            instruction += parts.next().captured(1);
        if (r.contains(QLatin1String("w:fldCharType=\"end\"")) && --depth == 0) {
            // The name ends at a quote, a space or a backslash, so " MERGEFIELD Name \*
            // MERGEFORMAT" gives "Name". Fields with another instruction, such as PAGE, do not
            // match and are copied whole.
            static const QRegularExpression merge(
                QStringLiteral("^\\s*MERGEFIELD\\s+\"?([^\"\\s\\\\]+)"));
            const QRegularExpressionMatch f = merge.match(instruction);
            if (f.hasMatch())
                out += run(escaped(valueOf(columns, row, f.captured(1))));
            else
                out += xml.mid(fieldStart, m.capturedEnd() - fieldStart);
            last = m.capturedEnd();
        }
    }
    // A field still open at the end of the body is kept as it was: the output so far stops at
    // fieldStart, so the rest is taken from there.
    out += xml.mid(depth == 0 ? last : fieldStart);
    return fillMarkers(out, columns, row);
}

// Unpacks the letter, rewrites its main XML part and packs everything again as the output. The
// letter itself is not changed. With no rows the output has an empty text body.
ReportMailMerge::Kind ReportMailMerge::merge(const QString &letter, const QString &output,
                                             const QStringList &columns,
                                             const QList<QVariantList> &rows)
{
    ZipReader reader(letter);
    QStringList names;
    for (const ZipEntry &e : reader.entries())
        names << e.name;
    // The kind is told by the entries in the archive, not by the file's extension.
    Kind kind;
    QString contentName;
    if (names.contains(QStringLiteral("content.xml"))) {
        kind = Kind::Odt;
        contentName = QStringLiteral("content.xml");
    } else if (names.contains(QStringLiteral("word/document.xml"))) {
        kind = Kind::Docx;
        contentName = QStringLiteral("word/document.xml");
    } else {
        throw VbError(5, reportmailmergeSource,
                      QStringLiteral("The letter %1 is neither an OpenDocument text nor a DOCX "
                                     "document.")
                          .arg(letter));
    }
    const std::unique_ptr<QTemporaryDir> work = ProcessFolder::workFolder(QStringLiteral("merge-"));
    reader.extract(work->path());
    const QString contentPath = QDir(work->path()).filePath(contentName);
    QFile content(contentPath);
    if (!content.open(QIODevice::ReadOnly))
        throw VbError(75, reportmailmergeSource,
                      QStringLiteral("Path/File access error: ") + contentName);
    QString xml = QString::fromUtf8(content.readAll());
    content.close();

    // between sets these only on success, so an end of 0 means no body was found; the returned
    // text cannot tell, as it is empty for an empty body too.
    qsizetype start = 0;
    qsizetype end = 0;
    if (kind == Kind::Odt) {
        const QString body = between(xml, QStringLiteral("<office:text"),
                                     QStringLiteral("</office:text>"), &start, &end);
        if (end == 0)
            throw VbError(5, reportmailmergeSource, QStringLiteral("The letter has no text body."));
        QStringList copies;
        for (const QVariantList &row : rows)
            copies << fillOdt(body, columns, row);
        // join puts the break between copies only: three rows give two breaks, and one row gives
        // none.
        const QString pageBreak = QStringLiteral("<text:p text:style-name=\"QelmMergeBreak\"/>");
        // start and end are offsets into the unchanged text, so the copies go in before the style
        // is inserted ahead of them.
        xml = xml.left(start) + copies.join(pageBreak) + xml.mid(end);
        const QString style =
            QStringLiteral("<style:style style:name=\"QelmMergeBreak\" style:family=\"paragraph\">"
                           "<style:paragraph-properties fo:break-before=\"page\"/></style:style>");
        // The break paragraph works only if its style is defined, so the style is added to the
        // letter's automatic styles, or in a new block of them ahead of the body.
        const qsizetype styles = xml.indexOf(QStringLiteral("</office:automatic-styles>"));
        if (styles >= 0) {
            xml.insert(styles, style);
        } else {
            const qsizetype at = xml.indexOf(QStringLiteral("<office:body"));
            xml.insert(at, QStringLiteral("<office:automatic-styles>") + style
                               + QStringLiteral("</office:automatic-styles>"));
        }
    } else {
        QString body =
            between(xml, QStringLiteral("<w:body"), QStringLiteral("</w:body>"), &start, &end);
        if (end == 0)
            throw VbError(5, reportmailmergeSource, QStringLiteral("The letter has no body."));
        // The section properties close the body once, after every copy.
        QString section;
        // The section properties are cut off before the copies are made and put back after the
        // last one.
        const qsizetype sect = body.lastIndexOf(QStringLiteral("<w:sectPr"));
        if (sect >= 0) {
            section = body.mid(sect);
            body = body.left(sect);
        }
        QStringList copies;
        for (const QVariantList &row : rows)
            copies << fillDocx(body, columns, row);
        const QString pageBreak = QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
        xml = xml.left(start) + copies.join(pageBreak) + section + xml.mid(end);
    }
    writeWholeFile(contentPath, xml.toUtf8(), reportmailmergeSource);

    // mimetype first, as OpenDocument readers expect.
    QStringList ordered;
    if (names.contains(QStringLiteral("mimetype")))
        ordered << QStringLiteral("mimetype");
    // Folder entries are left out; the files' own paths imply them. The other entries keep the
    // letter's order.
    for (const QString &name : names)
        if (name != QLatin1String("mimetype") && !name.endsWith(QLatin1Char('/')))
            ordered << name;
    // The letter is unpacked by now, and an output left by an earlier run goes before the new one
    // is written.
    QFile::remove(output);
    ZipWriter writer(output);
    writer.setPrivate(true);
    writer.setBaseFolder(work->path());
    // Parts are looked up by their path in the archive, such as word/document.xml, so the folder
    // names have to stay, relative to the work folder.
    writer.setKeepFolderNames(true);
    // OpenDocument wants the mimetype entry uncompressed, and the level is set for the writer as a
    // whole.
    writer.setCompressionLevel(0);
    for (const QString &name : ordered)
        writer.addPath(QDir(work->path()).filePath(name));
    writer.write();
    return kind;
}

// Takes the first of the two names found on the PATH; an empty answer makes convertToPdf raise.
QString ReportMailMerge::sofficePath()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString ReportMailMerge::convertToPdf(const QString &document, const QString &folder)
{
    const QString soffice = sofficePath();
    if (soffice.isEmpty())
        throw VbError(429, reportmailmergeSource,
                      QStringLiteral("LibreOffice is not installed, so the letters cannot be "
                                     "printed. The merged letters are kept in %1.")
                          .arg(document));
    // LibreOffice's own settings for the run, gone with it.
    const std::unique_ptr<QTemporaryDir> profile =
        ProcessFolder::workFolder(QStringLiteral("office-"));
    // LibreOffice writes with the umask's mode: the PDF is made in a private
    // folder and put beside the letters as a file of staff data.
    const std::unique_ptr<QTemporaryDir> out = ProcessFolder::workFolder(QStringLiteral("pdf-"));
    QProcess p;
    p.setProgram(soffice);
    p.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile->path()).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
         out->path(), document});
    p.start();
    // Waits up to two minutes. After the kill it waits again, so that the process is gone before
    // the exception removes the folders it works in.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        throw VbError(75, reportmailmergeSource,
                      QStringLiteral("LibreOffice did not finish converting %1.").arg(document));
    }
    // LibreOffice picks the output name itself, from the document's name without its last
    // extension, so the same name is built here to find the file.
    const QString name = QFileInfo(document).completeBaseName() + QStringLiteral(".pdf");
    QFile made(QDir(out->path()).filePath(name));
    // An exit code of 0 is not enough: the PDF must be there and open as well.
    if (p.exitCode() != 0 || !made.open(QIODevice::ReadOnly))
        throw VbError(75, reportmailmergeSource,
                      QStringLiteral("LibreOffice could not convert %1: %2")
                          .arg(document, QString::fromLocal8Bit(p.readAllStandardError())));
    const QString pdf = QDir(folder).filePath(name);
    writePrivateFile(pdf, made.readAll(), reportmailmergeSource);
    return pdf;
}

// The merged document stays beside the letter after the run, both for the program that opens it
// and for the error text that says where it is kept. The data document lasts only until the merge
// has ended.
void ReportMailMerge::run(ctlReporter &runner)
{
    const ReportInfo &info = runner.definition().info;
    // The answer is taken before the query runs. No is the default button, so Enter goes straight
    // to printing.
    const bool view =
        messages().msgBox(QStringLiteral("Would you like to view/modify the "
                                         "letter(s) before they are printed?"),
                          vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Rotavo"))
        == vbYes;
    // The name is joined straight onto the folder, so ReportFolder has to end with its separator.
    const QString letter = runner.ReportFolder() + info.OutputDocument;
    if (!QFileInfo(letter).isFile())
        throw VbError(53, reportmailmergeSource, QStringLiteral("File not found: ") + letter);
    // Query blocks are numbered from 1, and a merge uses only the first.
    const FilledSql filled = runner.AddParametersToSQL(info.Queries.value(1).SQL);
    const db::UserSqlResult rows = runner.road().run(filled.statement(), filled.params());

    // The data document beside the letter, as the merge's record of its rows.
    const QString dataDocument = letter + QStringLiteral("_Data.doc");
    runner.setWordProgress(QStringLiteral("Phase 1 of 2 (Clearing Destination)"));
    QFile::remove(dataDocument);
    runner.setWordProgress(QStringLiteral("Phase 2 of 2 (Exporting to Destination)"));
    QStringList lines{rows.columns.join(QLatin1Char(','))};
    for (const QVariantList &row : rows.rows) {
        QStringList cells;
        for (int i = 0; i < rows.columns.size(); ++i)
            cells << valueOf(rows.columns, row, rows.columns.at(i));
        lines << cells.join(QLatin1Char(','));
    }
    // Names and card numbers: staff data, as every file the merge leaves.
    writePrivateFile(dataDocument,
                     (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                     reportmailmergeSource);
    runner.setWordProgress(QString());

    const QFileInfo letterInfo(letter);
    // Letter.odt gives Letter_Merged.odt in the same folder; the kept extension lets the desktop
    // choose the right program.
    const QString merged = letterInfo.dir().filePath(
        letterInfo.completeBaseName() + QStringLiteral("_Merged.") + letterInfo.suffix());
    try {
        // merge takes the rows from memory, not from the data document, which is removed on
        // failure here and on success below.
        merge(letter, merged, rows.columns, rows.rows);
    } catch (...) {
        QFile::remove(dataDocument);
        throw;
    }
    QFile::remove(dataDocument);
    // When the user chose to view the letters, nothing is printed from here: the run ends once
    // they are open.
    if (view) {
        const bool opened =
            opener() ? opener()(merged) : QDesktopServices::openUrl(QUrl::fromLocalFile(merged));
        if (!opened)
            throw VbError(75, reportmailmergeSource,
                          QStringLiteral("The merged letters %1 could not be opened.").arg(merged));
        return;
    }
    const QString pdf = convertToPdf(merged, letterInfo.absolutePath());
    // A PDF folder takes the place of the printer. addToPdfFolder answers with an empty text on
    // failure and gives the reason in why.
    if (!PrinterSurface::pdfFolder().isEmpty()) {
        // Printing to the PDF folder: the letters are the job.
        QString why;
        if (PrinterSurface::addToPdfFolder(pdf, runner.ReportTitle(), &why).isEmpty())
            throw VbError(75, reportmailmergeSource,
                          QStringLiteral("Path/File access error: ") + why);
        return;
    }
    QProcess lp;
    // lp returns once the job is queued, so success means the print system took the letters, not
    // that they are on paper. A program that cannot start fails the wait too and raises the same
    // error.
    lp.start(QStringLiteral("lp"), {pdf});
    if (!lp.waitForFinished(60000) || lp.exitCode() != 0)
        throw VbError(vberr::PrinterError, reportmailmergeSource,
                      QStringLiteral("The letters could not be printed: %1")
                          .arg(QString::fromLocal8Bit(lp.readAllStandardError())));
}

} // namespace qelm
