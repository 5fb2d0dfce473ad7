#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qelm {

// The runtime's error numbers; callers and stored messages refer to them by
// number.
namespace vberr {
constexpr int InvalidProcedureCall = 5;
constexpr int UserInterrupt = 18; // the user gave a wait up
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int ObjectNotSet = 91; // object variable not set
constexpr int InvalidPatternString = 93;
constexpr int InvalidUseOfNull = 94;
constexpr int InvalidFileFormat = 321;
constexpr int InvalidPropertyValue = 380;
constexpr int PropertyReadOnly = 383;
constexpr int PropertyWriteOnly = 394;
constexpr int ObjectRequired = 424;
constexpr int CannotCreateObject = 429;
constexpr int MemberNotSupported = 438;
constexpr int WrongArguments = 450;
constexpr int PrinterError = 482;

// The data engine's.
constexpr int DbFileNotFound = 3024;       // "Could not find file '<path>'."
constexpr int DbNoTransaction = 3034;      // commit or rollback without a transaction
constexpr int DbReadOnly = 3027;           // the statement would change a read-only database
constexpr int DbCannotOpenFile = 3051;     // the file exists but cannot be read or written
constexpr int DbSyntaxError = 3075;        // a statement that cannot be read
constexpr int DbAmbiguousField = 3079;     // a field name that several tables have
constexpr int DbUndefinedFunction = 3085;  // a function the engine does not know
constexpr int DbCircularAlias = 3103;      // an alias of the select list that uses itself
constexpr int DbQueryTooComplex = 3360;    // nested deeper than the translator goes
constexpr int DbNotSupported = 3251;       // not available on this backend
constexpr int DbLocked = 3218;             // a lock another session holds was not given in time
constexpr int DbUnrecognizedFormat = 3343; // not an SQLite database
constexpr int DbProviderNotFound = 3706;
constexpr int DatabaseError = 3709; // the connection cannot be used
constexpr int DbConnectFailed = -2147467259;
constexpr int DbBadConnectionString = -2147217805; // not a valid initialization string
constexpr int SqlError = -2147217900;              // statement failed in the provider
constexpr int DbMissingValue = -2147217904;        // an unknown field, taken for a missing value
constexpr int DbTableNotFound = -2147217865;       // a statement names a table the database lacks
} // namespace vberr

// The one error type of the suite: a number, the place it was raised
// ("<class>::<member>") and a description.
class VbError : public std::exception
{
public:
    VbError(int number, QString source, QString description);

    int number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }

    // "<number> - <description>", as error boxes show it.
    QString text() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// The suite's error for a caught exception: a VbError as it is, running out
// of memory as 7 "Out of memory", any other exception as 51 "Internal error"
// with its own text.
VbError errorOf(const std::exception_ptr &failure);

} // namespace qelm
