/*
 * Turns an HTML template into a finished page by replacing its marks with values from the first
 * row of each query block's table. make runs one pass per block: it reads the current page,
 * collects the marks with marksOnLine, fills those it can and writes a new page, which is the
 * input of the next pass. Marks that a block has no column for travel on in the written page, so
 * the blocks must run in order. Only the last pass insists that every mark be filled.
 */
#include "reporthtmloutput.h"

#include "ctlreporter.h"
#include "staffdb/gui/picturechunks.h"
#include "recordlookups.h"
#include "reportdatabase.h"
#include "reportdefinition.h"
#include "staffdb/staffpicture.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/toolbox/processfolder.h"
#include "platform/core/showntext.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>

namespace qelm {

namespace {

const QString reporthtmloutputSource = QStringLiteral("ctlReporter::RunReport");

QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::Double)
        return vb::CStr(value);
    return value.toString();
}

} // namespace

// Scans left to right and resumes after each closing mark, so marks do not overlap. In "<*Name*>
// of <*Dept*>" the first mark opens at 0 and closes at 6, which gives the four characters "Name";
// the scan goes on from 8 and finds "Dept". Both ends must be on the same line, since make passes
// one line at a time.
QStringList ReportHtmlOutput::marksOnLine(const QString &line, const QString &open,
                                          const QString &close)
{
    QStringList marks;
    qsizetype start = 0;
    while (start < line.size()) {
        const qsizetype p = line.indexOf(open, start);
        if (p < 0)
            break;
        const qsizetype q = line.indexOf(close, p + open.size());
        if (q < 0)
            throw VbError(5, reporthtmloutputSource,
                          QStringLiteral("A mark without its end in the template: ")
                              + shownText(line, 200));
        marks << line.mid(p + open.size(), q - p - open.size());
        start = q + close.size();
    }
    return marks;
}

QString ReportHtmlOutput::temporaryFile(const QString &extension)
{
    return ProcessFolder::newFile(QStringLiteral("~Rtv"), extension);
}

// The returned page lists the pictures of all passes, not just the last. With a QueryCount of 0 no
// pass runs and both the path and the list come back empty.
ReportHtmlOutput::Page ReportHtmlOutput::make(ctlReporter &runner, const QString &databasePath)
{
    const ReportInfo &info = runner.definition().info;
    std::unique_ptr<db::Connection> data(
        db::Connection::open(db::ConnectionString::forFile(databasePath)));
    Page page;
    QString input = QDir(runner.ReportFolder()).filePath(info.OutputDocument);
    for (int i = 1; i <= info.QueryCount && i <= ReportInfo::MaxQueries; ++i) {
        const QString table = info.Queries.at(i).TableName;
        QSqlQuery rows = data->query(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        // Only the first row is used; an empty table is no error until a mark asks for a column.
        const bool hasRow = rows.next();
        const QSqlRecord first = hasRow ? rows.record() : QSqlRecord();
        const QStringList lines = ReportDefinition::readLines(input);
        QString text;
        QStringList values;
        QStringList pictures;
        for (const QString &line : lines) {
            values << marksOnLine(line, QStringLiteral("<*"), QStringLiteral("*>"));
            pictures << marksOnLine(line, QStringLiteral("<&"), QStringLiteral("&>"));
            text += line + QStringLiteral("\r\n");
        }
        // Looks a mark up in this block's row and raises if there is no row or no such column. It
        // is called after pending, so a missing column is raised here only on the last pass.
        const auto column = [&](const QString &name) {
            if (!hasRow)
                throw VbError(
                    3021, reporthtmloutputSource,
                    QStringLiteral("The query of '%1' returned no rows.").arg(shownText(table)));
            const int at = first.indexOf(name);
            if (at < 0)
                throw VbError(3265, reporthtmloutputSource,
                              QStringLiteral("Item '%1' cannot be found in '%2'.")
                                  .arg(shownText(name), shownText(table)));
            return first.value(at);
        };
        // A mark that this block lacks is left for a later block to fill.
        const bool lastPass = i == std::min(info.QueryCount, ReportInfo::MaxQueries);
        // hasRow is part of the test: a block without rows defers nothing, and its first mark
        // raises in column even when later blocks follow.
        const auto pending = [&](const QString &name) {
            return !lastPass && hasRow && first.indexOf(name) < 0;
        };
        // A name that occurs twice is listed twice, but the first replace fills all its
        // occurrences and the second finds none. Escaping also keeps a value holding "<*" from
        // being read as a mark by the next pass.
        for (const QString &name : values) {
            if (pending(name))
                continue;
            const QVariant value = column(name);
            if (value.isNull())
                throw VbError(vberr::InvalidUseOfNull, reporthtmloutputSource,
                              QStringLiteral("Invalid use of Null (%1)").arg(shownText(name)));
            // A value is text in the page, never markup of its own.
            text.replace(QStringLiteral("<*") + name + QStringLiteral("*>"),
                         valueText(value).toHtmlEscaped());
        }
        for (const QString &name : pictures) {
            if (pending(name))
                continue;
            const QImage picture =
                modImageFunctions::Chunk2Image(StaffPicture::fromColumn(column(name)));
            if (picture.isNull())
                throw VbError(481, reporthtmloutputSource,
                              QStringLiteral("Invalid picture (%1)").arg(shownText(name)));
            const QString file = temporaryFile(QStringLiteral(".bmp"));
            if (!picture.save(file, "BMP"))
                throw VbError(75, reporthtmloutputSource,
                              QStringLiteral("Path/File access error: ") + file);
            page.pictures << file;
            // The tag holds the bare file name, so the page finds the picture only while both stay
            // in the same folder.
            text.replace(QStringLiteral("<&") + name + QStringLiteral("&>"),
                         QStringLiteral("<img src=\"%1\">").arg(QFileInfo(file).fileName()));
        }
        page.path = temporaryFile(QStringLiteral(".html"));
        writeWholeFile(page.path, text.toUtf8(), reporthtmloutputSource);
        // The page of the block before is read now; only the last one stays.
        if (i > 1)
            QFile::remove(input);
        input = page.path;
    }
    return page;
}

} // namespace qelm
