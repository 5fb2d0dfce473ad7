#pragma once

#include "rosterrecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace qelm {

namespace db {
class Connection;
}
class SchemaWriter;

// The version kept in tblParameters, as far as it can be read.
struct DatabaseVersionReading
{
    bool hasTable = false;
    bool hasRow = false;
    bool known = false;
    int version = 0;
    // Why the version is not known, with the error number to report it under.
    int errorNumber = 0;
    QString problem;
};

// Runs the "Data Upgrade" steps of the staff database. A step is one unit of
// work: it either completes or leaves the database as it was before it.
class DataUpgrades
{
public:
    enum class Mode {
        // Upgrading from the step's own version: everything the step does.
        Upgrade,
        // Running a step again over a database that is past it (a version
        // that cannot be read, tracker tables added later): it adds what is
        // missing and changes no stored value.
        Replay,
    };

    explicit DataUpgrades(db::Connection &connection);

    // Runs step n; with stampVersion the same unit records version n + 1.
    // A failure rolls the step back and raises.
    void run(int step, Mode mode, bool stampVersion);

    static DatabaseVersionReading readVersion(db::Connection &connection);
    // Records the version and the time of the check (makes the parameters row
    // when there is none).
    static void writeVersion(db::Connection &connection, int version);

    // The rows of an old-layout tblRoster; raises error 13 for a swipe text
    // that is no date and time.
    static QList<RosterRecord> readOldRoster(db::Connection &connection);
    // Reads an old swipe text: "dd/MM/yyyy HH:mm:ss" and the other forms older
    // databases hold (ISO, two-digit years, AM/PM, no time, only a time).
    static QDateTime readOldSwipe(const QString &text);
    // Whole days since 1980-01-01 (day 0).
    static int dayNumber(const QDate &date);

private:
    void convertRoster(SchemaWriter &writer);

    db::Connection &m_connection;
};

} // namespace qelm
