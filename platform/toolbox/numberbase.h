#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qelm {

// Writes whole numbers in bases 2 to 36 with the digits 0-9 and then the
// upper-case letters A-Z, so base-36 texts hold only Code 39 characters.
class NumberBase : public QObject
{
    Q_OBJECT

public:
    explicit NumberBase(QObject *parent = nullptr);

    // value: a whole number, or a text of decimal digits (an optional sign,
    // blanks around it ignored). width: the least number of digits, padded
    // with "0" on the left. A value that is not a whole number raises 13, a
    // base outside 2..36 raises 5, a value beyond 64 bits raises 6.
    Q_INVOKABLE QString ToBase(const QVariant &value, int base, int width = 1) const;
    // The inverse: letters in either case; an optional leading "-". A digit
    // that does not belong to the base raises 13.
    Q_INVOKABLE qlonglong FromBase(const QString &text, int base) const;
};

} // namespace qelm
