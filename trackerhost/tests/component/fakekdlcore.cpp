/*
 * Registers a fake database maker whose one method logs its arguments first, so that even a
 * refused call leaves a line, then tells success or failure by its return value.
 */
#include "fakekdlcore.h"

#include "platform/core/componentregistry.h"

#include <QFile>

QELM_REGISTER_COMPONENT("Qelm_KdlCore.DUM", qelm::fake::DUM)

namespace qelm::fake {

DUM::DUM(QObject *parent) : QObject(parent) {}

bool DUM::CreateStaffDatabase(const QString &DatabasePathAndName, bool IncludeTrackerTables,
                              bool OverwriteExisting)
{
    QFile log(qEnvironmentVariable("QELM_FAKE_DUM_LOG"));
    if (!log.fileName().isEmpty() && log.open(QIODevice::Append | QIODevice::WriteOnly))
        log.write(QStringLiteral("CreateStaffDatabase|%1|%2|%3\n")
                      .arg(DatabasePathAndName, IncludeTrackerTables ? "True" : "False",
                           OverwriteExisting ? "True" : "False")
                      .toUtf8());
    if (!qEnvironmentVariableIsEmpty("QELM_FAKE_DUM_REFUSE"))
        return false;
    QFile database(DatabasePathAndName);
    // NewOnly makes open fail on an existing file, so a second call for the same path returns
    // false and leaves the content as it was.
    if (!database.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    database.write("placeholder staff database\n");
    return true;
}

} // namespace qelm::fake
