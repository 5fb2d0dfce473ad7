/*
 * Builds a code by gluing clock fields and a random number into three decimal strings and
 * rewriting each in base 36.
 */
#include "autobarcodetext.h"

#include <platform/core/clock.h>
#include <platform/toolbox/numberbase.h>

#include <QRandomGenerator>

#include <cmath>

namespace qelm {

QString AutoBarcodeText::make()
{
    return make([] { return Clock::now(); }, randomNumber());
}

QString AutoBarcodeText::make(const std::function<QDateTime()> &now, int random)
{
    const QString piece1 =
        now().toString(QStringLiteral("yyyy")) + now().toString(QStringLiteral("MM"));
    // The colon goes so that only digits reach the converter: the 7th at 14:05 gives "071405".
    const QString piece2 = now().toString(QStringLiteral("dd"))
                           + now().toString(QStringLiteral("HH:mm")).remove(QLatin1Char(':'));
    const QString piece3 = now().toString(QStringLiteral("ss")) + QString::number(random);
    NumberBase converter;
    return converter.ToBase(piece1, 36, 1) + converter.ToBase(piece2, 36, 1)
           + converter.ToBase(piece3, 36, 1);
}

int AutoBarcodeText::randomNumber()
{
    const double r = QRandomGenerator::global()->generateDouble();
    // The double is below 1, so the result stops at 9999 and always has four digits.
    return int(std::floor(9000 * r + 1000));
}

} // namespace qelm
