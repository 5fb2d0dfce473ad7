/*
 * Converts values on their way to and from the database. bindableValue turns program values into
 * what the drivers bind, with dates, times and date-times all written by isoDateTime in one text
 * shape; readBool and readDateTime take that form back, and the native types a driver may hand
 * over. Null is settled first in all three, and the readers raise a type mismatch for what they
 * cannot read.
 */
#include "storedvalue.h"

#include "vberror.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace qelm::db {

namespace {

// Date and time apart: a local time in a daylight-saving gap is still the
// value the caller gave.
QString isoDateTime(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QVariant bindableValue(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return boolValue(value.toBool());
    case QMetaType::QString: {
        const QString s = value.toString();
        // A null QString is swapped for an empty one that is not null, since Qt's SQL drivers bind
        // a null QString as NULL.
        return s.isNull() ? QVariant(QStringLiteral("")) : value;
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(isoDateTime(d, QTime(0, 0))) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Date and time are taken as the value shows them, with no change of time zone, and
        // fractions of a second are dropped.
        return dt.isValid() ? QVariant(isoDateTime(dt.date(), dt.time())) : QVariant();
    }
    case QMetaType::QTime: {
        // A time alone is a date-time on the engine's day zero.
        const QTime t = value.toTime();
        // 08:30 becomes "1899-12-30 08:30:00".
        return t.isValid() ? QVariant(isoDateTime(QDate(1899, 12, 30), t)) : QVariant();
    }
    case QMetaType::QUuid:
        return value.toUuid().toString(QUuid::WithBraces).toUpper();
    default:
        return value;
    }
}

bool readBool(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        // The C locale keeps the decimal point a dot on every machine. "-1" reads as True and
        // "0.0" as False, while empty text is no number and raises the mismatch.
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok) {
            throw VbError(vberr::TypeMismatch, QStringLiteral("readBool"),
                          QStringLiteral("Type mismatch: '%1' is not a Boolean value.").arg(text));
        }
        return number != 0.0;
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) {
            throw VbError(vberr::TypeMismatch, QStringLiteral("readBool"),
                          QStringLiteral("Type mismatch: a %1 is not a Boolean value.")
                              .arg(QString::fromLatin1(value.typeName())));
        }
        return number != 0.0;
    }
    }
}

QDateTime readDateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        // A daylight-saving change can skip midnight; startOfDay then gives the first moment that
        // exists.
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    // Seconds are required once a time is given, a fraction of them is matched but dropped, and a
    // time zone behind the time makes the text fail.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2})(?:\\.\\d+)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        const QTime time = m.capturedLength(2) > 0
                               ? QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss"))
                               : QTime(0, 0);
        // The pattern checks digits only: "2024-02-30" matches, gives an invalid date and falls
        // through to the mismatch.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw VbError(vberr::TypeMismatch, QStringLiteral("readDateTime"),
                  QStringLiteral("Type mismatch: '%1' is not a date.").arg(text));
}

} // namespace qelm::db
