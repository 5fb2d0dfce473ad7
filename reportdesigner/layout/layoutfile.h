#pragma once

#include "reportlayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qelm::quillet {

// The layout text "Layout.qelm": one value a line, CR LF after every line,
// taken by position when read (the keys before "=" are not tested).
// Numbers are written with "." whatever the locale and read with "." or ",".
class LayoutFile
{
public:
    // Loads the picture that a picture line names (the name without ".bmp").
    using PictureLoader = std::function<QImage(const QString &name)>;

    static QByteArray write(const ReportLayout &layout);
    // Reads the lines into a new layout; the page keeps pageWidth and
    // pageHeight unless the text holds a page size. Any line the counts need
    // and the text lacks, and any value that does not read as its type,
    // raises VbError; nothing is half-applied since the result is new.
    static ReportLayout read(const QStringList &lines, double pageWidth, double pageHeight,
                             const PictureLoader &loadPicture);

    // The text after the first "="; empty when there is none.
    static QString textAfterEquals(const QString &line);
    // A 32-bit float as text: whole values without a decimal part, others
    // with up to 7 significant digits and a "." (11907, 16839.9).
    static QString singleText(double value);
    // A number written with "." or ","; raises 13 for anything else.
    static double readNumber(const QString &text);
    // True for a picture name that stays inside the archive's folder.
    static bool isSafePictureName(const QString &name);
};

} // namespace qelm::quillet
