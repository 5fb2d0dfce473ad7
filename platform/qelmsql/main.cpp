/*
 * Hands the arguments after the program name and the three standard streams to SqlTool::run, and
 * exits with its status.
 */
#include "sqltool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = qelm::SqlTool::run(app.arguments().mid(1), in, out, err);
    out.flush();
    err.flush();
    return status;
}
