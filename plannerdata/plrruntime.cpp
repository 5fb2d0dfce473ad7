/*
 * Gives the data core its process-wide state and services: two flags, an object counter, the
 * message log, the toolbox, and helpers that raise errors or mask passwords. State, log and
 * toolbox are function-local statics, made on first use, so code that runs during static
 * initialisation can already call them. The flags steer error display elsewhere: diagnostics makes
 * iGetDataSet show failures, developmentMode does so for AddFieldToTable.
 */
#include "plrruntime.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/messagelog.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace qelm::plr {

namespace {

struct Shared
{
    bool developmentMode = false;
    bool diagnostics = false;
    long classId = 0;
};

Shared &shared()
{
    static Shared s;
    return s;
}

} // namespace

bool developmentMode()
{
    return shared().developmentMode;
}

void setDevelopmentMode(bool on)
{
    shared().developmentMode = on;
}

bool diagnostics()
{
    return shared().diagnostics;
}

void setDiagnostics(bool on)
{
    shared().diagnostics = on;
}

MessageLog &messageLog()
{
    static MessageLog log;
    return log;
}

GeneralFunctions &toolbox()
{
    static GeneralFunctions functions;
    return functions;
}

QString writeLog(const QString &line)
{
    return messageLog().WriteMessage(line);
}

void doEvents()
{
    // processEvents needs an application object; without one the call does nothing.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void raiseNoObject(const QString &source)
{
    throw VbError(vberr::ObjectNotSet, source,
                  QStringLiteral("Object variable or With block variable not set"));
}

namespace modClassIDGenerator {

long NextClassID()
{
    return ++shared().classId;
}

} // namespace modClassIDGenerator

namespace modErrorHandling {

QString GetErrorText(int)
{
    return QStringLiteral("An unknown error has occurred!");
}

void RaiseError(int number, const QString &source)
{
    // A number of 5 is raised as 0x80040005.
    throw VbError(ObjectErrorBase + number, source, GetErrorText(number));
}

} // namespace modErrorHandling

} // namespace qelm::plr

namespace qelm::plr {

QString maskedConnectionString(const QString &connectionString)
{
    // The quoted forms are tried before the plain one, so a semicolon inside quotes does not end
    // the value: PWD="a;b";Db=x becomes PWD=****;Db=x. Group 1 keeps the name and equals sign as
    // written.
    static const QRegularExpression password(
        QStringLiteral(
            "((?:^|;)\\s*(?:password|pwd)\\s*=\\s*)(\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = connectionString;
    masked.replace(password, QStringLiteral("\\1****"));
    return masked;
}

} // namespace qelm::plr
