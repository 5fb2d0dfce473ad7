#pragma once

#include <QString>
#include <QStringList>

namespace qelm {

class ctlReporter;

// A page made from an HTML template: "<*Column*>" marks take the value of
// the column in the first row of a query block's table in the report
// database, "<&Column&>" marks an image tag for the picture the column
// holds, written beside the page. Each block fills what is left of the page
// the block before it wrote.
class ReportHtmlOutput
{
public:
    struct Page
    {
        QString path;
        QStringList pictures;
    };

    // Raises on a missing template or table, a mark without its end or
    // naming no column, a Null value, or no rows while marks are left.
    static Page make(ctlReporter &runner, const QString &databasePath);

    // The marks of one kind on a line, in order ("<*", "*>" or "<&", "&>").
    static QStringList marksOnLine(const QString &line, const QString &open, const QString &close);
    // A new file in the program's working folder, "~Rtv....<extension>".
    static QString temporaryFile(const QString &extension);
};

} // namespace qelm
