/*
 * Answers single questions about staff, departments, companies and absences by running one or two
 * bound SELECTs on the application's shared connection, next to a few path and value helpers that
 * touch no database. The look-ups come in two kinds: those going through guarded() turn a missing
 * connection, a missing row or an error into empty text, while the others query directly and let
 * errors reach the caller. firstText() serves both kinds, so choosing guarded() or firstText()
 * decides how a new look-up fails. Statement text is fixed except in GetNextCode, which checks its
 * names against the database first.
 */
#include "recordlookups.h"

#include "absenceperiod.h"
#include "contractperiods.h"
#include "shareddatabase.h"
#include "tracker/core/clsdata.h"
#include "rtvpreferences.h"
#include "trackerstate.h"

#include "platform/core/messages.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace qelm::modGeneral {

namespace {

RtvConnection &shared()
{
    return *clsData::shared().RtvDataConnection();
}

// Asked before the query, so that a connection not yet set up or not open (state 1 is open, as in
// ADO) gives empty text without an error box, even in development mode.
bool sharedReady()
{
    RtvConnection &c = shared();
    return !c.connectionString().isEmpty() && c.state() == 1;
}

// The first row's first column as text; empty when there is no row.
QString firstText(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = shared().query(sql, params);
    if (!q.next())
        return QString();
    return q.value(0).toString();
}

// Empty text has three causes here that the caller cannot tell apart: no usable connection, no
// matching row, or an error. The two handlers differ only in where the text comes from, as a
// database or VB error carries its own text() and other exceptions have just what().
QString guarded(const QString &sql, const QVariantList &params)
{
    try {
        if (!sharedReady())
            return QString();
        return firstText(sql, params);
    } catch (const VbError &e) {
        showErrorInDevelopmentMode(e.text());
    } catch (const std::exception &e) {
        showErrorInDevelopmentMode(QString::fromLocal8Bit(e.what()));
    }
    return QString();
}

// Raises ADO's error for reading a field with no current record, so a missing row fails with the
// number and wording that recordset code gives.
[[noreturn]] void noCurrentRecord(const char *member)
{
    throw VbError(3021, QStringLiteral("modGeneral::") + QLatin1String(member),
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
}

// A letter or underscore, then letters, digits or underscores. Quotes, spaces and dots fail, so a
// name that passes cannot end the identifier it is put in as.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

int lastSeparator(const QString &path)
{
    // lastIndexOf gives -1 when the character is absent, so the larger result is the last
    // separator of either sort, and -1 only when there is none. In C:\a/b.txt the positions are 2
    // and 4, so 4 is returned.
    return int(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))));
}

} // namespace

void showErrorInDevelopmentMode(const QString &text)
{
    if (developmentMode())
        MsgBox(text, vbOKOnly);
}

QString GetLookupDescription(qint16 TableNumber, qint32 DataValue)
{
    return guarded(QStringLiteral("SELECT Description FROM tblLookupDataTable "
                                  "WHERE TableNumber = ? AND DataValue = ?"),
                   {int(TableNumber), DataValue});
}

QString GetUserRealNameFromID(const QString &UserID)
{
    return guarded(QStringLiteral("SELECT UserRealName FROM tblUsers WHERE UserID = ?"), {UserID});
}

QString GetDepartmentIDFromName(const QString &DepartmentName)
{
    return guarded(QStringLiteral("SELECT DepartmentID FROM tblDepartment "
                                  "WHERE DepartmentName = ?"),
                   {DepartmentName});
}

QString GetUserIDFromRealName(const QString &UserRealName)
{
    return guarded(QStringLiteral("SELECT UserID FROM tblUsers WHERE UserRealName = ?"),
                   {UserRealName});
}

QString GetUserDepartment(const QString &UserID, qint32 ReturnType)
{
    // A user without a tracker row is an ordinary case and ends in empty text; a tracker row whose
    // department is not found is an error.
    QSqlQuery info = shared().query(
        QStringLiteral("SELECT DepartmentID FROM tblTrackerUserInfo WHERE UserID = ?"), {UserID});
    if (!info.next())
        return QString();
    const QVariant departmentId = info.value(0);
    // Lets go of the first result before the next statement runs. The value was copied out above,
    // as it could not be read from the query afterwards.
    info = QSqlQuery();
    // A Null DepartmentID does not end the look-up early: it is bound as text, and when no
    // department matches, the caller gets error 3021 and not an empty answer.
    QSqlQuery department =
        shared().query(QStringLiteral("SELECT DepartmentID, DepartmentName FROM tblDepartment "
                                      "WHERE DepartmentID = ?"),
                       {departmentId.isNull() ? QVariant(QString()) : departmentId});
    if (!department.next())
        noCurrentRecord("GetUserDepartment");
    return department.value(ReturnType == 2 ? 0 : 1).toString();
}

QString GetAbsenceTypeOnDate(const QString &UserID, qint32 DayNumber)
{
    // The absence that takes the day of those covering it
    // (AbsencePeriod::takesBefore), as the holiday figures and the payroll
    // count it.
    QVariant code;
    std::optional<AbsencePeriod> taking;
    {
        // The SELECT only narrows the rows by date; covers() decides with the times as well. The
        // block ends the query's life before the description is looked up.
        QSqlQuery absence = shared().query(
            QStringLiteral("SELECT StartDate, EndDate, StartTime, EndTime, AbsentCode, AbsenceID "
                           "FROM tblAbsences WHERE UserID = ? AND (StartDate <= ? AND "
                           "EndDate >= ?) AND Deleted = 0"),
            {UserID, DayNumber, DayNumber});
        while (absence.next()) {
            const std::optional<AbsencePeriod> period =
                AbsencePeriod::read(absence.value(0), absence.value(1), absence.value(2),
                                    absence.value(3), absence.value(5));
            // A row that read() makes no period of is passed over. The first covering absence is
            // taken as it is, and a later one replaces it only when it takes the day before the
            // one held, so row order matters only between absences that neither takes before the
            // other. The code moves together with the period.
            if (period && period->covers(DayNumber) && (!taking || period->takesBefore(*taking))) {
                taking = period;
                code = absence.value(4);
            }
        }
    }
    if (!taking)
        return QString();
    QSqlQuery type = shared().query(QStringLiteral("SELECT Description FROM tblLookupDataTable "
                                                   "WHERE TableNumber = 4 AND DataValue = ?"),
                                    {code});
    // An absence does cover the day by now, so a missing code or description must not give empty
    // text, which means no absence.
    if (code.isNull() || !type.next())
        return QStringLiteral("Unknown");
    return type.value(0).toString();
}

bool HasWeeklyShiftOnDate(const QString &UserID, qint32 DayNumber)
{
    // The same day is passed as both ends of the range, so any period returned covers it.
    return !ContractPeriods::ofMember(sharedDatabase(), UserID, DayNumber, DayNumber).isEmpty();
}

QString GetCompanyIDFromUserID(const QString &UserID)
{
    // The join drops a user with no tracker row and one whose department does not exist alike:
    // both give empty text, where GetUserDepartment raises an error for the second.
    return firstText(QStringLiteral("SELECT tblDepartment.CompanyID FROM tblDepartment, "
                                    "tblTrackerUserInfo WHERE tblDepartment.DepartmentID = "
                                    "tblTrackerUserInfo.DepartmentID AND "
                                    "tblTrackerUserInfo.UserID = ?"),
                     {UserID});
}

QVariant GetCompanyIDFromName(const QString &CompanyName)
{
    QSqlQuery q = shared().query(
        QStringLiteral("SELECT CompanyID FROM tblCompany WHERE CompanyName = ?"), {CompanyName});
    if (!q.next())
        return QVariant();
    return q.value(0);
}

QString GetCompanyNameFromID(const QString &CompanyID)
{
    return firstText(QStringLiteral("SELECT CompanyName FROM tblCompany WHERE CompanyID = ?"),
                     {CompanyID});
}

QString PrintHeadingCompanyName(const QString &CompanyID)
{
    // The preference wins only when it is neither blank nor the placeholder, so an untouched
    // setting does not hide the company's own name.
    const QString preference = RtvPreferences::CompanyName();
    if (!preference.trimmed().isEmpty() && preference != RtvPreferences::CompanyNamePlaceholder())
        return preference;
    QString name;
    if (!CompanyID.isEmpty()) {
        try {
            name = GetCompanyNameFromID(CompanyID).trimmed();
        } catch (const VbError &) {
            // The heading is no reason to stop a print.
        }
    }
    // At this point the preference is blank or the placeholder, and it is returned as it stands.
    return name.isEmpty() ? preference : name;
}

// Reads the maximum and reserves nothing: two callers that ask before either has stored its row
// get the same code.
qint16 GetNextCode(const QString &TableName, const QString &FieldName)
{
    RtvConnection &c = shared();
    c.backend(); // a closed connection fails here, as any statement would
    // Only names of the database itself go into the text of the statement.
    const bool known = isPlainName(TableName) && isPlainName(FieldName) && c.tableExists(TableName)
                       && c.columns(TableName).contains(FieldName, Qt::CaseInsensitive);
    if (!known) {
        throw VbError(
            vberr::InvalidProcedureCall, QStringLiteral("modGeneral::GetNextCode"),
            QStringLiteral("'%1.%2' is not a column of the database.").arg(TableName, FieldName));
    }
    const QVariant max =
        c.scalar(QStringLiteral("SELECT MAX(%1) AS MaxCode FROM %2").arg(FieldName, TableName));
    // MAX over no rows still returns a row, holding Null, so this is the case of an empty table or
    // a column with only Nulls.
    if (!max.isValid() || max.isNull())
        return 1;
    // The sum is made as a double, so it cannot wrap before CInt checks the 16-bit range: 32766
    // gives 32767, while 32767 gives 32768 and raises the overflow error.
    return vb::CInt(QVariant(vb::CDbl(max) + 1));
}

QString GetFileName(const QString &Path)
{
    const int at = lastSeparator(Path);
    // C:\a/b.txt has its last separator at 4 and gives b.txt; a path ending in a separator gives
    // empty text.
    return at < 0 ? Path : Path.mid(at + 1);
}

QString GetFolderFromPath(const QString &Path)
{
    const int at = lastSeparator(Path);
    // Keeps the separator, so folder and file name joined give the path back: C:\a/ and b.txt.
    return at < 0 ? QString() : Path.left(at + 1);
}

QString NullToEmpty(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return QString();
    if (Value.canConvert<QString>())
        return Value.toString();
    return QString();
}

QString FindSystemFolder(qint32 CSIDL)
{
    // The shell's special folders that have a counterpart on this desktop.
    QStandardPaths::StandardLocation location;
    // Several numbers may share one location, as both desktop numbers do. A number without a case
    // returns empty text before location is read, so each new case must set it.
    switch (CSIDL) {
    case 0x00: // desktop
    case 0x10: // desktop folder
        location = QStandardPaths::DesktopLocation;
        break;
    case 0x05: // documents
        location = QStandardPaths::DocumentsLocation;
        break;
    case 0x0D:
        location = QStandardPaths::MusicLocation;
        break;
    case 0x0E:
        location = QStandardPaths::MoviesLocation;
        break;
    case 0x1A: // application data
        location = QStandardPaths::GenericConfigLocation;
        break;
    case 0x1C: // local application data
        location = QStandardPaths::GenericDataLocation;
        break;
    case 0x20: // internet cache
        location = QStandardPaths::GenericCacheLocation;
        break;
    case 0x27:
        location = QStandardPaths::PicturesLocation;
        break;
    case 0x28: // the user's profile
        location = QStandardPaths::HomeLocation;
        break;
    default:
        return QString();
    }
    return QStandardPaths::writableLocation(location).trimmed();
}

} // namespace qelm::modGeneral
