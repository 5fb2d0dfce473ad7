#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace qelm {

namespace db {
class Connection;
}

// One row of tblAbsences.
struct AbsenceRow
{
    qint64 AbsenceID = 0;
    QString UserID;
    QDate start;
    QDate end;
    qint32 AbsentCode = 1;
    QString StartTime = QStringLiteral("09:00:00");
    QString EndTime = QStringLiteral("17:00:00");
    bool WorkingHours = false;
    // As the column holds it: a whole percentage, or Null for a row written
    // without one, kept as it is by a save.
    QVariant PaymentPercentage = 100;

    // The last day the absence covers (AbsencePeriod): the day before end
    // for a run of days that ends at the time it began.
    QDate lastDay() const;
};

// The absences of tblAbsences as the absence windows read and write them.
class AbsenceStore
{
public:
    explicit AbsenceStore(db::Connection &connection) : m_c(connection) {}

    // Current absences, of one company's staff when companyId is not empty;
    // with a range only those whose days (start to lastDay()) lie wholly
    // inside it (both ends included).
    QList<AbsenceRow> list(const QString &companyId, const QDate &from = {}, const QDate &to = {});
    // False when there is no such absence.
    bool load(qint64 absenceId, AbsenceRow *row);
    // A new row (AbsenceID 0) gets the next number; answers the number.
    qint64 save(const AbsenceRow &row);
    void remove(qint64 absenceId);

    // "Standard Rate", "Increased Rate" or "Reduced Rate".
    static QString rateText(int percent);

private:
    db::Connection &m_c;
};

} // namespace qelm
