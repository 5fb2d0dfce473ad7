#pragma once

#include "commonroutines.h"

#include <QString>
#include <QVariant>

// Record look-ups and small helpers of the tracker library (module
// modGeneral). Look-ups run on the shared connection (clsData::shared())
// with every value bound, so names with apostrophes are found.
namespace qelm::modGeneral {

// Guarded look-ups: empty text when the shared connection has no text or is
// closed, or when no row matches; a failure also gives empty text, with a
// "<number> - <description>" box in development mode only.
QString GetLookupDescription(qint16 TableNumber, qint32 DataValue);
QString GetUserRealNameFromID(const QString &UserID);
QString GetDepartmentIDFromName(const QString &DepartmentName);
// Two staff of one name resolve to the first row found; windows carry the
// identifier instead wherever they can.
QString GetUserIDFromRealName(const QString &UserRealName);

// Plain look-ups: failures (a closed connection included) reach the caller.
// ReturnType 2 answers the DepartmentID, anything else the DepartmentName;
// empty when the user has no tracker row. A DepartmentID that names no
// department raises 3021.
QString GetUserDepartment(const QString &UserID, qint32 ReturnType);
// The description of the type of the absence that takes the day of those
// covering it (AbsencePeriod::takesBefore), "Unknown" when its code has no
// list 4 entry, empty when no absence covers the day (AbsencePeriod; removed
// absences cover nothing).
QString GetAbsenceTypeOnDate(const QString &UserID, qint32 DayNumber);
// A contract period covers the day (ContractPeriods: both bounds inclusive,
// removed periods cover nothing).
bool HasWeeklyShiftOnDate(const QString &UserID, qint32 DayNumber);
QString GetCompanyIDFromUserID(const QString &UserID);
// An invalid QVariant (Empty) when no company has the name.
QVariant GetCompanyIDFromName(const QString &CompanyName);
QString GetCompanyNameFromID(const QString &CompanyID);
// The name that heads a print for the company: the CompanyName preference
// when it holds a name, else the company's own name (tblCompany), else the
// preference's placeholder. A failed look-up leaves the placeholder.
QString PrintHeadingCompanyName(const QString &CompanyID);
// The field's largest value plus 1, 1 when it holds none; 6 (overflow)
// from 32767 on. Table and field must name an existing table and column of
// the database (error 5 otherwise): they go into the statement's text.
qint16 GetNextCode(const QString &TableName, const QString &FieldName);

// Path helpers; both '\' and '/' separate, so old Windows paths and ours work.
QString GetFileName(const QString &Path);
// Up to and including the last separator; empty when there is none.
QString GetFolderFromPath(const QString &Path);
// Empty text for Null (and anything that does not convert), else the text.
QString NullToEmpty(const QVariant &Value);
// The path of a shell special folder (CSIDL number) on this desktop; empty
// when the desktop has none for it.
QString FindSystemFolder(qint32 CSIDL);

// The "<number> - <description>" box of the guarded routines, shown only in
// development mode.
void showErrorInDevelopmentMode(const QString &text);

} // namespace qelm::modGeneral
