/*
 * Works out a formula box's division from its text. Field references are replaced by the first
 * row's values, the text is cut at its first slash, and the quotient comes back as text. Nothing
 * is kept between calls, but a record set that is not at its end is moved to its first row.
 */
#include "formulaevaluator.h"

#include "platform/core/recordsetobject.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

namespace qelm::quillet {

namespace {
const QString Source = QStringLiteral("QuilletOCX::AnalyseFunction");
}

QString FormulaEvaluator::evaluate(const QString &formula, Recordset &records)
{
    QString working = formula;
    qsizetype pos = 0;
    // Positions are counted in formula while the replacing is done in working, so a value of
    // another length does not shift the search.
    while (pos < formula.size()) {
        const qsizetype open = formula.indexOf(QLatin1Char('{'), pos);
        if (open < 0)
            break;
        const qsizetype close = formula.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break; // a reference without an end names nothing
        const QString reference = formula.mid(open, close - open + 1);
        const qsizetype dot = reference.indexOf(QLatin1Char('.'));
        if (!records.isEof())
            records.MoveFirst();
        if (dot >= 0) {
            // For {Sales.Total}, 13 characters with the dot at 6, this takes 13 - 6 - 2 = 5
            // characters from 7: Total.
            const QString field = reference.mid(dot + 1, reference.size() - dot - 2);
            const int at = records.fieldIndex(field);
            if (at >= 0) {
                const QVariant value = records.value(at);
                if (value.isNull()) {
                    throw VbError(vberr::InvalidUseOfNull, Source,
                                  QStringLiteral("Invalid use of Null (%1 in the formula %2)")
                                      .arg(reference, formula));
                }
                working.replace(reference, vb::CStr(value));
            }
        }
        pos = close + 1;
    }
    // Values of 10 and 4 leave 10/4 here, which gives 2.5.
    const qsizetype slash = working.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    const double dividend = vb::Val(working.left(slash));
    const double divisor = vb::Val(working.mid(slash + 1));
    if (divisor == 0.0) {
        if (dividend == 0.0)
            throw VbError(vberr::Overflow, Source,
                          QStringLiteral("Overflow (0 / 0 in the formula %1)").arg(formula));
        throw VbError(vberr::DivisionByZero, Source,
                      QStringLiteral("Division by zero in the formula %1").arg(formula));
    }
    return vb::CStr(dividend / divisor);
}

} // namespace qelm::quillet
