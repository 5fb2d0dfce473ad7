/*
 * Gives print dialogs one common answer to Cancel: false, or a raised error when CancelError is
 * set.
 */
#include "pagerangedialog.h"

#include "vberror.h"

namespace qelm {

PageRangeDialog::PageRangeDialog(QObject *parent) : QObject(parent) {}

bool PageRangeDialog::cancelled(const QString &source) const
{
    if (CancelError)
        throw VbError(CancelErrorNumber, source, QStringLiteral("Cancel."));
    return false;
}

} // namespace qelm
