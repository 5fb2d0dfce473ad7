#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace qelm {

namespace db {
class Connection;
}

// What the administration windows share about the staff database: the
// shared connection (raising 3709 while closed), day numbers and codes.
namespace adminstore {

db::Connection &shared();
QDate dateOfDay(const QVariant &dayNumber);
qint32 dayOf(const QDate &date);
// " AND" the member of a row (its UserID under the alias) works for the
// company bound next; the caller binds the company's ID.
QString inCompany(const char *alias);
// One more than the largest value of a code column read as a number; 1 for
// an empty column. Only the fixed pairs below are accepted.
qint64 nextCode(db::Connection &connection, const char *table, const char *column);
// "Mar 2006"
QString monthYearText(int month, int year);

} // namespace adminstore

} // namespace qelm
