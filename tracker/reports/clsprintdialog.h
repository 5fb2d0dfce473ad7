#pragma once

#include "platform/core/printpagerange.h"

#include <QObject>
#include <QString>

namespace qelm {

class PrinterSurface;

// The print dialog of the tracker's printed outputs: shown on the printer a
// job is about to use, preset with a page range; OK makes the chosen printer,
// copies, duplex and orientation the current printer's for later jobs too
// (PrinterSurface::currentPrinter).
class clsPrintDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 Flags MEMBER Flags)
    Q_PROPERTY(bool CancelError MEMBER CancelError)
    Q_PROPERTY(qint16 Min READ Min WRITE setMin)
    Q_PROPERTY(qint16 FromPage READ FromPage WRITE setFromPage)
    Q_PROPERTY(qint16 ToPage READ ToPage WRITE setToPage)
    Q_PROPERTY(qint16 Max READ Max WRITE setMax)

public:
    static constexpr int CancelErrorNumber = 32755;
    // PD_DISABLEPRINTTOFILE | PD_NOSELECTION | PD_PAGENUMS
    static constexpr qint32 StandardFlags = 0x80006;

    Q_INVOKABLE explicit clsPrintDialog(QObject *parent = nullptr);

    // The library's one instance.
    static clsPrintDialog &shared();

    qint32 Flags = 0;
    bool CancelError = false;

    qint16 Min() const { return m_range.Min(); }
    void setMin(qint16 value) { m_range.setMin(value); }
    qint16 FromPage() const { return m_range.FromPage(); }
    void setFromPage(qint16 value) { m_range.setFromPage(value); }
    qint16 ToPage() const { return m_range.ToPage(); }
    void setToPage(qint16 value) { m_range.setToPage(value); }
    qint16 Max() const { return m_range.Max(); }
    void setMax(qint16 value) { m_range.setMax(value); }

    // Shows the dialog on the current printer; true on OK. Cancel answers
    // false, or raises 32755 "Cancel." when CancelError is set.
    Q_INVOKABLE bool ShowPrinter();
    // The same on the printer of a job about to print.
    bool ShowPrinter(PrinterSurface &printer);

    // The sequence every print command uses: flags &H80006, pages 1 to 1 of
    // 1 to 100, then the dialog on the job's printer.
    bool showStandard(PrinterSurface &printer);

private:
    PrintPageRange m_range;
};

} // namespace qelm
