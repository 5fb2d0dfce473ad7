#pragma once

#include "platform/core/printpagerange.h"

#include <QObject>

namespace qelm::cardola {

// The printer dialog before a run of sheets: shown on the current printer
// with a page range, it makes the printer the user chose (with its copies,
// duplex and orientation) the current printer the sheets print on.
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

    qint16 Min() const { return m_range.Min(); }
    void setMin(qint16 value) { m_range.setMin(value); }
    qint16 FromPage() const { return m_range.FromPage(); }
    void setFromPage(qint16 value) { m_range.setFromPage(value); }
    qint16 ToPage() const { return m_range.ToPage(); }
    void setToPage(qint16 value) { m_range.setToPage(value); }
    qint16 Max() const { return m_range.Max(); }
    void setMax(qint16 value) { m_range.setMax(value); }

    // Shows the dialog through the message service on the current printer;
    // true when the user confirmed it, and then FromPage and ToPage hold the
    // range chosen (all pages: Min to ToPage as they were). With
    // QELM_PRINT_PDF set no dialog is shown and the answer is true.
    Q_INVOKABLE bool ShowPrinter();

private:
    PrintPageRange m_range;
};

} // namespace qelm::cardola
