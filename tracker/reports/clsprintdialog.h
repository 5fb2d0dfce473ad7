#pragma once

#include "platform/core/pagerangedialog.h"

#include <QObject>
#include <QString>

namespace qelm {

class PrinterSurface;

// The print dialog of the tracker's printed outputs: shown on the printer a
// job is about to use, preset with a page range; OK makes the chosen printer,
// copies, duplex and orientation the current printer's for later jobs too
// (PrinterSurface::currentPrinter).
class clsPrintDialog : public PageRangeDialog
{
    Q_OBJECT
    Q_PROPERTY(qint32 Flags MEMBER Flags)

public:
    // PD_DISABLEPRINTTOFILE | PD_NOSELECTION | PD_PAGENUMS
    static constexpr qint32 StandardFlags = 0x80006;

    Q_INVOKABLE explicit clsPrintDialog(QObject *parent = nullptr);

    // The library's one instance.
    static clsPrintDialog &shared();

    qint32 Flags = 0;

    // Shows the dialog on the current printer; true on OK. Cancel answers
    // false, or raises 32755 "Cancel." when CancelError is set.
    Q_INVOKABLE bool ShowPrinter();
    // The same on the printer of a job about to print.
    bool ShowPrinter(PrinterSurface &printer);

    // The sequence every print command uses: flags &H80006, pages 1 to 1 of
    // 1 to 100, then the dialog on the job's printer.
    bool showStandard(PrinterSurface &printer);
};

} // namespace qelm
