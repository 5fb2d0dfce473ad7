#pragma once

#include "clslabelitemprops.h"
#include "clslabelpageprops.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qelm::cardola {

// A page layout: one sheet and one label, read from and written to a page
// layout file (.pgv). Both parts are made the first time they are touched
// and handed out by reference, so changing a field through them changes the
// layout.
class clsLabelLayout : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qelm::cardola::clsLabelPageProps *PageProps READ PageProps)
    Q_PROPERTY(qelm::cardola::clsLabelItemProps *ItemProps READ ItemProps)

public:
    static constexpr const char *FileHeader = "QelmLayoutFile";
    static constexpr const char *Separator = "###########";

    Q_INVOKABLE explicit clsLabelLayout(QObject *parent = nullptr);

    clsLabelPageProps *PageProps();
    clsLabelItemProps *ItemProps();

    // Reads the file line by line (CR LF, CR or LF ends a line) and applies
    // each line to the layout as it comes (LoadPropertyFromString): keys the
    // file lacks keep their values, and a failing line raises its error,
    // naming the line, with what the lines before it set kept. Always
    // answers Empty.
    Q_INVOKABLE QVariant LoadLayOutFromFile(const QString &FileName);
    // Applies one line "<key>=<number>". The header lines are skipped, an
    // unknown key is ignored; a line without "=" raises 5, a value that is no
    // number 13, one beyond 32 bits 6. Fractions round halves to even.
    Q_INVOKABLE void LoadPropertyFromString(const QString &PropString);
    // What the sheets are laid out from: the file read as LoadLayOutFromFile
    // reads it, but into a copy of the layout, taken only when every line
    // read and a sheet can hold what the layout then says. Otherwise raises
    // (the failing line's error, or 380 naming the values the file lacks)
    // and changes nothing.
    void loadForSheets(const QString &FileName);
    // Writes the whole file (replacing one of that name only once the new one
    // is complete) and tells the user. Always answers Empty.
    Q_INVOKABLE QVariant SaveLayOutToFile(const QString &FileName);

    // The file's text as SaveLayOutToFile writes it.
    QString layoutText();
    // The file's lines: a line ends at CR LF, CR or LF.
    static QStringList splitLayoutLines(const QString &text);

    // What a sheet can hold: the page layout window's counts, and a paper
    // whose labels stay within the sheet's 16-bit twip positions.
    static constexpr qint32 MaxItemsWide = 5;
    static constexpr qint32 MaxItemsHigh = 10;
    static constexpr qint32 MaxPaperSide = 5779; // tenths of a millimetre
    // Why no sheet can be laid out from these values (counts and sizes not
    // positive, margins or gaps negative, more labels than the limits, the
    // labels beyond a sheet's 16-bit positions); empty when one can. Labels
    // past the paper but within those are no problem of the sheet's.
    static QString sheetProblem(const clsLabelPageProps &page, const clsLabelItemProps &item);
    // Every value of the other layout.
    void copyFrom(clsLabelLayout &other);

private:
    // Applies the lines in order; see LoadLayOutFromFile.
    void applyLines(const QStringList &lines);

    QPointer<clsLabelPageProps> m_pageProps;
    QPointer<clsLabelItemProps> m_itemProps;
};

} // namespace qelm::cardola
