#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qelm::cardola {

// The sheet geometry editor's arithmetic: its fields show millimetres, the
// page layout keeps whole tenths of a millimetre and whole counts. What a
// person typed is read by each field's number box; these take the numbers.
namespace PageMeasures {

struct PaperSize
{
    QString name;
    qint32 width; // tenths of a millimetre; 0 for Custom (empty fields)
    qint32 height;
};

// A4, Letter, Legal, Executive and Custom, in list order.
const QList<PaperSize> &paperSizes();
// The entry whose size is the stored one, else Custom.
int paperIndexFor(qint32 widthTenths, qint32 heightTenths);

// Millimetres as tenths (times 10, halves to even); nothing beyond 32 bits.
std::optional<qint32> tenths(double millimetres);
// A field's number as the diagram takes it: a 16-bit whole number, halves to
// even; 0 for no number and for one beyond 16 bits.
qint16 diagramValue(std::optional<double> number);
// A spinner step from the number its field holds (the spinner's range when
// it holds none), kept within the range.
qint32 spinnerStep(std::optional<double> shown, qint32 step, qint32 minimum, qint32 maximum);

// What the labels need down the paper: rows minus 2 gaps, as the sheet
// itself is sized (tenths).
qint64 heightTotal(qint32 itemHeight, qint32 itemsHigh, qint32 top, qint32 bottom,
                   qint32 verticalSpacing);
// What the labels need across the paper: columns minus 1 gaps (tenths).
qint64 widthTotal(qint32 itemWidth, qint32 itemsWide, qint32 left, qint32 right,
                  qint32 horizontalSpacing);

} // namespace PageMeasures

} // namespace qelm::cardola
