#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace qelm::kdl {

// Day numbers as the staff browser's columns hold them: whole days since
// 1980-01-01, as integers (notes, shifts, overtime) or as decimal text
// (tblUsers' dates).
class StaffDays
{
public:
    static qint32 number(const QDate &date);
    static QString text(const QDate &date);
    // The date of a stored day number (a number or its text); an invalid date
    // for Null, for text that is no number and for a day no calendar holds.
    static QDate date(const QVariant &stored);
};

} // namespace qelm::kdl
