#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace qelm {

// A fresh code made from the date, the time and a random number: year and
// month, then day, hour and minute, then the seconds and a random number from
// 1000 to 9999, each piece written in base 36. At most 12 characters, all
// in the Code 39 set.
class AutoBarcodeText
{
public:
    // Reads the clock anew for each field, as the pieces are built.
    static QString make();
    // The same from a given source of "now" and random number.
    static QString make(const std::function<QDateTime()> &now, int random);
    // 1000..9999 from the platform's generator.
    static int randomNumber();
};

} // namespace qelm
