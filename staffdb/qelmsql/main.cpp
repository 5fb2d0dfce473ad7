#include "sqltool.h"

#include "staffdb/staffschema.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Columns of the staff tables are named as declared on every backend.
    qelm::StaffSchema::registerSpellings();
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = qelm::SqlTool::run(app.arguments().mid(1), in, out, err);
    out.flush();
    err.flush();
    return status;
}
