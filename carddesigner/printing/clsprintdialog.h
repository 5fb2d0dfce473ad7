#pragma once

#include <QObject>

namespace qelm {
class PrinterSurface;
}

namespace qelm::cardola {

// The printer dialog before a run of sheets: shown on the card library's
// current printer with a page range, it makes the printer the user chose
// (with its copies, duplex and orientation) the one the sheets print on.
// The page values keep Min <= FromPage <= ToPage <= Max whatever is set.
class clsPrintDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 flags MEMBER flags)
    Q_PROPERTY(bool CancelError MEMBER CancelError)
    Q_PROPERTY(qint16 Min READ Min WRITE setMin)
    Q_PROPERTY(qint16 FromPage READ FromPage WRITE setFromPage)
    Q_PROPERTY(qint16 ToPage READ ToPage WRITE setToPage)
    Q_PROPERTY(qint16 Max READ Max WRITE setMax)

public:
    explicit clsPrintDialog(QObject *parent = nullptr);

    // The print dialog's flags; kept for the caller, the dialog itself
    // always offers the page range.
    qint32 flags = 0;
    // With it, cancelling raises 32755 "Cancel.".
    bool CancelError = false;

    qint16 Min() const { return m_min; }
    void setMin(qint16 value);
    qint16 FromPage() const { return m_from; }
    void setFromPage(qint16 value);
    qint16 ToPage() const { return m_to; }
    void setToPage(qint16 value);
    qint16 Max() const { return m_max; }
    void setMax(qint16 value);

    // Shows the dialog through the message service on the current printer;
    // true when the user confirmed it, and then FromPage and ToPage hold the
    // range chosen (all pages: Min to ToPage as they were). With
    // QELM_PRINT_PDF set no dialog is shown and the answer is true.
    Q_INVOKABLE bool ShowPrinter();

    // The printer every card job of the process prints on: the PDF folder's
    // writer when QELM_PRINT_PDF is set, else the default queue, until the
    // dialog chooses another.
    static PrinterSurface &currentPrinter();

private:
    qint16 m_min = 0;
    qint16 m_from = 0;
    qint16 m_to = 0;
    qint16 m_max = 0;
};

} // namespace qelm::cardola
