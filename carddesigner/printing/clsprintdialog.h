#pragma once

#include "platform/core/pagerangedialog.h"

namespace qelm::cardola {

// The printer dialog before a run of sheets: shown on the current printer
// with a page range, it makes the printer the user chose (with its copies,
// duplex and orientation) the current printer the sheets print on.
class clsPrintDialog : public PageRangeDialog
{
    Q_OBJECT
    Q_PROPERTY(qint32 flags MEMBER flags)

public:
    explicit clsPrintDialog(QObject *parent = nullptr);

    // The print dialog's flags; kept for the caller, the dialog itself
    // always offers the page range.
    qint32 flags = 0;

    // Shows the dialog through the message service on the current printer;
    // true when the user confirmed it, and then FromPage and ToPage hold the
    // range chosen (all pages: Min to ToPage as they were). With
    // QELM_PRINT_PDF set no dialog is shown and the answer is true.
    Q_INVOKABLE bool ShowPrinter();
};

} // namespace qelm::cardola
