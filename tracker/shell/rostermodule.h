#pragma once

#include <QDate>
#include <QString>

class QObject;

namespace qelm {

class RosterGrid;

// The roster module (modRoster) of the attendance views as the roster panels
// and the printed page use it: it fills the grid and keeps the method, first
// day and department of the last roster. Reached by its ProgID; while it is
// not in this build, the getters answer as before any roster (0 and empty).
class RosterModule
{
public:
    // The one module instance; null when the module is not in this build.
    static QObject *object();
    static bool available() { return object() != nullptr; }

    // Fills the grid for the period; false when it found nothing (it has said
    // so itself). Errors of the module reach the caller.
    static bool GenerateRoster(qint32 Method, const QDate &StartDate, RosterGrid *Grid,
                               const QString &UserRealName, const QString &DepartmentName,
                               const QString &CompanyID);
    // Fills the last grid again with the saved method, start and staff name.
    static void RecreateRoster();

    static qint32 RosterMethod();
    static QString RosterStart();
    static QString RosterDepartment();
    // RosterStart read as a date; invalid when it holds none (before any
    // roster, or a day number left by a week without data).
    static QDate startDate();
};

} // namespace qelm
