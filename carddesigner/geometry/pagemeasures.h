#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace qelm::cardola {

// The sheet geometry editor's arithmetic: its fields show millimetres in the
// user's number format, the page layout keeps whole tenths of a millimetre
// and whole counts.
namespace PageMeasures {

struct PaperSize
{
    QString name;
    QString width; // field texts, millimetres
    QString height;
};

// A4, Letter, Legal, Executive and Custom (empty fields), in list order.
const QList<PaperSize> &paperSizes();
// The entry whose size is the stored one, else Custom.
int paperIndexFor(qint32 widthTenths, qint32 heightTenths);

// A length field as tenths of a millimetre (times 10, halves to even);
// nullopt for a text that is no number or a value beyond 32 bits.
std::optional<qint32> tenthsFromField(const QString &text, const QLocale &locale = QLocale());
// Tenths of a millimetre as the shortest millimetre text: 2159 is "215.9".
QString fieldFromTenths(qint32 tenths, const QLocale &locale = QLocale());
// A count field as a whole number (halves to even); nullopt when unreadable.
std::optional<qint32> countFromField(const QString &text, const QLocale &locale = QLocale());
// A field as the diagram takes it: a 16-bit whole number, halves to even;
// 0 for an empty field, and for one that is no number or beyond 16 bits.
qint16 diagramValue(const QString &text, const QLocale &locale = QLocale());
// A spinner step from the number its field shows (the spinner's range when
// the field shows none), kept within the range.
qint32 spinnerStep(const QString &fieldText, qint32 step, qint32 minimum, qint32 maximum,
                   const QLocale &locale = QLocale());

// What the labels need down the paper: rows minus 2 gaps, as the sheet
// itself is sized (tenths).
qint64 heightTotal(qint32 itemHeight, qint32 itemsHigh, qint32 top, qint32 bottom,
                   qint32 verticalSpacing);
// What the labels need across the paper: columns minus 1 gaps (tenths).
qint64 widthTotal(qint32 itemWidth, qint32 itemsWide, qint32 left, qint32 right,
                  qint32 horizontalSpacing);

} // namespace PageMeasures

} // namespace qelm::cardola
