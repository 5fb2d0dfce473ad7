#pragma once

#include "navnode.h"

#include "platform/core/vberror.h"

#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}

// Builds the nodes of the tracker's navigation tree, in the order they are
// shown: the companies of the open database with their commands and the
// report files of the report folder, the Global branch, Help and Exit.
class TreeMenuBuilder
{
public:
    struct Result
    {
        NavNodeList nodes;
        // Steps that failed; the build went on without what they would have added.
        QList<VbError> errors;
    };

    // database may be null or closed: the tree then lists no company.
    // reportFolder is searched for report-definition files when it exists;
    // withCardola adds the node that starts the card application.
    static Result build(db::Connection *database, const QString &reportFolder, bool withCardola);

    // Report-definition files of a folder as the tree lists them: every file
    // whose name holds ".rvr" in any case, sorted by name.
    static QStringList reportFiles(const QString &folder);
    // The text of a report node: the file name less its last four characters.
    static QString reportTitle(const QString &path);
};

} // namespace qelm
